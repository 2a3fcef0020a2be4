// python3's http.server on 127.0.0.1 for tests that need a real web server:
// serves a directory on an ephemeral port (read from its first line), keeps
// its request log in a file when asked, and is stopped by the destructor.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct python_http_server {
  pid_t pid = -1;
  int port = 0;     // 0 when the server did not start
  int output = -1;  // kept open: the server must never write to a closed pipe
  std::string request_log;

  // Requests are logged to request_log_path (when given) instead of dropped.
  explicit python_http_server(const std::string &directory, const std::string &request_log_path = "")
      : request_log(request_log_path)
  {
    int out[2];
    if (pipe(out) != 0)
      return;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      int log = request_log.empty() ? open("/dev/null", O_WRONLY)
                                    : open(request_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(log, 2);
      ::close(out[0]);
      // The system's interpreter, not whatever wrapper comes first in PATH.
      const char *python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
      execlp(python, "python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
             directory.c_str(), (char *)nullptr);
      _exit(127);
    }
    ::close(out[1]);
    // "Serving HTTP on 127.0.0.1 port NNNNN (...)"
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0)
        continue;
      char c;
      if (read(out[0], &c, 1) != 1)
        break;
      line.push_back(c);
    }
    output = out[0];
    size_t at = line.find(" port ");
    if (at != std::string::npos)
      port = atoi(line.c_str() + at + 6);
  }
  ~python_http_server()
  {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (output >= 0)
      ::close(output);
  }
  python_http_server(const python_http_server &) = delete;
  python_http_server &operator=(const python_http_server &) = delete;

  // GET requests for path so far (with a request log), or for any path ("").
  int gets_of(const std::string &path) const
  {
    std::ifstream in(request_log, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str(), needle = path.empty() ? "\"GET " : "\"GET " + path + " HTTP";
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
      n++;
    return n;
  }
};
