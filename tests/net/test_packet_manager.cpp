// Two packet managers wired back to back: the login handshake in both
// password forms and its failures, and numbered transactions.
#include "packet_manager.h"

#include "fixed_string.h"
#include "net_settings.h"
#include "packet_buffer.h"
#include "password_hash.h"
#include "test_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char *password = "morvale";

struct side {
  tesk_socket_packet_manager manager;
  std::vector<std::string> events;
  std::vector<int> packet_types;
  std::string stored_hash; // server: the account's password-hash text ("" = plain password)
  std::string plain_password;
  int transaction_result = 1;
  bool defer = false;
  tesk_socket_packet_transaction *held = nullptr;

  side()
  {
    manager.owner = this;
    manager.packet_callback = [](void *o, tesk_socket_packet_buffer *p) {
      static_cast<side *>(o)->packet_types.push_back(p->get_type());
    };
    manager.transaction_callback = [](void *o, tesk_socket_packet_transaction *t) {
      side *s = static_cast<side *>(o);
      s->events.push_back("transaction " + std::to_string(t->seqno) + " type " + std::to_string(t->transaction_type));
      if (s->defer) {
        t->set_reply_deferred(1);
        s->held = t;
      }
      return s->transaction_result;
    };
    manager.client_auth_failure_callback = [](void *o, const char *r) {
      static_cast<side *>(o)->events.push_back(std::string("client failure ") + r);
    };
    manager.client_auth_success_callback = [](void *o, const char *u) {
      static_cast<side *>(o)->events.push_back(std::string("client success ") + u);
    };
    manager.server_auth_failure_callback = [](void *o, const char *r) {
      static_cast<side *>(o)->events.push_back(std::string("server failure ") + r);
    };
    manager.server_auth_success_callback = [](void *o, const char *u) {
      static_cast<side *>(o)->events.push_back(std::string("server success ") + u);
    };
    manager.incoming_username_callback = [](void *o, const char *u) {
      side *s = static_cast<side *>(o);
      s->events.push_back(std::string("user ") + u);
      if (!s->stored_hash.empty())
        s->manager.send_nonce_response_hpass(u, s->stored_hash.c_str());
      else
        s->manager.send_nonce_response_plain(u, s->plain_password.c_str());
    };
  }
};

// Moves every framed byte from one manager to the other and lets it route them.
int pump(side &from, side &to)
{
  // Sized to take a large batch of framed bytes per read; the loop keeps reading until the framer
  // reports nothing outgoing, and a read of zero or less ends it so a framer that reports data but
  // yields none cannot spin forever.
  unsigned char bytes[70000];
  int moved = 0;
  while (from.manager.framer.has_outgoing_data()) {
    int n = from.manager.framer.read_outgoing(bytes, sizeof bytes);
    if (n <= 0)
      break;
    to.manager.unframer.incoming.put_data(bytes, n);
    moved += n;
  }
  // Processing runs once, after every byte of this call has been handed over, so the receiver
  // routes all the frames the sender had queued in one pass.
  to.manager.process_incoming_packets();
  return moved;
}

// Each pump carries only what the sender had queued before it, and each handshake step is sent
// only in answer to the previous one, so a full login needs several alternating rounds; spare
// rounds find nothing to move.
void exchange(side &client, side &server)
{
  for (int i = 0; i < 4; i++) {
    pump(client, server);
    pump(server, client);
  }
}

std::string stored_hash_of(const char *pass)
{
  // The salt is fixed, so the stored hash text is the same on every run and the server side is
  // repeatable.
  tesk_fixed_string hash;
  tesk_password_make_hash(&hash, "k3salt99", pass);
  return hash.text();
}

void send_text(side &s, int type, const char *text)
{
  // Builds a packet of the given type whose body is one string and queues it on the manager's
  // framer; pump then carries it across.
  tesk_socket_packet_buffer *p = tesk_socket_packet_buffer::allocate_init(type);
  p->put_string(text);
  s.manager.send_packet(p);
}

class PacketManager : public ::testing::Test {
 protected:
  // Clears the shared test log so each test's log checks see only messages written by that test.
  void SetUp() override { test_log_clear(); }
};

TEST_F(PacketManager, StoredHashAndPlainHandshakesSucceedAndWipeSecrets)
{
  // Mode 1 gives the server a stored password hash, mode 0 the plain password; the same value goes
  // to start_client_auth as the client's mode.
  for (int mode : {1, 0}) {
    side client, server;
    if (mode == 1)
      server.stored_hash = stored_hash_of(password);
    else
      server.plain_password = password;
    // Before any handshake has been started a manager reports itself authenticated;
    // start_client_auth is what makes it false.
    EXPECT_TRUE(client.manager.is_authenticated()); // nothing started yet
    server.manager.start_server_auth();
    client.manager.start_client_auth("_orvex", password, mode);
    EXPECT_FALSE(client.manager.is_authenticated());
    exchange(client, server);
    EXPECT_EQ(client.events, std::vector<std::string>{"client success _orvex"}) << "mode " << mode;
    EXPECT_EQ(server.events, (std::vector<std::string>{"user _orvex", "server success _orvex"})) << "mode " << mode;
    EXPECT_TRUE(client.manager.is_authenticated());
    EXPECT_TRUE(server.manager.is_authenticated());
    // After a successful login both ends have cleared the username, password and hash fields.
    EXPECT_STREQ(client.manager.password, "");
    EXPECT_STREQ(client.manager.password_hash, "");
    EXPECT_STREQ(client.manager.username, "");
    EXPECT_STREQ(server.manager.password_hash, "");

    // Application packets now flow both ways.
    send_text(client, 0x1100, "look\n");
    send_text(server, 0x1100, "You see nothing.\n");
    exchange(client, server);
    // The application packet reaches each side's packet_callback only after authentication; before
    // it, the wrong-type test below shows such packets dropped.
    EXPECT_EQ(server.packet_types, std::vector<int>{0x1100});
    EXPECT_EQ(client.packet_types, std::vector<int>{0x1100});
  }
}

TEST_F(PacketManager, ProofsMatchForTheSameInputsAndDifferWithThePassword)
{
  // Each buffer holds the 64-character proof checked below plus its terminator.
  char a[65], b[65], c[65];
  tesk_login_proof(a, TESK_LOGIN_CLIENT_LABEL, "0123456789abcdef", "_orvex", "hash1");
  tesk_login_proof(b, TESK_LOGIN_CLIENT_LABEL, "0123456789abcdef", "_orvex", "hash1");
  tesk_login_proof(c, TESK_LOGIN_CLIENT_LABEL, "0123456789abcdef", "_orvex", "hash2");
  EXPECT_STREQ(a, b);
  EXPECT_STRNE(a, c);
  EXPECT_EQ(strlen(a), 64u);
  EXPECT_EQ(strlen(TESK_LOGIN_SERVER_LABEL), 4u);
  EXPECT_EQ(strlen(TESK_LOGIN_CLIENT_LABEL), 5u);
}

TEST_F(PacketManager, ClientFailures)
{
  // Each case pairs a server setup with a client mode and the single client event expected; the
  // second gives the server only a plain password while the client asks for a stored-hash login,
  // which the client rejects as a bad hash.
  struct failure_case {
    const char *name;
    int mode;
    std::string stored_hash;
    const char *plain;
    const char *reason;
  } cases[] = {
      {"wrong password", 1, stored_hash_of("otherpw"), "", "client failure Invalid Login"},
      {"plain salt for stored-hash client", 1, "", password, "client failure Bad Password Hash"},
      {"wrong plain password", 0, "", "otherpw", "client failure Invalid Login"},
  };
  for (auto &c : cases) {
    side client, server;
    server.stored_hash = c.stored_hash;
    server.plain_password = c.plain;
    server.manager.start_server_auth();
    client.manager.start_client_auth("_orvex", password, c.mode);
    exchange(client, server);
    EXPECT_EQ(client.events, std::vector<std::string>{c.reason}) << c.name;
    EXPECT_FALSE(client.manager.is_authenticated()) << c.name;
    EXPECT_STREQ(client.manager.password, "") << c.name;
    EXPECT_STREQ(client.manager.password_hash, "") << c.name;
  }
}

// A challenge may not shorten the digest: a server that knows no secret
// guesses a one-digit digest right once in 16 tries. Here it always guesses
// right (it computes the short digest from the password), so only the
// length check stands between it and a login.
TEST_F(PacketManager, ChallengeDeclaringAShortDigestIsRefused)
{
  // Static so the captureless username callback below can read the current case; the second colon
  // field is the declared digest length, refused below 0x20 (32) and accepted at 0x20 and 0x40.
  static std::string header;
  struct {
    const char *header;
    bool accepted;
  } cases[] = {{"00:00:anysalt", false}, {"00:01:anysalt", false}, {"00:1f:anysalt", false},
               {"00:20:anysalt", true},  {"00:40:anysalt", true}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.header);
    header = c.header;
    test_log_clear();
    side client, server;
    server.manager.start_server_auth();
    // Replaces the callback set in side's constructor, so the server answers with the raw header
    // and a digest it computes from the password instead of from a stored hash or plain password.
    server.manager.incoming_username_callback = [](void *o, const char *u) {
      tesk_fixed_string digest;
      tesk_password_regenerate_final_hash_from_h1(&digest, header.c_str(), password);
      static_cast<side *>(o)->manager.send_nonce_response(u, header.c_str(), digest.text());
    };
    client.manager.start_client_auth("_orvex", password, 1);
    exchange(client, server);
    EXPECT_EQ(client.manager.is_authenticated(), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(client.events, std::vector<std::string>{"client failure Bad Password Hash"});
      EXPECT_TRUE(test_log_has(
          "Error in tesk_socket_packet_manager::handle_incoming_auth_response(), bad password hash field.", 4, 51));
    }
  }
}

TEST_F(PacketManager, StoredHashFormatErrorsOnTheServer)
{
  struct {
    const char *stored;
    const char *reason;
  } cases[] = {{"nocolons", "server failure password salt in wrong format"},
               {"00:20:salt:", "server failure password hash extract failed"}};
  // Both stored texts fail while the server is answering the username, so one pump from client to
  // server is enough to reach the failure event.
  for (auto &c : cases) {
    side client, server;
    server.stored_hash = c.stored;
    server.manager.start_server_auth();
    client.manager.start_client_auth("_orvex", password, 1);
    pump(client, server);
    EXPECT_EQ(server.events.back(), c.reason) << c.stored;
  }
}

TEST_F(PacketManager, WrongPacketTypeFailsTheHandshakeAndLaterPacketsAreDropped)
{
  side client, server;
  server.manager.start_server_auth();
  // Type 3 arrives where the log shows type 2 expected; the 0x1100 packet sent right behind it in
  // the same pump must be dropped, not delivered.
  send_text(client, 3, "not a hello");
  send_text(client, 0x1100, "sneaked in behind");
  pump(client, server);
  EXPECT_EQ(server.events, std::vector<std::string>{"server failure bad auth packet"});
  EXPECT_TRUE(test_log_has("Error in tesk_socket_packet_manager::handle_incoming_packet(), got packet type 3, "
                           "expected 2, on unauthenticated channel.",
                           64, 2));
  EXPECT_TRUE(server.packet_types.empty());
  EXPECT_FALSE(server.manager.is_authenticated());

  // Still nothing after the failure.
  send_text(client, 0x1100, "later");
  pump(client, server);
  EXPECT_TRUE(server.packet_types.empty());
}

TEST_F(PacketManager, BadClientProofFailsOnTheServer)
{
  side server;
  server.plain_password = password;
  server.manager.start_server_auth();
  side client;
  // A hand-built type 2 hello whose body is a nonce, a newline and the username, as the server
  // expects, so the server proceeds to the proof step without a real client.
  send_text(client, 2, "0123456789abcdef\n_orvex");
  pump(client, server);
  // A type 4 proof of all zeros cannot match the one the server computes from the plain password,
  // so the three-way check fails.
  send_text(client, 4, "0000000000000000000000000000000000000000000000000000000000000000");
  pump(client, server);
  EXPECT_EQ(server.events.back(), "server failure 3way hash fail");
}

TEST_F(PacketManager, HandshakeTimesOutOnTheFifteenthTick)
{
  side client;
  client.manager.start_client_auth("_orvex", password, 1);
  // No server is attached, so nothing answers; fourteen ticks stay silent and the fifteenth
  // reports the timeout.
  for (int i = 0; i < 14; i++)
    client.manager.tick();
  EXPECT_TRUE(client.events.empty());
  client.manager.tick();
  EXPECT_EQ(client.events, std::vector<std::string>{"client failure authentication timeout"});
}

// Stores each outcome handed to process_callback in a vector owned by the test, so results stay
// readable after the transaction itself is gone.
struct recording_transaction : tesk_socket_packet_transaction {
  std::vector<int> *outcomes;
  recording_transaction(int type, std::vector<int> *o) : tesk_socket_packet_transaction(type), outcomes(o) {}
  void process_callback(int outcome) override { outcomes->push_back(outcome); }
};

TEST_F(PacketManager, TransactionNumbersWrapAndRepliesComplete)
{
  side a, b;
  std::vector<int> outcomes;
  // Starting at 65535: the first transaction takes 65535 and the counter wraps to 1, not 0, so the
  // second takes 1 and the third later takes 2.
  a.manager.next_seqno = 65535;
  a.manager.queue_transaction(new recording_transaction(7, &outcomes));
  EXPECT_EQ(a.manager.next_seqno, 1);
  a.manager.queue_transaction(new recording_transaction(8, &outcomes));
  // The pending list holds the newest transaction first, while b still sees the requests in
  // sending order.
  EXPECT_EQ(a.manager.pending->seqno, 1);
  EXPECT_EQ(a.manager.pending->next->seqno, 65535);

  b.transaction_result = 1;
  pump(a, b);
  EXPECT_EQ(b.events, (std::vector<std::string>{"transaction 65535 type 7", "transaction 1 type 8"}));
  pump(b, a);
  EXPECT_EQ(outcomes, (std::vector<int>{TESK_TRANSACTION_DONE, TESK_TRANSACTION_DONE}));
  EXPECT_EQ(a.manager.pending, nullptr);

  // A refused request is answered by type 18 with the same number and type.
  b.transaction_result = 0;
  a.manager.queue_transaction(new recording_transaction(9, &outcomes));
  pump(a, b);
  unsigned char bytes[200];
  // The refused request's reply is read straight from b's framer: the packet type sits at byte 4,
  // the seqno low byte at 6 and the transaction type low byte at 8, the same layout as the
  // requests built in the queue test.
  int n = b.manager.framer.read_outgoing(bytes, sizeof bytes);
  ASSERT_EQ(n, 3 + 1 + 2 + 4);
  EXPECT_EQ(bytes[4], 18);
  EXPECT_EQ(bytes[5], 0);
  EXPECT_EQ(bytes[6], 2); // seqno 2
  EXPECT_EQ(bytes[8], 9); // type 9
  // The bytes were already taken out of b's framer, so they go into a's unframer directly instead
  // of through pump.
  a.manager.unframer.incoming.put_data(bytes, n);
  a.manager.process_incoming_packets();
  EXPECT_EQ(outcomes.back(), TESK_TRANSACTION_FAILED);
}

TEST_F(PacketManager, TransactionTimesOutOnTheNinthTick)
{
  side a;
  std::vector<int> outcomes;
  a.manager.queue_transaction(new recording_transaction(1, &outcomes));
  // Eight ticks leave the unanswered request pending; the ninth completes it as timed out.
  for (int i = 0; i < 8; i++)
    a.manager.tick();
  EXPECT_TRUE(outcomes.empty());
  a.manager.tick();
  EXPECT_EQ(outcomes, std::vector<int>{TESK_TRANSACTION_TIMED_OUT});
}

TEST_F(PacketManager, UnknownReplyOnlyWarns)
{
  side a, b;
  // A type 17 acknowledgement for seqno 5 and type 1, both written low byte first; a never queued
  // seqno 5, so it only logs a warning.
  tesk_socket_packet_buffer *p = tesk_socket_packet_buffer::allocate_init(17);
  p->put_byte(5);
  p->put_byte(0);
  p->put_byte(1);
  p->put_byte(0);
  b.manager.send_packet(p);
  pump(b, a);
  EXPECT_TRUE(test_log_has("Warning in tesk_socket_packet_manager::handle_transaction_ack(), 'FIXME_MISSING_CODE' "
                           "got transaction ack for seqno 5, but did not find in list.",
                           128, 2));
}

TEST_F(PacketManager, DestructionCompletesPendingTransactions)
{
  std::vector<int> outcomes;
  {
    side a;
    a.manager.queue_transaction(new recording_transaction(1, &outcomes));
    a.manager.queue_transaction(new recording_transaction(2, &outcomes));
  }
  EXPECT_EQ(outcomes, (std::vector<int>{TESK_TRANSACTION_DESTROYED, TESK_TRANSACTION_DESTROYED}));
  EXPECT_TRUE(test_log_contains("destructing pending transaction"));
}

TEST_F(PacketManager, DeferredRepliesAndOrphanedRequests)
{
  std::vector<int> outcomes;
  side a;
  // Allocated on the heap so it can be deleted while a request it deferred is still held.
  auto *b = new side;
  b->defer = true;
  a.manager.queue_transaction(new recording_transaction(3, &outcomes));
  pump(a, *b);
  ASSERT_NE(b->held, nullptr);
  EXPECT_FALSE(b->manager.framer.has_outgoing_data()); // no reply yet
  // Finishing with 0 sends the refusal now; the requester then sees FAILED.
  b->manager.finish_transaction(b->held, 0);
  pump(*b, a);
  EXPECT_EQ(outcomes, std::vector<int>{TESK_TRANSACTION_FAILED});

  // A request still held when its connection goes is only deleted later.
  a.manager.queue_transaction(new recording_transaction(4, &outcomes));
  pump(a, *b);
  tesk_socket_packet_transaction *orphan = b->held;
  ASSERT_NE(orphan, nullptr);
  delete b;
  // Deleting the holding side detaches the deferred transaction from it, leaving held_by null.
  EXPECT_EQ(orphan->held_by, nullptr);
  tesk_socket_packet_manager other;
  // A detached transaction finished through another manager is deleted without any reply reaching
  // that manager's framer.
  other.finish_transaction(orphan, 1); // deleted, nothing sent
  EXPECT_FALSE(other.framer.has_outgoing_data());
}

TEST_F(PacketManager, TransactionWithoutPacketsLogs)
{
  // A transaction with no incoming packet returns 0 from get_byte and logs an error instead of
  // reading.
  tesk_socket_packet_transaction t(1);
  EXPECT_EQ(t.get_byte(), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_socket_packet_transaction::get_byte(), null incoming packet?", 4, 51));
  EXPECT_EQ(t.write("abc"), 1);
}

} // namespace

// A server that sends requests and never reads the replies: the replies wait
// in a bounded queue, and once it is full the manager reports the error that
// closes the connection instead of growing.
TEST(PacketManagerQueue, RepliesToAPeerThatDoesNotReadAreBounded)
{
  tesk_socket_packet_manager manager;
  manager.framer.set_mode(TESK_FRAME_BATCH); // uncompressed: every reply takes its bytes
  // Refusing every request makes each one produce a reply that must wait in the outgoing queue.
  manager.transaction_callback = [](void *, tesk_socket_packet_transaction *) { return 0; };
  std::string requests;
  // 6000 ten-byte request frames make 60000 bytes per round; the seqno i+1 is split low byte
  // first, e.g. i=299 gives 300, lo 44, hi 1.
  for (int i = 0; i < 6000; i++) {
    unsigned char lo = (unsigned char)(i + 1), hi = (unsigned char)((i + 1) >> 8);
    const unsigned char frame[] = {7, 0, 0, 0, 16, 0, lo, hi, 1, 0};
    requests.append((const char *)frame, sizeof frame);
  }
  long long received = 0;
  // This test has no fixture, so it clears the log itself.
  test_log_clear();
  // At most 200 rounds (12,000,000 bytes); the loop stops as soon as the framer sets its error
  // flag.
  for (int round = 0; round < 200 && !manager.framer.error_flag; round++) {
    manager.unframer.incoming.put_data(requests.data(), (int)requests.size());
    manager.process_incoming_packets();
    received += (long long)requests.size();
  }
  EXPECT_TRUE(manager.framer.error_flag);
  // The queue never holds more than its fixed number of buffers times 4072 bytes.
  EXPECT_LE(manager.framer.outgoing.get_stored_bytes(), TESK_FRAME_OUTGOING_BUFFERS * 4072);
  // Over 2,000,000 bytes means more than 33 rounds ran (33 × 60000 is 1,980,000) before the queue
  // filled, so the limit is not hit early.
  EXPECT_GT(received, 2000000);
  EXPECT_TRUE(test_log_contains("out of space in outgoing data queue"));
}
