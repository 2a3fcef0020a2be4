// Helpers of the session tests: private temp directories, whole-file reads
// and the debug-log text written while a piece of code runs.
#pragma once

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "client_debug_log.h"

namespace session_test {

inline std::string read_file(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool write_file(const std::string &path, const std::string &text)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return out.good();
}

struct temp_dir {
  std::string path;
  temp_dir()
  {
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vandrel-session-XXXXXX";
    std::string buf = pattern;
    path = mkdtemp(&buf[0]) ? buf : std::string();
  }
  ~temp_dir()
  {
    if (!path.empty())
      (void)system(("rm -rf '" + path + "'").c_str());
  }
};

// A stub "firefox" first in PATH while it lives: each start writes its
// arguments, one a line, to args (whole, through a rename). PATH comes back
// when it goes.
struct browser_stub {
  temp_dir dir;
  std::string args = dir.path + "/args";
  std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  browser_stub()
  {
    std::string stub = dir.path + "/firefox";
    write_file(stub, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args + ".tmp'\nmv '" + args +
                         ".tmp' '" + args + "'\n");
    chmod(stub.c_str(), 0755);
    setenv("PATH", (dir.path + ":" + old_path).c_str(), 1);
  }
  ~browser_stub() { setenv("PATH", old_path.c_str(), 1); }
};

// Everything the body writes to the client debug log.
inline std::string debug_log_of(const std::function<void()> &body)
{
  temp_dir dir;
  std::string path = dir.path + "/log.txt";
  if (tesk_client_debug_logfile_is_open())
    tesk_client_debug_logfile_close();
  tesk_client_set_debug_logfile_name(path.c_str());
  body();
  if (tesk_client_debug_logfile_is_open())
    tesk_client_debug_logfile_close();
  return read_file(path);
}

// Every path below dir, relative to it, with prefix in front.
inline void list_tree(const std::string &dir, const std::string &prefix, std::set<std::string> *out)
{
  DIR *d = opendir(dir.c_str());
  if (!d)
    return;
  while (dirent *e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..")
      continue;
    out->insert(prefix + name);
    list_tree(dir + "/" + name, prefix + name + "/", out);
  }
  closedir(d);
}

// The client's server settings file in config_dir: the game server on
// localhost at port, trusting the authority in ca_file.
inline bool write_server_settings(const std::string &config_dir, int port, const std::string &ca_file)
{
  return write_file(config_dir + "/server.cfg", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                                "<server_config>\n"
                                                "  <game_host>localhost</game_host>\n"
                                                "  <game_port>" +
                                                    std::to_string(port) +
                                                    "</game_port>\n"
                                                    "  <tls_ca_file>" +
                                                    ca_file +
                                                    "</tls_ca_file>\n"
                                                    "</server_config>\n");
}

inline int count_of(const std::string &text, const std::string &part)
{
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    n++;
  return n;
}

}  // namespace session_test
