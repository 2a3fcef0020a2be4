// Shared fixture pieces of the end-to-end connection tests: throwaway
// certificates in a private temp directory, a listening server on
// 127.0.0.1 with a stored-hash account, recording entries, and a driver that
// runs main-loop iterations until a condition holds.
#pragma once

#include "../../tools/testworld/test_certificates.h"

#include "fixed_string.h"
#include "packet_buffer.h"
#include "password_hash.h"
#include "remote_connection.h"
#include "remote_server_entry.h"
#include "server_accept.h"
#include "server_main.h"
#include "socket_world.h"
#include "ssl_startup.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace login_test {

struct recording_entry : tesk_remote_server_entry {
  std::vector<std::string> events;
  std::vector<std::string> texts;
  size_t texts_at_close = 0;  // texts recorded when the close was reported
  int inflate_on_worker = 0;  // its connections inflate on a worker thread, as the client's do

  tesk_server_socket_remote_connection *create_socket() override
  {
    tesk_server_socket_remote_connection *socket = tesk_remote_server_entry::create_socket();
    if (socket)
      socket->manager.unframer.use_worker = inflate_on_worker;
    return socket;
  }

  void process_received_packet(tesk_socket_packet_buffer *packet) override
  {
    texts.push_back(std::to_string(packet->get_type()) + ":" +
                    std::string((const char *)packet->payload(), (size_t)packet->payload_length()));
  }
  int process_received_transaction(tesk_socket_packet_transaction *) override { return 0; }
  void connection_status_report(int status, const char *text) override
  {
    events.push_back("status " + std::to_string(status) + (text ? std::string(" ") + text : std::string()));
  }
  void notify_connection_closed(const char *reason) override
  {
    texts_at_close = texts.size();
    events.push_back(std::string("closed ") + (reason ? reason : "(none)"));
  }
  bool saw(const std::string &event) const
  {
    for (auto &e : events)
      if (e == event)
        return true;
    return false;
  }
  bool saw_prefix(const std::string &prefix) const
  {
    for (auto &e : events)
      if (e.compare(0, prefix.size(), prefix) == 0)
        return true;
    return false;
  }
};

inline std::string make_temp_dir()
{
  const char *base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vandrel-login-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

inline void remove_dir(const std::string &dir)
{
  if (dir.empty())
    return;
  std::string command = "rm -rf '" + dir + "'";
  if (system(command.c_str()) != 0) {
  }
}

// Runs main-loop iterations until done() holds or the time is up.
inline bool drive(const std::function<bool()> &done, double seconds = 30)
{
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    tesk_server_main_loop_iteration();
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

// Destroys every socket of the world at the next read pass.
inline void close_world()
{
  for (tesk_server_socket *s = tesk_server_socket::first_socket(); s; s = s->next)
    s->close_time = 1;
  tesk_server_socket::read_sockets();
}

inline std::string stored_hash(const char *password)
{
  tesk_fixed_string hash;
  tesk_password_make_hash(&hash, "testsalt42", password);
  return hash.text();
}

inline void send_text(tesk_remote_server_entry &entry, const char *text)
{
  tesk_socket_packet_buffer *packet = tesk_socket_packet_buffer::allocate_init(0x1100);
  packet->put_string(text);
  entry.write_queue_packet(packet);
}

} // namespace login_test
