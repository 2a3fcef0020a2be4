// Shared by the support tests that work on real files: a fresh temporary
// directory removed at the end of the test, and a whole file written or read
// back.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace support_test {

struct temp_dir {
  std::string path;
  temp_dir()
  {
    char tmpl[] = "/tmp/vandrel-support-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~temp_dir() { (void)system(("rm -rf '" + path + "'").c_str()); }
  std::string file(const char *name) const { return path + "/" + name; }
};

inline std::string read_file(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::string &path, const std::string &bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace support_test
