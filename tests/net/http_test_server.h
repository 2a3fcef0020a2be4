// A small scripted HTTP server for the network tests: listens on 127.0.0.1
// on an ephemeral port, serves one connection at a time from a thread,
// records the request bytes of each connection and answers through a
// handler the test supplies. Also temp-directory and file helpers.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct http_test_server {
  // Called with the connected descriptor and the request head read so far.
  typedef std::function<void(int fd, const std::string &request)> handler_type;

  int listen_fd = -1;
  int port = 0;
  std::thread thread;
  std::atomic<bool> stopping{false};
  std::mutex mutex;
  std::vector<std::string> requests;
  handler_type handler;

  explicit http_test_server(handler_type h) : handler(std::move(h))
  {
    listen_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listen_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(listen_fd, (sockaddr *)&address, sizeof address) != 0 || listen(listen_fd, 8) != 0)
      abort();
    socklen_t size = sizeof address;
    getsockname(listen_fd, (sockaddr *)&address, &size);
    port = ntohs(address.sin_port);
    thread = std::thread([this] { run(); });
  }

  ~http_test_server()
  {
    stopping = true;
    thread.join();
    ::close(listen_fd);
  }

  std::vector<std::string> recorded()
  {
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
  }

  void run()
  {
    while (!stopping) {
      pollfd p{listen_fd, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0)
        continue;
      int fd = accept(listen_fd, nullptr, nullptr);
      if (fd < 0)
        continue;
      std::string request = read_head(fd);
      {
        std::lock_guard<std::mutex> lock(mutex);
        requests.push_back(request);
      }
      handler(fd, request);
      ::close(fd);
    }
  }

  // Reads until the empty line that ends a request head (or 5 s pass).
  static std::string read_head(int fd)
  {
    std::string request;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0)
        continue;
      char buffer[4096];
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0)
        break;
      request.append(buffer, (size_t)n);
    }
    return request;
  }

  static void send_all(int fd, const std::string &bytes)
  {
    size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0)
        return;
      sent += (size_t)n;
    }
  }

  // Sends the bytes in pieces of the given size, pausing between them so
  // that the client sees them arrive separately.
  static void send_pieces(int fd, const std::string &bytes, size_t piece, int pause_ms)
  {
    for (size_t at = 0; at < bytes.size(); at += piece) {
      send_all(fd, bytes.substr(at, piece));
      std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    }
  }

  static std::string response(int status, const std::string &reason, const std::string &body, bool with_length = true)
  {
    std::ostringstream out;
    out << "HTTP/1.1 " << status << " " << reason << "\r\n";
    if (with_length)
      out << "Content-Length: " << body.size() << "\r\n";
    out << "Connection: close\r\n\r\n" << body;
    return out.str();
  }

  static std::string chunked(const std::vector<std::string> &pieces, bool with_last_chunk = true)
  {
    std::ostringstream out;
    out << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    for (const auto &p : pieces)
      out << std::hex << p.size() << "\r\n" << p << "\r\n";
    if (with_last_chunk)
      out << "0\r\n\r\n";
    return out.str();
  }

  // The request target of a recorded request ("GET /a/b HTTP/1.1" gives "/a/b").
  static std::string target_of(const std::string &request)
  {
    size_t start = request.find(' ');
    size_t end = request.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos)
      return "";
    return request.substr(start + 1, end - start - 1);
  }
};

// A handler serving a map of target -> body with Content-Length; 404 otherwise.
inline http_test_server::handler_type http_test_files(std::map<std::string, std::string> files)
{
  return [files](int fd, const std::string &request) {
    auto found = files.find(http_test_server::target_of(request));
    if (found == files.end())
      http_test_server::send_all(fd, http_test_server::response(404, "Not Found", "missing"));
    else
      http_test_server::send_all(fd, http_test_server::response(200, "OK", found->second));
  };
}

// A fresh private directory under TMPDIR (or /tmp), removed by the destructor.
struct http_test_temp_dir {
  std::string path;
  http_test_temp_dir()
  {
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/vandrel-http-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (!mkdtemp(buffer.data()))
      abort();
    path = buffer.data();
  }
  ~http_test_temp_dir()
  {
    std::string command = "rm -rf '" + path + "'";
    if (system(command.c_str()) != 0) {
    }
  }
  std::string file(const std::string &name) const { return path + "/" + name; }
};

inline std::string http_test_read_file(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void http_test_write_file(const std::string &path, const std::string &bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline bool http_test_exists(const std::string &path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}
