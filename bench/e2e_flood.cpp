// End to end: the real client under the current X display (run it under
// xvfb-run) against tools/testworld over TLS on 127.0.0.1. After the login the
// client idles for a few seconds, then the world floods it with generated
// coloured game text, one packet a line, as fast as the connection takes it,
// and sends a transaction that the client answers only after everything before
// it. Reported for 200,000 and 1,000,000 lines (VANDREL_FLOOD_LINES replaces
// the list): lines per second until the answer, client CPU seconds per million
// lines, resident memory growth per text byte, the idle client's CPU share and,
// when perf can sample the client, the share of its CPU spent painting. The
// world makes the flood's frames before its clock starts: the time measured is
// the client's, not the world's compression.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "e2e_common.h"
#include "net_settings.h"
#include "remote_connection.h"
#include "remote_server_entry.h"
#include "server_main.h"
#include "ssl_startup.h"

namespace {

using child_process::process;
using child_process::start;
using e2e::build_dir;
using e2e::proc_text;
using e2e::resident_bytes;
using e2e::run_seconds;

double number_after(const std::string &text, const std::string &key)
{
  size_t at = text.find(key);
  return at == std::string::npos ? -1 : atof(text.c_str() + at + key.size());
}

// The shares of perf samples of the client under a paint handler of its
// panes, and under any paint event the toolkit sends (the frame's too), in
// percent; -1 when perf gave nothing.
struct paint_shares {
  double panes = -1, all = -1;
};

paint_shares paint_share(const std::string &data)
{
  paint_shares shares;
  std::string command = "perf report -i '" + data + "' --stdio --children --sort symbol -g none 2>/dev/null";
  FILE *p = popen(command.c_str(), "r");
  if (!p)
    return shares;
  char line[4096];
  while (fgets(line, sizeof line, p)) {
    double *share = strstr(line, "tesk_embedded_window::OnPaint") ? &shares.panes
                    : strstr(line, "wxWindow::GTKSendPaintEvents") ? &shares.all
                                                                     : nullptr;
    double children = 0;
    if (share && sscanf(line, " %lf%%", &children) == 1 && children > *share)
      *share = children;
  }
  pclose(p);
  return shares;
}

struct result {
  long lines = 0;
  double seconds = 0, cpu = 0, idle_share = 0;
  paint_shares paint;
  long long text_bytes = 0;
  long growth = 0;
  bool ok = false;
};

result run(long lines, const std::string &dir)
{
  result r;
  r.lines = lines;
  std::string bin = build_dir();
  std::string home = dir + "/home-" + std::to_string(lines);
  const int idle_ms = 4000;
  process world;
  if (!e2e::start_world(&world, dir, home,
                        "pause " + std::to_string(idle_ms) + "\nflood " + std::to_string(lines) +
                            "\ntransaction\nwait quit*\n"))
    return r;
  process client;
  const char *display = getenv("DISPLAY");
  if (!display || !start(&client, {bin + "/vandrel"}, {"HOME=" + home, std::string("DISPLAY=") + display}, false)) {
    fprintf(stderr, "the client did not start (DISPLAY set?)\n");
    return r;
  }
  if (!world.wait_for_text("login _orvex", 60)) {
    fprintf(stderr, "the client did not log in:\n%s\n", world.seen.c_str());
    return r;
  }
  // Idle, connected: between half a second after the login and the flood.
  auto login = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  double idle0 = run_seconds(client.pid);
  auto t_idle0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_until(login + std::chrono::milliseconds(idle_ms - 200));
  double idle1 = run_seconds(client.pid);
  double idle_wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t_idle0).count();
  r.idle_share = (idle1 - idle0) / idle_wall;
  long rss0 = resident_bytes(client.pid);

  process perf;
  std::string perf_data = dir + "/perf-" + std::to_string(lines) + ".data";
  bool sampling = access("/usr/bin/perf", X_OK) == 0 && !getenv("VANDREL_FLOOD_NO_PERF");
  // The release build keeps no frame pointers: call chains come from copies of
  // the stack unwound with the debug information.
  if (sampling)
    sampling = start(&perf, {"/usr/bin/perf", "record", "-q", "-F", "200", "--call-graph", "dwarf,16384", "-o",
                             perf_data, "-p", std::to_string(client.pid)},
                     {}, false);
  if (!world.wait_for_text("transaction answered", 3600)) {
    fprintf(stderr, "no answer to the transaction:\n%s\n", world.seen.c_str());
    return r;
  }
  double cpu1 = run_seconds(client.pid);
  long rss1 = resident_bytes(client.pid);
  if (sampling) {
    kill(perf.pid, SIGINT);
    waitpid(perf.pid, nullptr, 0);
    perf.pid = -1;
    r.paint = paint_share(perf_data);
    // VANDREL_FLOOD_PERF_KEEP=dir keeps the samples there for a closer look.
    const char *keep = getenv("VANDREL_FLOOD_PERF_KEEP");
    std::string kept = keep ? std::string(keep) + "/perf-" + std::to_string(lines) + ".data" : std::string();
    if (!keep || rename(perf_data.c_str(), kept.c_str()) != 0)
      unlink(perf_data.c_str());
  }
  size_t after = world.seen.find(") ", world.seen.find("transaction answered"));
  r.seconds = after == std::string::npos ? -1 : atof(world.seen.c_str() + after + 2);
  r.text_bytes = (long long)number_after(world.seen, "bytes (");
  r.cpu = cpu1 - idle1;
  r.growth = rss1 - rss0;
  r.ok = r.seconds > 0;
  return r;
}

// The plain drain: the same flood over the same TLS and inflate, taken by a
// bare connection of the network library that only counts the packets (no
// parsing, no display). The seconds the world measured until its
// transaction was answered, or -1.
struct drain_entry : tesk_remote_server_entry {
  drain_entry() { password_mode = 1; }
  long packets = 0;
  std::string last_status;
  void connection_status_report(int status, const char *text) override
  {
    last_status = std::to_string(status) + " " + (text ? text : "");
  }
  void process_received_packet(tesk_socket_packet_buffer *) override { packets++; }
  int process_received_transaction(tesk_socket_packet_transaction *) override { return 0; }
};

double drain_seconds(long lines, const std::string &dir)
{
  std::string home = dir + "/drain-" + std::to_string(lines);
  process world;
  int port = e2e::start_world(&world, dir, home,
                              "flood " + std::to_string(lines) + "\ntransaction\nwait quit*\n");
  if (!port)
    return -1;
  tesk_net_settings settings;
  tesk_net_settings_defaults(&settings);
  snprintf(settings.tls_ca_file, sizeof settings.tls_ca_file, "%s", (home + "/.Vandrel/world-ca.pem").c_str());
  settings.tls_verify = 1;
  tesk_net_settings_set(&settings);
  tesk_net_settings_apply_tls();
  if (init_ssl() != 1)
    return -1;
  drain_entry entry;
  entry.flags = TESK_ENTRY_OUTGOING;
  entry.set_host_address("127.0.0.1");
  entry.set_tls_name("localhost");
  entry.port = port;
  entry.set_username("_orvex");
  entry.set_password(TESK_DEFAULT_CLIENT_PASSWORD);
  if (entry.start_connection() != 1)
    return -1;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  double seconds = -1;
  for (long i = 0; std::chrono::steady_clock::now() < end; i++) {
    tesk_server_main_loop_iteration();
    if (i % 64 == 0) {
      world.read_some();
      size_t answered = world.seen.find("transaction answered");
      size_t after = answered == std::string::npos ? answered : world.seen.find(") ", answered);
      if (after != std::string::npos) {
        seconds = atof(world.seen.c_str() + after + 2);
        break;
      }
    }
  }
  if (seconds < 0)
    fprintf(stderr, "the plain drain got no answer (%s, last status %s, %ld packets):\n%s\n", entry.status_text(),
            entry.last_status.c_str(), entry.packets, world.seen.c_str());
  // The socket must be gone before its entry: a close may drain for seconds.
  entry.close_connection("done");
  auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (tesk_server_socket::first_socket() && std::chrono::steady_clock::now() < gone) {
    tesk_server_main_loop_iteration();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return seconds;
}

}  // namespace

int main()
{
  std::vector<long> counts = {200000, 1000000};
  if (getenv("VANDREL_FLOOD_LINES")) {
    counts.clear();
    std::string list = getenv("VANDREL_FLOOD_LINES");
    for (size_t at = 0; at < list.size();) {
      counts.push_back(atol(list.c_str() + at));
      size_t comma = list.find(',', at);
      at = comma == std::string::npos ? list.size() : comma + 1;
    }
  }
  char pattern[] = "/tmp/vandrel-flood-XXXXXX";
  const char *base = mkdtemp(pattern);
  if (!base) {
    perror("mkdtemp");
    return 1;
  }
  std::string dir = base;
  std::vector<result> results;
  bool ok = true;
  for (long lines : counts) {
    result r = run(lines, dir);
    if (!r.ok) {
      ok = false;
      continue;
    }
    results.push_back(r);
    printf("%ld lines: %.2f s until the answer, %.0f lines/s; client cpu %.2f s (%.2f s per million lines); "
           "memory +%.1f MB for %.1f MB of text (%.2fx); idle connected %.2f%% of a core",
           lines, r.seconds, lines / r.seconds, r.cpu, r.cpu * 1e6 / lines, r.growth / 1e6, r.text_bytes / 1e6,
           r.text_bytes ? (double)r.growth / (double)r.text_bytes : 0.0, r.idle_share * 100);
    if (getenv("VANDREL_FLOOD_NO_DRAIN") == nullptr) {
      double drain = drain_seconds(lines, dir);
      if (drain > 0)
        printf("; a plain drain of the same wire bytes %.2f s (the client %.2fx that)", drain, r.seconds / drain);
    }
    if (r.paint.panes >= 0 || r.paint.all >= 0)
      printf("; painting %.1f%% of the client's cpu (panes %.1f%%)", std::max(r.paint.all, r.paint.panes),
             r.paint.panes);
    printf("\n");
    fflush(stdout);
  }
  if (results.size() == 2)
    printf("cost of the second run against the first: %.2fx the time, %.2fx the cpu, for %.1fx the lines "
           "(target: at most 5.5x)\n",
           results[1].seconds / results[0].seconds, results[1].cpu / results[0].cpu,
           (double)results[1].lines / (double)results[0].lines);
  std::string cleanup = "rm -rf '" + dir + "'";
  if (system(cleanup.c_str()) != 0) {
  }
  printf("targets: >= 1,000,000 lines/s at 1,000,000 lines on a quiet machine, within 2.5x the plain drain, "
         "<= 1.0 s of client cpu per million lines, memory <= 2.5x the text, idle <= 0.3%% of a core\n");
  return ok ? 0 : 1;
}
