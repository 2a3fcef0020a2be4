// Shared by the sound-pack updater tests: the published pack written under a
// web root with its gzip file list, and a port where nothing listens.
#pragma once

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../net/http_test_gzip.h"
#include "python_http_server.h"
#include "session_test_support.h"

namespace updater_test {


// Writes every file under web_root/soundpack/ and the gzip list naming them
// with their sizes (list_names, when given, replaces the names listed).
inline void publish(const std::string &web_root, const std::map<std::string, std::string> &files,
                    const std::map<std::string, std::string> &list_names = {})
{
  std::string list;
  for (const auto &f : files) {
    std::string path = web_root + "/soundpack/" + f.first;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    session_test::write_file(path, f.second);
    auto renamed = list_names.find(f.first);
    std::string name = renamed == list_names.end() ? f.first : renamed->second;
    list += http_test_sha256(f.second) + " " + std::to_string(f.second.size()) + " " + name + "\n";
  }
  std::filesystem::create_directories(web_root + "/soundpack");
  session_test::write_file(web_root + "/soundpack/file_manifest_audio.txt.gz", http_test_gzip(list));
}

// A port on 127.0.0.1 that refuses connections while the holder lives.
struct closed_port {
  int fd = -1;
  int port = 0;
  closed_port()
  {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, (sockaddr *)&address, sizeof address) == 0) {
      socklen_t size = sizeof address;
      getsockname(fd, (sockaddr *)&address, &size);
      port = ntohs(address.sin_port);
    }
  }
  ~closed_port() { close(fd); }
};

}  // namespace updater_test
