// testworld's sound-pack server: plain HTTP on 127.0.0.1 serving a folder the
// way the client's updater fetches a pack. GET /soundpack/file_manifest_audio.txt.gz
// is the gzip-compressed list of every file under the folder, one line each:
// its SHA-256 in lowercase hex, its size and its name; GET /soundpack/<name>
// is that file. Anything else is answered 404. The network library's HTTP
// message processor reads the requests and writes the answers; testworld's
// loop polls the server, which never waits.
#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct pollfd;

class soundpack_server {
 public:
  // Bounds of what is served: files, one file's bytes, all the bytes.
  enum { max_files = 20000, max_file_bytes = 16 << 20, max_pack_bytes = 256 << 20, max_connections = 32 };

  soundpack_server();
  soundpack_server(const soundpack_server &) = delete;
  soundpack_server &operator=(const soundpack_server &) = delete;
  ~soundpack_server();

  // Reads every regular file under dir and makes the list, then listens on
  // 127.0.0.1 port (0: any free one). false with the problem set.
  bool start(const std::string &dir, int port, std::string *problem);
  int bound_port() const { return port; }
  int file_count() const { return (int)files.size() - 1; }  // the list is not counted

  // Accepts, reads and answers whatever is ready; never waits.
  void poll_once();
  // The descriptors whose readiness should wake testworld's loop.
  void add_poll_fds(std::vector<pollfd> *fds) const;

  struct connection;

 private:
  bool serve(connection &c);  // false once the connection is done

  int listen_fd = -1;
  int port = 0;
  std::map<std::string, std::string> files;  // request path ("soundpack/<name>") -> bytes
  std::vector<std::unique_ptr<connection>> connections;
};
