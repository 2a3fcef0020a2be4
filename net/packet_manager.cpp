// The packet manager: receiving and routing, the login handshake in both
// roles, and numbered transactions.
#include "packet_manager.h"

#include "fixed_string.h"
#include "hex_digit.h"
#include "library_log.h"
#include "net_settings.h"
#include "packet_buffer.h"
#include "password_hash.h"
#include "random.h"
#include "sha256.h"
#include "socket_buffer.h"
#include "words.h"

#include <cstdio>
#include <cstring>

// Counts manager destructions across all managers. Code that runs a callback takes a snapshot
// first and returns at once if the count changed, because the manager it runs in may have been
// deleted by that callback.
int tesk_socket_packet_manager::destroyed_count = 0;

namespace {

const int packet_category = 2;
const int socket_category = 51;
// next_packet cuts each received packet to this many bytes before it is copied into a packet
// buffer.
const int frame_area_size = 65530; // a received packet is cut to this size
// The size given to get_line for each handshake field read from a packet.
const int line_size = 1000;

// Writes zeros through a volatile pointer so the stores are not dropped as dead writes to a buffer
// that is about to go out of use. Every copy of a password, hash, salt or user name below is
// cleared this way.
void wipe(void *p, size_t n)
{
  volatile unsigned char *v = static_cast<volatile unsigned char *>(p);
  while (n--)
    *v++ = 0;
}

// Compares two proofs in time independent of where they differ.
bool same_proof(const char *a, const char *b)
{
  // A length mismatch sets diff at once, but the loop still runs over the shorter length. It ORs
  // in the XOR of every byte pair, so the time does not depend on the first differing byte. For
  // example, "ab" against "ax" gives 'b'^'x', which is nonzero, so the result is false.
  size_t la = strlen(a), lb = strlen(b);
  unsigned char diff = la != lb;
  size_t n = la < lb ? la : lb;
  for (size_t i = 0; i < n; i++)
    diff |= (unsigned char)(a[i] ^ b[i]);
  return diff == 0;
}

// Digest characters new password hashes keep; a challenge may ask no fewer.
const int min_digest_length = 32;

// The digest length an h1 header ("00:LL:salt") declares.
int declared_h1_length(const char *h1)
{
  // The two characters after the first colon are read as hex digits: "00:40:salt" gives 4*16+0 =
  // 64. A header with no colon, or fewer than two characters after it, gives 0, which the caller
  // refuses as too short.
  const char *colon = strchr(h1, ':');
  if (!colon || !colon[1] || !colon[2])
    return 0;
  return tesk_hex_digit(colon[1], 0) * 16 + tesk_hex_digit(colon[2], 0);
}

} // namespace

// The proof is the SHA-256 hex of label+nonce+":"+user+":"+hash, 64 characters plus the terminator
// in out. The server label and the client label make the two sides' proofs over the same user and
// hash differ.
void tesk_login_proof(char out[65], const char *label, const char *nonce, const char *user, const char *hash)
{
  tesk_fixed_string text;
  text.append(label);
  text.append(nonce);
  text.append(":");
  text.append(user);
  text.append(":");
  text.append(hash);
  tesk_sha256_hex(out, text.text());
  // Clears the whole buffer, since the text included the password hash.
  wipe(text.buf, sizeof text.buf);
}

// ---- transactions ----

tesk_socket_packet_transaction::tesk_socket_packet_transaction(int type)
{
  // The two zero bytes reserve room for the seqno, which set_seqno patches in when the transaction
  // is queued. The 16-bit type follows, low byte first.
  transaction_type = (unsigned short)type;
  outgoing = tesk_socket_packet_buffer::allocate_init(TESK_PACKET_TRANSACTION);
  outgoing->put_byte(0);
  outgoing->put_byte(0);
  outgoing->put_byte((unsigned char)(type & 0xff));
  outgoing->put_byte((unsigned char)((type >> 8) & 0xff));
}

tesk_socket_packet_transaction::tesk_socket_packet_transaction(tesk_socket_packet_buffer *request)
{
  // Reads the header in the order the other constructor writes it: seqno, then type, each
  // little-endian. The reply below echoes both, so the requester can find its pending transaction
  // by seqno.
  incoming = request;
  if (incoming) {
    int lo = incoming->get_byte();
    int hi = incoming->get_byte();
    seqno = (unsigned short)(lo | (hi << 8));
    lo = incoming->get_byte();
    hi = incoming->get_byte();
    transaction_type = (unsigned short)(lo | (hi << 8));
  }
  // The reply starts as DONE. The manager switches it to FAILED when the callback or
  // finish_transaction reports failure.
  outgoing = tesk_socket_packet_buffer::allocate_init(TESK_PACKET_TRANSACTION_DONE);
  outgoing->put_byte((unsigned char)(seqno & 0xff));
  outgoing->put_byte((unsigned char)(seqno >> 8));
  outgoing->put_byte((unsigned char)(transaction_type & 0xff));
  outgoing->put_byte((unsigned char)(transaction_type >> 8));
}

tesk_socket_packet_transaction::~tesk_socket_packet_transaction()
{
  // queue_transaction and send_reply hand outgoing to the framer and set it to null, so a buffer
  // already sent is not released here.
  tesk_socket_packet_buffer::release_one(incoming);
  tesk_socket_packet_buffer::release_one(outgoing);
  incoming = outgoing = nullptr;
  next = nullptr;
}

void tesk_socket_packet_transaction::process_callback(int)
{
  library_log("Error in tesk_socket_packet_transaction::process_callback(), this should never be invoked.", 4,
              socket_category);
}

// Patches bytes 0 and 1 of the header in place. For example, 0x1234 writes 0x34 at 0 and 0x12 at
// 1.
void tesk_socket_packet_transaction::set_seqno(int number)
{
  seqno = (unsigned short)number;
  if (outgoing) {
    outgoing->write_at_location((unsigned char)(seqno & 0xff), 0);
    outgoing->write_at_location((unsigned char)(seqno >> 8), 1);
  }
}

bool tesk_socket_packet_transaction::is_empty()
{
  // With no request, this logs and answers false (not empty).
  if (!incoming) {
    library_log("Error in tesk_socket_packet_transaction::is_empty(), null incoming packet?", 4, socket_category);
    return 0;
  }
  return incoming->read_position >= incoming->length;
}

int tesk_socket_packet_transaction::get_byte()
{
  if (!incoming) {
    library_log("Error in tesk_socket_packet_transaction::get_byte(), null incoming packet?", 4, socket_category);
    return 0;
  }
  return incoming->get_byte();
}

int tesk_socket_packet_transaction::get_line(char *dest, int len)
{
  if (!incoming) {
    library_log("Error in tesk_socket_packet_transaction::get_line(dest, len), null incoming packet?", 4,
                socket_category);
    return 0;
  }
  return incoming->get_line(dest, len);
}

int tesk_socket_packet_transaction::get_data(void *dest, int len)
{
  if (!incoming) {
    library_log("Error in tesk_socket_packet_transaction::get_data(dest, len), null incoming packet?", 4,
                socket_category);
    return 0;
  }
  return incoming->get_data(dest, len);
}

int tesk_socket_packet_transaction::write(const void *bytes, int size)
{
  if (!outgoing) {
    library_log("Error in tesk_socket_packet_transaction::write(p, size), null outgoing packet?", 4, socket_category);
    return 0;
  }
  return outgoing->put_data(bytes, size);
}

int tesk_socket_packet_transaction::write(const char *text)
{
  if (!outgoing) {
    library_log("Error in tesk_socket_packet_transaction::write(p), null outgoing packet?", 4, socket_category);
    return 0;
  }
  return outgoing->put_string(text);
}

int tesk_socket_packet_transaction::write(unsigned char byte)
{
  if (!outgoing) {
    library_log("Error in tesk_socket_packet_transaction::write(ch), null outgoing packet?", 4, socket_category);
    return 0;
  }
  return outgoing->put_byte(byte);
}

// ---- manager ----

tesk_socket_packet_manager::tesk_socket_packet_manager()
{
  // Seqnos run from 1 to 65535 and wrap past 0. A last_incoming_seqno of 0 means nothing has been
  // received yet.
  next_seqno = (unsigned short)tesk_random_number(65535);
  if (next_seqno == 0)
    next_seqno = 1;
}

tesk_socket_packet_manager::~tesk_socket_packet_manager()
{
  destroyed_count++;
  // queue_transaction pushes at the head, so the newest transaction hears
  // TESK_TRANSACTION_DESTROYED first. Each one is deleted after its callback.
  while (pending) {
    tesk_socket_packet_transaction *t = pending;
    pending = t->next;
    t->next = nullptr;
    TESK_LOG(128, packet_category,
             "Note - tesk_socket_packet_manager::~tesk_socket_packet_manager() destructing pending transaction, "
             "seqno %d, type %d.",
             t->seqno, t->transaction_type);
    t->process_callback(TESK_TRANSACTION_DESTROYED);
    delete t;
  }
  // Requests the application still holds lose their connection; finishing
  // them later only deletes them.
  for (tesk_socket_packet_transaction *t = deferred; t;) {
    // With held_by cleared, a later finish_transaction on these deletes them without sending a
    // reply.
    tesk_socket_packet_transaction *after = t->next;
    t->held_by = nullptr;
    t->next = nullptr;
    t = after;
  }
  deferred = nullptr;
  wipe_secrets();
}

void tesk_socket_packet_manager::wipe_secrets()
{
  // The credential arrays are cleared in full. Only the first byte of each nonce is cleared, which
  // is what handshake_running tests, so this call also ends the handshake state.
  wipe(password, sizeof password);
  wipe(password_hash, sizeof password_hash);
  wipe(username, sizeof username);
  client_nonce[0] = 0;
  server_nonce[0] = 0;
}

// start_client_auth and start_server_auth each set one nonce. Success and failure both clear them
// through wipe_secrets.
bool tesk_socket_packet_manager::handshake_running() const { return client_nonce[0] || server_nonce[0]; }

// Also true when no handshake was ever started, since then both nonces are empty and auth_failed
// is 0.
bool tesk_socket_packet_manager::is_authenticated() const { return !handshake_running() && !auth_failed; }

void tesk_socket_packet_manager::set_username(const char *text) { copy_cut(username, sizeof username, text); }
void tesk_socket_packet_manager::set_password(const char *text) { copy_cut(password, sizeof password, text); }
void tesk_socket_packet_manager::set_password_hash(const char *text)
{
  copy_cut(password_hash, sizeof password_hash, text);
}
void tesk_socket_packet_manager::set_client_nonce(const char *text) { copy_cut(client_nonce, sizeof client_nonce, text); }
void tesk_socket_packet_manager::set_server_nonce(const char *text) { copy_cut(server_nonce, sizeof server_nonce, text); }

void tesk_socket_packet_manager::new_client_nonce()
{
  tesk_fixed_string nonce;
  // Each handshake gets a fresh 32-character base32 nonce.
  tesk_random_base32_string(&nonce, 32);
  set_client_nonce(nonce.text());
}

void tesk_socket_packet_manager::new_server_nonce()
{
  tesk_fixed_string nonce;
  tesk_random_base32_string(&nonce, 32);
  set_server_nonce(nonce.text());
}

void tesk_socket_packet_manager::send_packet(tesk_socket_packet_buffer *packet)
{
  if (!packet)
    return;
  // The buffer is released right after the framer has taken its bytes. A storing failure shows
  // only in the framer's error_flag.
  framer.store_frame(packet->data, packet->length);
  tesk_socket_packet_buffer::release_one(packet);
}

tesk_socket_buffer *tesk_socket_packet_manager::get_outgoing_frame()
{
  if (!framer.has_outgoing_data())
    return nullptr;
  // The buffer's fields are reset before filling. If fill_socket_buffer yields nothing or fails,
  // the buffer goes back, so callers only ever receive buffers with bytes in them.
  tesk_socket_buffer *buffer = tesk_socket_buffer::allocate();
  buffer->next = nullptr;
  buffer->length = 0;
  buffer->written = 0;
  if (framer.fill_socket_buffer(*buffer) <= 0) {
    buffer->release();
    return nullptr;
  }
  return buffer;
}

// ---- handshake ----

void tesk_socket_packet_manager::start_client_auth(const char *user, const char *pass, int mode)
{
  // Client step 1: keep the credentials for the challenge, then send HELLO as client nonce, "\n",
  // user name. After this, only a CHALLENGE is accepted.
  set_username(user);
  set_password(pass);
  password_mode = mode;
  role = role_client;
  auth_tick_count = 0;
  auth_failed = 0;
  new_client_nonce();
  tesk_socket_packet_buffer *packet = tesk_socket_packet_buffer::allocate_init(TESK_PACKET_AUTH_HELLO);
  packet->put_string(client_nonce);
  packet->put_string("\n");
  packet->put_string(username);
  send_packet(packet);
  expected_auth_type = TESK_PACKET_AUTH_CHALLENGE;
}

void tesk_socket_packet_manager::start_server_auth()
{
  // The server nonce is made now, so handshake_running is already true and every packet takes the
  // login path until HELLO, then PROOF, succeed.
  role = role_server;
  auth_tick_count = 0;
  auth_failed = 0;
  new_server_nonce();
  expected_auth_type = TESK_PACKET_AUTH_HELLO;
}

void tesk_socket_packet_manager::send_nonce_response_plain(const char *user, const char *pass)
{
  // A fresh 16-character salt is hashed with the password, salt first.
  // handle_incoming_auth_response rebuilds the same hash from the sent salt and its own password.
  tesk_fixed_string salt;
  tesk_random_base32_string(&salt, 16);
  tesk_fixed_string salted;
  salted.append(salt.text());
  salted.append(pass);
  char hash[65];
  tesk_sha256_hex(hash, salted.text());
  wipe(salted.buf, sizeof salted.buf);
  send_nonce_response(user, salt.text(), hash);
  wipe(hash, sizeof hash);
}

void tesk_socket_packet_manager::send_nonce_response_hpass(const char *user, const char *stored_hash)
{
  // For a stored hash, the h1 header goes out as the salt field and the extracted final hash is
  // the shared secret. The client regenerates that final hash from h1 and its password.
  tesk_fixed_string h1, final_hash;
  if (!tesk_password_extract_h1_header(&h1, stored_hash)) {
    library_log("Error in tesk_socket_packet_manager::send_nonce_response_hpass(), password salt in wrong format.", 64,
                packet_category);
    fail_handshake("password salt in wrong format");
    return;
  }
  if (!tesk_password_extract_final_hash(&final_hash, stored_hash)) {
    library_log("Error in tesk_socket_packet_manager::send_nonce_response_hpass(), password hash extract failed.", 64,
                packet_category);
    fail_handshake("password hash extract failed");
    return;
  }
  send_nonce_response(user, h1.text(), final_hash.text());
  wipe(final_hash.buf, sizeof final_hash.buf);
}

// Server step 2: CHALLENGE is server nonce, salt, and the server's proof over the client's nonce.
// The hash is kept in password_hash for checking the client's proof later.
void tesk_socket_packet_manager::send_nonce_response(const char *user, const char *salt, const char *hash)
{
  set_username(user);
  set_password_hash(hash);
  char proof[65];
  tesk_login_proof(proof, TESK_LOGIN_SERVER_LABEL, client_nonce, username, password_hash);
  tesk_socket_packet_buffer *packet = tesk_socket_packet_buffer::allocate_init(TESK_PACKET_AUTH_CHALLENGE);
  packet->put_string(server_nonce);
  packet->put_string("\n");
  packet->put_string(salt);
  packet->put_string("\n");
  packet->put_string(proof);
  send_packet(packet);
  expected_auth_type = TESK_PACKET_AUTH_PROOF;
}

void tesk_socket_packet_manager::handle_incoming_auth_nonce(tesk_socket_packet_buffer *packet)
{
  // Lines are read in the order start_client_auth writes them. Nothing is sent here; the user-name
  // callback decides what follows.
  char nonce[line_size], user[line_size];
  nonce[0] = user[0] = 0;
  packet->get_line(nonce, sizeof nonce);
  packet->get_line(user, sizeof user);
  set_client_nonce(nonce);
  if (!incoming_username_callback) {
    library_log("Error in tesk_socket_packet_manager::handle_incoming_auth_nonce(), callback was NULL.", 64,
                packet_category);
    fail_handshake("no nonce callback");
    return;
  }
  incoming_username_callback(owner, user);
}

void tesk_socket_packet_manager::handle_incoming_auth_response(tesk_socket_packet_buffer *packet)
{
  char nonce[line_size], salt[line_size], proof[line_size];
  nonce[0] = salt[0] = proof[0] = 0;
  packet->get_line(nonce, sizeof nonce);
  packet->get_line(salt, sizeof salt);
  packet->get_line(proof, sizeof proof);
  set_server_nonce(nonce);

  tesk_fixed_string hash;
  int ok = 1;
  // The client must rebuild exactly the hash the server used, here by hashing salt+password as
  // send_nonce_response_plain did.
  if (password_mode == password_plain) {
    tesk_fixed_string salted;
    salted.append(salt);
    salted.append(password);
    tesk_sha256_hex_append(&hash, salted.text(), 64);
    wipe(salted.buf, sizeof salted.buf);
  } else {
    // A header declaring a short digest would let a server that knows no
    // secret guess the proof (one hex digit: 1 in 16); anything shorter than
    // the digest new hashes keep is refused.
    ok = declared_h1_length(salt) >= min_digest_length &&
         tesk_password_regenerate_final_hash_from_h1(&hash, salt, password);
  }
  // The salt is not needed once the hash is built.
  wipe(salt, sizeof salt);
  if (!ok) {
    wipe(hash.buf, sizeof hash.buf);
    library_log("Error in tesk_socket_packet_manager::handle_incoming_auth_response(), bad password hash field.", 4,
                socket_category);
    fail_handshake("Bad Password Hash");
    return;
  }
  set_password_hash(hash.text());
  wipe(hash.buf, sizeof hash.buf);

  // The server's proof is checked first, so the client sends its own proof only to a peer that
  // knew the hash.
  char expected[65];
  tesk_login_proof(expected, TESK_LOGIN_SERVER_LABEL, client_nonce, username, password_hash);
  if (!same_proof(expected, proof)) {
    fail_handshake("Invalid Login");
    return;
  }
  char client_proof[65];
  // The client's proof uses the client label and the server's nonce, which is what
  // try_finish_3way_handshake recomputes.
  tesk_login_proof(client_proof, TESK_LOGIN_CLIENT_LABEL, server_nonce, username, password_hash);
  tesk_socket_packet_buffer *reply = tesk_socket_packet_buffer::allocate_init(TESK_PACKET_AUTH_PROOF);
  reply->put_string(client_proof);
  send_packet(reply);
  // report_client_auth_success clears the nonces, ending handshake_running, so later packets are
  // routed normally.
  expected_auth_type = 0;
  report_client_auth_success();
}

void tesk_socket_packet_manager::try_finish_3way_handshake(tesk_socket_packet_buffer *packet)
{
  char proof[line_size];
  proof[0] = 0;
  packet->get_line(proof, sizeof proof);
  char expected[65];
  // The server checks against the hash stored by send_nonce_response and its own nonce.
  tesk_login_proof(expected, TESK_LOGIN_CLIENT_LABEL, server_nonce, username, password_hash);
  if (!same_proof(expected, proof)) {
    library_log("Error in tesk_socket_packet_manager::try_finish_3way_handshake(), bad hash compare.", 64,
                packet_category);
    fail_handshake("3way hash fail");
    return;
  }
  expected_auth_type = 0;
  report_server_auth_success();
}

void tesk_socket_packet_manager::fail_handshake(const char *reason)
{
  // The role set by start_client_auth or start_server_auth picks which side's failure path runs.
  if (role == role_client)
    client_auth_failure(reason);
  else
    server_auth_failure(reason);
}

void tesk_socket_packet_manager::client_auth_failure(const char *reason)
{
  wipe_secrets();
  expected_auth_type = 0;
  // auth_failed stays set, so is_authenticated stays false and process_incoming_packets drops
  // every later packet.
  auth_failed = 1;
  if (!client_auth_failure_callback) {
    library_log("Error in tesk_socket_packet_manager::client_auth_failure(), callback was NULL.", 64, packet_category);
    return;
  }
  client_auth_failure_callback(owner, reason);
}

void tesk_socket_packet_manager::server_auth_failure(const char *reason)
{
  wipe_secrets();
  expected_auth_type = 0;
  auth_failed = 1;
  if (!server_auth_failure_callback) {
    library_log("Error in tesk_socket_packet_manager::server_auth_failure(), callback was NULL.", 64, packet_category);
    return;
  }
  server_auth_failure_callback(owner, reason);
}

// The secrets are wiped before the callback hears of the login; the user
// name it gets is a copy, wiped afterwards.
void tesk_socket_packet_manager::report_auth_success(tesk_auth_text_callback callback, const char *null_message)
{
  char user[sizeof username];
  memcpy(user, username, sizeof user);
  wipe_secrets();
  // Without a callback the success is only logged. The handshake still counts as done because the
  // nonces were wiped.
  if (!callback)
    library_log(null_message, 64, packet_category);
  else
    callback(owner, user);
  wipe(user, sizeof user);
}

void tesk_socket_packet_manager::report_client_auth_success()
{
  report_auth_success(client_auth_success_callback,
                      "Error in tesk_socket_packet_manager::report_client_auth_success(), callback was NULL.");
}

void tesk_socket_packet_manager::report_server_auth_success()
{
  report_auth_success(server_auth_success_callback,
                      "Error in tesk_socket_packet_manager::report_server_auth_success(), callback was NULL.");
}

// ---- receiving ----

int tesk_socket_packet_manager::process_incoming_packets(int budget)
{
  // The budget bounds the bytes handed on, counting each packet as 2+n. With budget 100 and
  // packets of 60 and 40 bytes, handed becomes 62, then 104, and a third packet would stop the
  // loop. A budget of 0 or less sets no bound.
  int count = 0;
  long handed = 0;
  // Set to 1 only when the budget stops the loop, telling the caller packets are still waiting.
  packets_left = 0;
  while (unframer.has_frame()) {
    // A frame inflates to 65530 bytes and the ones in flight to far more:
    // the bound is on what they hold, as the read's is on the wire bytes.
    if (budget > 0 && handed >= budget) {
      packets_left = 1;
      return count;
    }
    const unsigned char *bytes = nullptr;
    int n = unframer.next_packet(&bytes, frame_area_size);
    handed += 2 + n;
    tesk_socket_packet_buffer *packet = tesk_socket_packet_buffer::allocate_raw(bytes, n);
    count++;
    // Packets after a failed login are still read, counted and released, so the unframer drains.
    if (auth_failed) {
      // Nothing that follows a failed login is routed.
      tesk_socket_packet_buffer::release_one(packet);
      continue;
    }
    int type = packet->get_type();
    int before = destroyed_count;
    // Before login, transaction packets go to handle_incoming_packet, where they fail the
    // handshake as an unexpected type.
    if (is_authenticated() && type == TESK_PACKET_TRANSACTION) {
      handle_incoming_transaction_packet_internal(packet);
    } else if (is_authenticated() && (type == TESK_PACKET_TRANSACTION_DONE || type == TESK_PACKET_TRANSACTION_FAILED)) {
      handle_transaction_ack(packet);
    } else {
      handle_incoming_packet(packet);
      tesk_socket_packet_buffer::release_one(packet);
    }
    if (destroyed_count != before)
      return count; // a callback may have destroyed this manager
  }
  return count;
}

void tesk_socket_packet_manager::handle_incoming_packet(tesk_socket_packet_buffer *packet)
{
  int type = packet->get_type();
  // Outside a handshake, every packet goes to packet_callback. The caller releases it afterwards,
  // so the callback must not keep it.
  if (!handshake_running()) {
    if (!packet_callback) {
      library_log("Error in tesk_socket_packet_manager::handle_incoming_packet(), packet callback was NULL.", 4,
                  packet_category);
      return;
    }
    packet_callback(owner, packet);
    return;
  }
  // Each step accepts exactly one packet type; anything else fails the login.
  if (type != expected_auth_type) {
    TESK_LOG(64, packet_category,
             "Error in tesk_socket_packet_manager::handle_incoming_packet(), got packet type %d, expected %d, on "
             "unauthenticated channel.",
             type, expected_auth_type);
    fail_handshake("bad auth packet");
    return;
  }
  switch (type) {
  case TESK_PACKET_AUTH_HELLO:
    handle_incoming_auth_nonce(packet);
    break;
  case TESK_PACKET_AUTH_CHALLENGE:
    handle_incoming_auth_response(packet);
    break;
  case TESK_PACKET_AUTH_PROOF:
    try_finish_3way_handshake(packet);
    break;
  default:
    TESK_LOG(64, packet_category,
             "Error in tesk_socket_packet_manager::handle_incoming_packet(), got packet type %d on unauthenticated "
             "channel.",
             type);
    fail_handshake("unknown auth packet");
  }
}

// ---- transactions ----

void tesk_socket_packet_manager::queue_transaction(tesk_socket_packet_transaction *transaction)
{
  if (!transaction)
    return;
  // The pending list owns the transaction from here on. outgoing is cleared before sending so the
  // destructor does not release it again.
  transaction->set_seqno(next_seqno);
  // 65535 wraps to 1, skipping 0.
  next_seqno = next_seqno == 65535 ? 1 : (unsigned short)(next_seqno + 1);
  transaction->age = 0;
  transaction->next = pending;
  pending = transaction;
  tesk_socket_packet_buffer *packet = transaction->outgoing;
  transaction->outgoing = nullptr;
  send_packet(packet);
}

void tesk_socket_packet_manager::send_reply(tesk_socket_packet_transaction *transaction)
{
  // send_reply deletes the transaction, so callers must not touch it afterwards.
  tesk_socket_packet_buffer *packet = transaction->outgoing;
  transaction->outgoing = nullptr;
  send_packet(packet);
  delete transaction;
}

void tesk_socket_packet_manager::forget_deferred(tesk_socket_packet_transaction *transaction)
{
  // The transaction is unlinked only if it is found. held_by is cleared in every case, so a later
  // finish_transaction treats it as having no connection.
  for (tesk_socket_packet_transaction **link = &deferred; *link; link = &(*link)->next) {
    if (*link == transaction) {
      *link = transaction->next;
      transaction->next = nullptr;
      break;
    }
  }
  transaction->held_by = nullptr;
}

void tesk_socket_packet_manager::handle_incoming_transaction_packet_internal(tesk_socket_packet_buffer *packet)
{
  tesk_socket_packet_transaction *transaction = new tesk_socket_packet_transaction(packet);
  // A gap in the numbers is only logged; the request is processed anyway. After 65535, the
  // expected number is 1.
  if (last_incoming_seqno != 0) {
    unsigned short expected = last_incoming_seqno == 65535 ? 1 : (unsigned short)(last_incoming_seqno + 1);
    if (transaction->seqno != expected) {
      TESK_LOG(128, packet_category,
               "Warning in tesk_socket_packet_manager::handle_incoming_transaction_packet_internal(), '%s' expected "
               "transaction sequence number %d, got %d instead.",
               "FIXME_UNIMPLEMENTED", expected, transaction->seqno);
    }
  }
  last_incoming_seqno = transaction->seqno;

  int result = 0;
  if (!transaction_callback) {
    library_log("Error in tesk_socket_packet_manager::handle_incoming_transaction_packet_internal(), transaction "
                "callback was NULL.",
                4, packet_category);
  } else {
    int before = destroyed_count;
    result = transaction_callback(owner, transaction);
    if (destroyed_count != before) {
      // The connection is gone: nobody will answer or finish this request.
      if (!transaction->reply_deferred || result == 0)
        delete transaction;
      return;
    }
  }
  // A nonzero result with a deferred reply keeps the transaction on the deferred list, with
  // held_by naming this manager, until finish_transaction sends the reply.
  if (result != 0 && transaction->reply_deferred) {
    transaction->held_by = this;
    transaction->next = deferred;
    deferred = transaction;
    return;
  }
  // A result of 0 turns the reply into FAILED. The seqno and type are kept so the requester still
  // finds it.
  if (result == 0 && transaction->outgoing)
    transaction->outgoing->set_type(TESK_PACKET_TRANSACTION_FAILED);
  send_reply(transaction);
}

void tesk_socket_packet_manager::finish_transaction(tesk_socket_packet_transaction *transaction, int success)
{
  if (!transaction)
    return;
  // A transaction held by no manager, or by another one, is unlinked from there if needed and
  // deleted without a reply.
  if (transaction->held_by != this) {
    // Its connection went away (or it belongs to another one): drop it.
    if (transaction->held_by)
      transaction->held_by->forget_deferred(transaction);
    delete transaction;
    return;
  }
  forget_deferred(transaction);
  if (!success && transaction->outgoing)
    transaction->outgoing->set_type(TESK_PACKET_TRANSACTION_FAILED);
  send_reply(transaction);
}

void tesk_socket_packet_manager::handle_transaction_ack(tesk_socket_packet_buffer *packet)
{
  // The ack header echoes seqno and type. Only the seqno is used to search pending; the type bytes
  // are skipped.
  int lo = packet->get_byte();
  int hi = packet->get_byte();
  unsigned short number = (unsigned short)(lo | (hi << 8));
  packet->get_byte();
  packet->get_byte();
  tesk_socket_packet_transaction **link = &pending;
  while (*link && (*link)->seqno != number)
    link = &(*link)->next;
  // An ack matching no pending transaction, for example one that already timed out, only releases
  // the packet.
  if (!*link) {
    TESK_LOG(128, packet_category,
             "Warning in tesk_socket_packet_manager::handle_transaction_ack(), '%s' got transaction ack for seqno %d, "
             "but did not find in list.",
             "FIXME_MISSING_CODE", number);
    tesk_socket_packet_buffer::release_one(packet);
    return;
  }
  tesk_socket_packet_transaction *transaction = *link;
  *link = transaction->next;
  transaction->next = nullptr;
  tesk_socket_packet_buffer::release_one(transaction->incoming);
  // The ack replaces the request buffer, so process_callback can read the reply's remaining bytes
  // with get_byte and the related readers. It is released when the transaction is deleted.
  transaction->incoming = packet;
  transaction->process_callback(packet->get_type() == TESK_PACKET_TRANSACTION_DONE ? TESK_TRANSACTION_DONE
                                                                                     : TESK_TRANSACTION_FAILED);
  delete transaction;
}

void tesk_socket_packet_manager::tick()
{
  tesk_socket_packet_transaction **link = &pending;
  while (*link) {
    tesk_socket_packet_transaction *transaction = *link;
    transaction->age++;
    // A transaction times out on the tick after age passes transaction_max_age. With a maximum of
    // 3, that is the 4th tick.
    if (transaction->age <= transaction_max_age) {
      link = &transaction->next;
      continue;
    }
    *link = transaction->next;
    transaction->next = nullptr;
    int before = destroyed_count;
    transaction->process_callback(TESK_TRANSACTION_TIMED_OUT);
    delete transaction;
    if (destroyed_count != before)
      return;
  }
  if (handshake_running()) {
    auth_tick_count++;
    // The handshake fails on the 15th tick without completing. start_client_auth and
    // start_server_auth reset the count.
    if (auth_tick_count > 14)
      fail_handshake("authentication timeout");
  }
}
