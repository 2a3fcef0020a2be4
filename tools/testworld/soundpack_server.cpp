// testworld's sound-pack server: the files and their list made at start, and
// the non-blocking connections, each with its own HTTP message processor.
#include "soundpack_server.h"

#include "http_processor.h"
#include "own_file.h"
#include "safe_path.h"
#include "sha256.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// The path the generated list is served under; start skips any file on disk that would map to the
// same key, so the list can neither be replaced by a file nor list itself.
const char list_path[] = "soundpack/file_manifest_audio.txt.gz";
const int idle_seconds = 30;  // a connection that sends nothing for this long is dropped
// Caps how far an answer is read ahead of the socket: on_body_wanted pauses once the processor's
// outgoing store holds this many bytes, and serve stops pulling at this size, so a 16 MB file is
// handed over in steps rather than all at once.
const size_t output_step = 65536;  // bytes of an answer taken ahead of the socket

std::string sha256_hex(const std::string &bytes)
{
  // 64 hex digits plus the terminating NUL.
  char hex[65];
  tesk_sha256_bytes_hex(hex, bytes.data(), bytes.size());
  return hex;
}

bool gzip(const std::string &text, std::string *out)
{
  z_stream stream;
  memset(&stream, 0, sizeof stream);
  // A window of 15 + 16 asks zlib for a gzip wrapper instead of a zlib one.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  // Sized to deflateBound plus slack so one deflate call with Z_FINISH can end the stream; any
  // other result than Z_STREAM_END counts as failure.
  out->assign(deflateBound(&stream, (uLong)text.size()) + 64, '\0');
  stream.next_in = (Bytef *)text.data();
  stream.avail_in = (uInt)text.size();
  stream.next_out = (Bytef *)&(*out)[0];
  stream.avail_out = (uInt)out->size();
  int result = deflate(&stream, Z_FINISH);
  out->resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END;
}

}  // namespace

// The processor's user_data points back here, which is how the callbacks reach the file map and
// the body being sent.
struct soundpack_server::connection {
  int fd = -1;
  time_t last_input = 0;
  bool input_ended = false;
  bool done = false;  // the processor closed it, or it failed
  const std::map<std::string, std::string> *files = nullptr;
  const std::string *body = nullptr;  // the answer's body being sent
  size_t body_sent = 0;
  std::string output;  // bytes taken from the processor, not yet sent
  tesk_http_data_processor_oline processor;
};

namespace {

using connection = soundpack_server::connection;

int on_message_received(tesk_http_data_processor_oline *, void *) { return 1; }

int on_content(tesk_http_data_processor_oline *, void *, const unsigned char *, int) { return 1; }

const std::string not_found = "not found\n";

int on_message_complete(tesk_http_data_processor_oline *p, void *user_data)
{
  connection *c = (connection *)user_data;
  if (strcmp(p->method, "GET") != 0 && strcmp(p->method, "HEAD") != 0)
    return p->send_response_501();
  auto file = c->files->find(p->path);
  // The body is chosen before send_response so on_body_wanted has its source, and body_sent
  // restarts so a later request on the same connection begins at its body's first byte.
  c->body = file == c->files->end() ? &not_found : &file->second;
  c->body_sent = 0;
  if (file == c->files->end())
    return p->send_response(404, TESK_MIME_TEXT_PLAIN, (int)not_found.size(), "Not Found");
  return p->send_response(200, TESK_MIME_OCTET_STREAM, (int)file->second.size(), "OK");
}

// Hands out the body in pieces of at most maximum bytes from body_sent: a 40,000-byte file with
// maximum 16,384 gives 16,384, 16,384, 7,232, then -1 for the end.
int on_body_wanted(tesk_http_data_processor_oline *, void *user_data, unsigned char *buffer, int maximum)
{
  connection *c = (connection *)user_data;
  if (!c->body || c->body_sent >= c->body->size())
    return -1;
  if ((size_t)c->processor.outgoing.get_stored_bytes() >= output_step)
    return 0;  // more once the socket took some
  size_t n = c->body->size() - c->body_sent;
  if (n > (size_t)maximum)
    n = (size_t)maximum;
  memcpy(buffer, c->body->data() + c->body_sent, n);
  c->body_sent += n;
  return (int)n;
}

// Only marks the connection; serve drops it once its pending output is sent.
void on_close(tesk_http_data_processor_oline *, void *user_data) { ((connection *)user_data)->done = true; }

}  // namespace

soundpack_server::soundpack_server() = default;

soundpack_server::~soundpack_server()
{
  for (auto &c : connections)
    close(c->fd);
  if (listen_fd >= 0)
    close(listen_fd);
}

bool soundpack_server::start(const std::string &dir, int port_number, std::string *problem)
{
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(dir, error)) {
    *problem = "no sound-pack folder " + dir;
    return false;
  }
  long long total = 0;
  std::map<std::string, std::string> found;
  // The error code is tested in the loop condition, so a failed step of the walk ends the loop and
  // is reported after it.
  for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    // Entries that are symbolic links are skipped even when they lead to regular files.
    if (!it->is_regular_file(error) || it->is_symlink(error))
      continue;
    // generic_string gives '/' separators, the form the request paths use.
    std::string name = fs::relative(it->path(), dir, error).generic_string();
    if (error || !tesk_is_safe_relative_path(name.c_str()) || "soundpack/" + name == list_path)
      continue;
    uintmax_t size = it->file_size(error);
    if (error) {
      *problem = "unable to read " + it->path().string();
      return false;
    }
    total += (long long)size;
    // The file count is taken before insertion: with 20,000 files already found, the next one
    // fails start.
    if (found.size() >= max_files || size > max_file_bytes || total > max_pack_bytes) {
      *problem = "the sound pack in " + dir + " is past the bounds served";
      return false;
    }
    std::string bytes((size_t)size, '\0');
    int length = 0;
    // A read that yields another length than the size seen before fails start.
    if (tesk_read_regular_file(it->path().c_str(), &bytes[0], (int)size, &length) != 1 || length != (int)size) {
      *problem = "unable to read " + it->path().string();
      return false;
    }
    found["soundpack/" + name] = bytes;
  }
  if (error) {
    *problem = "unable to read the folder " + dir;
    return false;
  }
  // The list in the order of the map: sorted by name.
  std::string list;
  for (const auto &f : found)
    list += sha256_hex(f.second) + " " + std::to_string(f.second.size()) + " " +
            f.first.substr(strlen("soundpack/")) + "\n";
  // The list goes into the map only after it was built, so it is not listed; file_count subtracts
  // it.
  if (!gzip(list, &found[list_path])) {
    *problem = "unable to compress the file list";
    return false;
  }

  listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(listen_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons((uint16_t)port_number);
  socklen_t size = sizeof address;
  // getsockname reads back the port the kernel picked when port_number is 0.
  if (listen_fd < 0 || bind(listen_fd, (sockaddr *)&address, sizeof address) != 0 || listen(listen_fd, 16) != 0 ||
      getsockname(listen_fd, (sockaddr *)&address, &size) != 0) {
    *problem = "unable to listen on 127.0.0.1 port " + std::to_string(port_number) + " for the sound pack";
    return false;
  }
  port = ntohs(address.sin_port);
  files.swap(found);
  return true;
}

void soundpack_server::add_poll_fds(std::vector<pollfd> *fds) const
{
  if (listen_fd >= 0)
    fds->push_back(pollfd{listen_fd, POLLIN, 0});
  for (const auto &c : connections)
    fds->push_back(pollfd{c->fd, (short)(c->output.empty() ? POLLIN : POLLIN | POLLOUT), 0});
}

void soundpack_server::poll_once()
{
  if (listen_fd < 0)
    return;
  for (;;) {
    int fd = accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
      break;
    // Connections past max_connections are accepted only to be closed at once.
    if (connections.size() >= max_connections) {
      close(fd);
      continue;
    }
    std::unique_ptr<connection> c(new connection);
    c->fd = fd;
    c->last_input = time(nullptr);
    c->files = &files;
    tesk_http_data_processor_oline &p = c->processor;
    // Each connection is heap-allocated, so this address stays valid as the vector grows.
    p.user_data = c.get();
    p.callback_message_received = on_message_received;
    p.callback_message_complete = on_message_complete;
    p.callback_content_data_received = on_content;
    p.callback_content_body_get_tx_data = on_body_wanted;
    p.callback_close_connection = on_close;
    connections.push_back(std::move(c));
  }
  for (size_t i = 0; i < connections.size();) {
    if (serve(*connections[i])) {
      i++;
      continue;
    }
    close(connections[i]->fd);
    // The index advances only for kept connections, since erase shifts the rest down.
    connections.erase(connections.begin() + (long)i);
  }
}

// Reads requests, pulls the processor's answers into output, then sends what the socket takes; a
// connection with unsent output is kept even when done, so a closing answer goes out before the
// close.
bool soundpack_server::serve(connection &c)
{
  unsigned char buffer[16384];
  // Reading stops while a buffer's worth of output is pending, so a client that never reads its
  // answers is not read further.
  while (!c.input_ended && !c.done && c.output.size() < sizeof buffer) {
    ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      c.last_input = time(nullptr);
      if (c.processor.process_incoming_data(buffer, (int)n) < 0)
        c.done = true;
    } else if (n == 0) {
      c.input_ended = true;
    } else {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        return false;
      break;
    }
  }
  while (c.output.size() < output_step) {
    int n = c.processor.get_outgoing_data(buffer, (int)sizeof buffer);
    if (n <= 0) {
      if (n < 0)
        c.done = true;
      break;
    }
    c.output.append((const char *)buffer, (size_t)n);
  }
  while (!c.output.empty()) {
    ssize_t n = send(c.fd, c.output.data(), c.output.size(), MSG_NOSIGNAL);
    if (n > 0) {
      c.output.erase(0, (size_t)n);
      // Sending counts as activity, so a slow download is not dropped as idle.
      c.last_input = time(nullptr);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      break;
    } else {
      return false;
    }
  }
  if (!c.output.empty())
    return true;
  // With last activity at second 100, a call at second 130 or later drops the connection.
  return !c.done && !c.input_ended && time(nullptr) - c.last_input < idle_seconds;
}
