// What the end-to-end benchmarks share: where the build's programs are, the
// CPU and memory of a child process from /proc, and a test world with a client
// home set up to log in to it over TLS on 127.0.0.1.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "child_process.h"

namespace e2e {

inline std::string build_dir()
{
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0)
    return ".";
  buf[n] = 0;
  std::string path = buf;
  path = path.substr(0, path.rfind('/'));  // bench/
  return path.substr(0, path.rfind('/'));
}

// The text of /proc/<pid>/<name>, at most size - 1 bytes.
inline std::string proc_text(pid_t pid, const char *name)
{
  std::string path = "/proc/" + std::to_string((int)pid) + "/" + name;
  FILE *f = fopen(path.c_str(), "r");
  if (!f)
    return std::string();
  char buf[2048];
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  return std::string(buf, n);
}

// User + system CPU seconds of a process.
inline double cpu_seconds(pid_t pid)
{
  std::string stat = proc_text(pid, "stat");
  size_t name_end = stat.rfind(')');
  unsigned long utime = 0, stime = 0;
  // After the name: the state (field 3) and on to utime and stime (14, 15).
  if (name_end == std::string::npos ||
      sscanf(stat.c_str() + name_end + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
    return 0;
  return (double)(utime + stime) / (double)sysconf(_SC_CLK_TCK);
}

// The scheduler's own counts for all threads of a process, to the
// nanosecond: field 0 seconds on a CPU, field 1 seconds runnable but waiting
// for one (/proc/<pid>/stat counts 10 ms clock ticks, too coarse for a few
// seconds of an idle client). -1 when the process has no task list.
inline double schedstat_seconds(pid_t pid, int field)
{
  std::string tasks = "/proc/" + std::to_string((int)pid) + "/task";
  DIR *dir = opendir(tasks.c_str());
  if (!dir)
    return -1;
  unsigned long long total = 0;
  while (struct dirent *entry = readdir(dir)) {
    if (entry->d_name[0] == '.')
      continue;
    FILE *f = fopen((tasks + "/" + entry->d_name + "/schedstat").c_str(), "r");
    unsigned long long ns[2] = {0, 0};
    if (f && fscanf(f, "%llu %llu", &ns[0], &ns[1]) == 2)
      total += ns[field ? 1 : 0];
    if (f)
      fclose(f);
  }
  closedir(dir);
  return (double)total / 1e9;
}

// Seconds on a CPU of all threads of a process.
inline double run_seconds(pid_t pid)
{
  double seconds = schedstat_seconds(pid, 0);
  return seconds < 0 ? cpu_seconds(pid) : seconds;
}

// Seconds the threads of a process were ready to run but waited for a CPU
// (a busy machine), 0 when unknown.
inline double wait_seconds(pid_t pid)
{
  double seconds = schedstat_seconds(pid, 1);
  return seconds < 0 ? 0 : seconds;
}

inline long resident_bytes(pid_t pid)
{
  long pages = 0, resident = 0;
  if (sscanf(proc_text(pid, "statm").c_str(), "%ld %ld", &pages, &resident) != 2)
    return 0;
  return resident * sysconf(_SC_PAGESIZE);
}

inline bool write_file(const std::string &path, const std::string &text)
{
  FILE *f = fopen(path.c_str(), "w");
  if (!f)
    return false;
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  return fclose(f) == 0 && ok;
}

// Starts the test world on a free port with the scenario text and writes the
// client's settings under home to log in to it; the port, or 0 on failure.
inline int start_world(child_process::process *world, const std::string &dir, const std::string &home,
                       const std::string &scenario_text)
{
  std::string config = home + "/.Vandrel";
  mkdir(home.c_str(), 0700);
  mkdir(config.c_str(), 0700);
  std::string scenario = dir + "/e2e.scenario", ca = config + "/world-ca.pem";
  write_file(scenario, scenario_text);
  if (!child_process::start(world, {build_dir() + "/tools/testworld/testworld", "--port", "0", "--ca-out", ca,
                                    "--scenario", scenario},
                            {}) ||
      !world->wait_for_text("port ", 30)) {
    fprintf(stderr, "testworld did not start\n");
    return 0;
  }
  world->wait_for_text("\n", 5);
  size_t at = world->seen.find("port ");
  int port = atoi(world->seen.c_str() + at + 5);
  write_file(config + "/server.cfg", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<server_config>\n"
                                     "  <game_host>localhost</game_host>\n  <game_port>" +
                                         std::to_string(port) +
                                         "</game_port>\n  <tls_verify>1</tls_verify>\n  <tls_ca_file>" + ca +
                                         "</tls_ca_file>\n</server_config>\n");
  chmod((config + "/server.cfg").c_str(), 0600);
  return port;
}

}  // namespace e2e
