// End to end: the real client under the current X display (run it under
// xvfb-run) against tools/testworld over TLS on 127.0.0.1. After the login the
// client idles for a few seconds, then the world floods it with generated
// coloured game text, one packet a line, as fast as the connection takes it,
// and sends a transaction that the client answers only after everything before
// it. Reported for 200,000 and 1,000,000 lines (VANDREL_FLOOD_LINES replaces
// the list), each the median (and best) of several runs interleaved with
// plain drains (VANDREL_FLOOD_RUNS, default 3): lines per second until the
// answer, client CPU seconds per million lines, the shares of the wall time
// the client was on a CPU and ready but waiting for one (summed over its
// threads, so above 100% at times; well under 100% together: it slept with
// nothing to do), resident memory growth per text byte, the
// idle client's CPU share, the client's time as a multiple of the drain's
// and, when perf can sample the client (first run only), the share of its CPU
// spent painting. The world makes the flood's frames before its clock starts:
// the time measured is the client's, not the world's compression. Then the
// same for floods sent a frame a line (VANDREL_FLOOD_SINGLE_LINES, default
// 1,000,000; 0 skips them), which cost the client per frame, not per byte.
// Then frames of 65,528 line feeds each (VANDREL_FLOOD_NEWLINE_FRAMES, default
// 2,000; 0 skips them), compressed (about 90 bytes a frame on the wire) and
// then plain, once per run: the longest main-loop gap of each, and the first's
// as a multiple of the second's.
// Last, floods whose lines are diverted to K chat channels (VANDREL_FLOOD_CHANNELS,
// default 4,16; 0 skips them), VANDREL_FLOOD_CHANNEL_LINES lines a channel
// (default 3,500,000, each channel well past what the channel displays keep
// together), one run each, with the player logged in and the channel window
// shown ("(all)" in front, the other channels' tabs beside it): the client's
// CPU per million channel lines, its resident growth at the answer and at its
// highest while the flood ran. Then an open popup that does not wrap and
// hidden channels fed lines that never end: VANDREL_FLOOD_LONGLINE_FRAMES
// compressed frames (default 3,000, about 1 MB on the wire) of one packet of
// 63,000 bytes of coloured words without a line feed each (a line's words
// again and again, some 340 bytes on the wire), appended in turn to
// the popup and diverted to VANDREL_FLOOD_LONGLINE_CHANNELS channels (default
// 20; 0: the popup alone), once per run, the first sampled for the share of
// painting; VANDREL_FLOOD_LONGLINE_FRAMES=0 skips the case. Every flood also gives the longest gap between
// two passes of the client's main loop while it ran, from the client's own
// stall report (VANDREL_STALL_REPORT_MS lowers it to the shortest gaps); the
// gaps that began before the world started sending do not count.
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
#include <utility>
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
using e2e::wait_seconds;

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

// Samples a second: VANDREL_FLOOD_PERF_HZ, else 200 (enough for the painting
// share without slowing the client much).
const char *perf_hz()
{
  const char *hz = getenv("VANDREL_FLOOD_PERF_HZ");
  return hz && atoi(hz) > 0 ? hz : "200";
}

// Gaps of the client's main loop it reports as stalls when they are longer
// than this many milliseconds.
const int gap_report_ms = 5;

// The client's stall reports, each read within a millisecond or so of being
// written: the longest gap that began after the flood started sending (or a
// little before: the idle tick's own gap that the first packets end counts
// for no more than this slack), in seconds.
struct gap_watch {
  double flood_start = -1;  // steady clock seconds when the world began sending, -1 before
  double longest = 0;
  size_t parsed = 0;
  void take(const std::string &seen, double now)
  {
    const std::string key = "Main loop stall detected - ";
    for (;;) {
      size_t at = seen.find(key, parsed), end = at == std::string::npos ? at : seen.find('\n', at);
      if (end == std::string::npos)
        return;
      double gap = atof(seen.c_str() + at + key.size());
      parsed = end + 1;
      if (flood_start >= 0 && now - gap >= flood_start - 0.05 && gap > longest)
        longest = gap;
    }
  }
};

double steady_seconds()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct result {
  long lines = 0;
  double seconds = 0, cpu = 0, waited = 0, idle_share = 0, longest_gap = 0;
  paint_shares paint;
  long long text_bytes = 0;
  double framed = 0;  // wire bytes of the world's frames, when it said
  long growth = 0, peak_growth = 0;
  bool ok = false;
};

// The flood step of lines lines, a frame a line when single, diverted to
// channels chat channels when that is above 0.
std::string flood_step(long lines, bool single, int channels = 0)
{
  return "flood " + std::to_string(lines) + (single ? " single" : "") +
         (channels > 0 ? " channels " + std::to_string(channels) : "") + "\n";
}

// The popup of the longline floods, as the world defines it: 52 by 6, no
// wrapping.
const char *longline_popup = "Score";

// A run of the world's step (a flood of lines lines), the client's home
// named after name. With popup, the world defines the nowrap popup first and
// the benchmark opens it with Control+1 before the idle time.
result run_step(long lines, const std::string &step, const std::string &name, const std::string &dir, bool sample,
                int channels, bool popup = false);

result run(long lines, bool single, const std::string &dir, bool sample, int channels = 0)
{
  return run_step(lines, flood_step(lines, single, channels),
                  std::to_string(lines) + (single ? "-single" : "") +
                      (channels > 0 ? "-channels-" + std::to_string(channels) : ""),
                  dir, sample, channels);
}

// Presses Control+1 in the client's window (the first popup's key) until the
// world hears the popup open: a press before the popup is defined does
// nothing. False when it never opened.
bool open_first_popup(process &client, process &world)
{
  std::string press = "id=$(xdotool search --onlyvisible --pid " + std::to_string(client.pid) +
                      " 2>/dev/null | head -n 1); [ -n \"$id\" ] && xdotool windowfocus --sync \"$id\" key ctrl+1";
  for (int i = 0; i < 30; i++) {
    // A press before the window is found fails; the next try presses again.
    int pressed = system(press.c_str());
    (void)pressed;
    if (world.wait_for_text(std::string("client: ovclwindow open ") + longline_popup, 1))
      return world.seen.find("client: ovclwindow close") == std::string::npos;
  }
  return false;
}

result run_step(long lines, const std::string &step, const std::string &name, const std::string &dir, bool sample,
                int channels, bool popup)
{
  result r;
  r.lines = lines;
  std::string bin = build_dir();
  std::string home = dir + "/home-" + name;
  const int idle_ms = 4000;
  process world;
  // Channel floods go to a logged-in player whose channel window is on; the
  // first channel's packet makes "(all)" and shows it in front.
  std::string login_step = channels > 0 || popup ? "tag login Tester\n" : "";
  if (popup)
    login_step += std::string("tag window_create ") + longline_popup + "\\nScore of Tester\\n52 6\\nscore -popup\\nnowrap\\n\n"
                  "wait ovclwindow open*\n";
  if (!e2e::start_world(&world, dir, home,
                        login_step + "pause " + std::to_string(idle_ms) + "\n" + step + "transaction\nwait quit*\n"))
    return r;
  if (channels > 0) {
    mkdir((home + "/.Vandrel/char_configs").c_str(), 0700);
    e2e::write_file(home + "/.Vandrel/char_configs/Tester.cfg",
                    "<single_config>\n  <name>Tester</name>\n  <channel_window_enable>1</channel_window_enable>\n"
                    "</single_config>\n");
  }
  process client;
  const char *display = getenv("DISPLAY");
  if (!display || !start(&client, {bin + "/vandrel"},
                         {"HOME=" + home, std::string("DISPLAY=") + display,
                          "VANDREL_STALL_REPORT_MS=" + std::to_string(gap_report_ms)})) {
    fprintf(stderr, "the client did not start (DISPLAY set?)\n");
    return r;
  }
  if (!world.wait_for_text("login _orvex", 60)) {
    fprintf(stderr, "the client did not log in:\n%s\n", world.seen.c_str());
    return r;
  }
  if (popup && !open_first_popup(client, world)) {
    fprintf(stderr, "the popup did not open:\n%s\n", world.seen.c_str());
    return r;
  }
  // Idle, connected: between half a second after the login and the flood.
  auto login = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  double idle0 = run_seconds(client.pid);
  auto t_idle0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_until(login + std::chrono::milliseconds(idle_ms - 200));
  double idle1 = run_seconds(client.pid), waited1 = wait_seconds(client.pid);
  double idle_wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t_idle0).count();
  r.idle_share = (idle1 - idle0) / idle_wall;
  long rss0 = resident_bytes(client.pid);

  process perf;
  std::string perf_data = dir + "/perf-" + name + ".data";
  bool sampling = sample && access("/usr/bin/perf", X_OK) == 0 && !getenv("VANDREL_FLOOD_NO_PERF");
  // The release build keeps no frame pointers: call chains come from copies of
  // the stack unwound with the debug information.
  if (sampling)
    sampling = start(&perf, {"/usr/bin/perf", "record", "-q", "-F", perf_hz(), "--call-graph", "dwarf,16384", "-o",
                             perf_data, "-p", std::to_string(client.pid)},
                     {}, false);
  // Watched every millisecond: the client's CPU is read as close after the
  // answer as can be.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3600);
  long peak = rss0;
  gap_watch gaps;
  for (long i = 0;; i++) {
    if (i % 100 == 0)
      peak = std::max(peak, resident_bytes(client.pid));
    world.read_some();
    client.read_some();
    double now = steady_seconds();
    if (gaps.flood_start < 0 && world.seen.find("flood: sending") != std::string::npos)
      gaps.flood_start = now;
    gaps.take(client.seen, now);
    if (world.seen.find("transaction answered") != std::string::npos)
      break;
    if (std::chrono::steady_clock::now() > give_up) {
      fprintf(stderr, "no answer to the transaction:\n%s\n", world.seen.c_str());
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  double cpu1 = run_seconds(client.pid), waited2 = wait_seconds(client.pid);
  long rss1 = resident_bytes(client.pid);
  if (sampling) {
    kill(perf.pid, SIGINT);
    waitpid(perf.pid, nullptr, 0);
    perf.pid = -1;
    r.paint = paint_share(perf_data);
    // VANDREL_FLOOD_PERF_KEEP=dir keeps the samples there for a closer look.
    const char *keep = getenv("VANDREL_FLOOD_PERF_KEEP");
    std::string kept = keep ? std::string(keep) + "/perf-" + name + ".data" : std::string();
    if (!keep || rename(perf_data.c_str(), kept.c_str()) != 0)
      unlink(perf_data.c_str());
  }
  size_t after = world.seen.find(") ", world.seen.find("transaction answered"));
  r.seconds = after == std::string::npos ? -1 : atof(world.seen.c_str() + after + 2);
  r.text_bytes = (long long)number_after(world.seen, "bytes (");
  for (size_t at = world.seen.find("threads, "); at != std::string::npos; at = world.seen.find("threads, ", at + 1))
    r.framed += atof(world.seen.c_str() + at + 9);
  r.cpu = cpu1 - idle1;
  r.waited = waited2 - waited1;
  r.growth = rss1 - rss0;
  r.peak_growth = std::max(peak, rss1) - rss0;
  // The pass that answered the transaction ends the last gap of the flood.
  client.read_some();
  gaps.take(client.seen, steady_seconds());
  r.longest_gap = gaps.longest;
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

double drain_seconds(long lines, bool single, const std::string &dir)
{
  std::string home = dir + "/drain-" + std::to_string(lines) + (single ? "-single" : "");
  process world;
  int port = e2e::start_world(&world, dir, home, flood_step(lines, single) + "transaction\nwait quit*\n");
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
  // The connect deadline counts from the loop's time, which an iteration
  // takes: the last one ran with the previous drain, seconds ago.
  tesk_server_main_loop_iteration();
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

double median(std::vector<double> v)
{
  if (v.empty())
    return -1;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The runs of one line count: the client's and, interleaved with them, the
// plain drain's, so that a busy spell of the shared machine falls on both.
struct series {
  long lines = 0;
  bool single = false;
  std::vector<result> runs;
  std::vector<double> drains;
  std::vector<double> of(double (*field)(const result &)) const
  {
    std::vector<double> v;
    for (const result &r : runs)
      v.push_back(field(r));
    return v;
  }
};

double seconds_of(const result &r) { return r.seconds; }
double cpu_of(const result &r) { return r.cpu; }
double memory_of(const result &r) { return r.text_bytes ? (double)r.growth / (double)r.text_bytes : 0.0; }
double idle_of(const result &r) { return r.idle_share; }
double busy_of(const result &r) { return r.cpu / r.seconds; }
double waited_of(const result &r) { return r.waited / r.seconds; }
double gap_of(const result &r) { return r.longest_gap; }

std::vector<long> numbers_from(const char *name, std::vector<long> fallback)
{
  const char *text = getenv(name);
  if (!text)
    return fallback;
  std::vector<long> numbers;
  std::string list = text;
  for (size_t at = 0; at < list.size();) {
    numbers.push_back(atol(list.c_str() + at));
    size_t comma = list.find(',', at);
    at = comma == std::string::npos ? list.size() : comma + 1;
  }
  return numbers;
}

void report(const series &s)
{
  std::vector<double> seconds = s.of(seconds_of), cpu = s.of(cpu_of);
  double t = median(seconds), c = median(cpu), drain = median(s.drains);
  double best_t = *std::min_element(seconds.begin(), seconds.end());
  double best_c = *std::min_element(cpu.begin(), cpu.end());
  const result &any = s.runs.front();
  printf("%ld lines%s, median of %zu runs (best): %.0f lines/s (%.0f); client cpu %.2f s per million lines (%.2f); "
         "on a CPU %.0f%% of the wall time, waiting for one %.0f%%; memory %.2fx the %.1f MB of text; "
         "idle connected %.2f%% of a core",
         s.lines, s.single ? " a frame a line" : "", s.runs.size(), s.lines / t, s.lines / best_t, c * 1e6 / s.lines, best_c * 1e6 / s.lines,
         median(s.of(busy_of)) * 100, median(s.of(waited_of)) * 100, median(s.of(memory_of)), any.text_bytes / 1e6, median(s.of(idle_of)) * 100);
  if (drain > 0)
    printf("; plain drain %.2f s, the client %.2fx that (best %.2fx)", drain, t / drain,
           best_t / *std::min_element(s.drains.begin(), s.drains.end()));
  if (any.paint.panes >= 0 || any.paint.all >= 0)
    printf("; painting %.1f%% of the client's cpu (panes %.1f%%, first run)", std::max(any.paint.all, any.paint.panes),
           any.paint.panes);
  std::vector<double> gaps = s.of(gap_of);
  printf("; longest main-loop gap %.0f ms (the longest run's; median of the runs %.0f ms)\n",
         *std::max_element(gaps.begin(), gaps.end()) * 1000, median(gaps) * 1000);
  for (size_t i = 0; i < s.runs.size(); i++)
    printf("  run %zu: %.3f s, cpu %.3f s, waiting for a cpu %.3f s, longest main-loop gap %.0f ms%s\n", i + 1,
           s.runs[i].seconds, s.runs[i].cpu, s.runs[i].waited, s.runs[i].longest_gap * 1000,
           i < s.drains.size() ? (", drain " + std::to_string(s.drains[i]) + " s").c_str() : "");
  fflush(stdout);
}

}  // namespace

// VANDREL_FLOOD_LINES: the line counts (default 200000,1000000; 0 skips them);
// VANDREL_FLOOD_RUNS: runs of each (default 3), reported as median and best.
int main()
{
  std::vector<long> counts = numbers_from("VANDREL_FLOOD_LINES", {200000, 1000000});
  std::vector<long> single_counts = numbers_from("VANDREL_FLOOD_SINGLE_LINES", {1000000});
  long runs = numbers_from("VANDREL_FLOOD_RUNS", {3}).front();
  if (runs < 1)
    runs = 1;
  char pattern[] = "/tmp/vandrel-flood-XXXXXX";
  const char *base = mkdtemp(pattern);
  if (!base) {
    perror("mkdtemp");
    return 1;
  }
  std::string dir = base;
  std::vector<series> done;
  bool ok = true;
  std::vector<std::pair<long, bool>> floods;
  for (long lines : counts)
    if (lines > 0)
      floods.push_back({lines, false});
  for (long lines : single_counts)
    if (lines > 0)
      floods.push_back({lines, true});
  for (const auto &flood : floods) {
    series s;
    s.lines = flood.first;
    s.single = flood.second;
    for (long i = 0; i < runs && ok; i++) {
      // Samples only in the first run: the others run without perf's cost.
      result r = run(s.lines, s.single, dir, i == 0);
      ok = r.ok;
      if (ok)
        s.runs.push_back(r);
      if (ok && getenv("VANDREL_FLOOD_NO_DRAIN") == nullptr) {
        double drain = drain_seconds(s.lines, s.single, dir);
        if (drain > 0)
          s.drains.push_back(drain);
      }
    }
    if (!ok)
      break;
    report(s);
    if (!s.single)
      done.push_back(s);
  }
  // Compressed frames of line feeds against the same frames plain: a few
  // hundred bytes on the wire inflate to a frame full of empty lines, and the
  // main loop must come back as often as for the plain frames.
  long newline_frames = numbers_from("VANDREL_FLOOD_NEWLINE_FRAMES", {2000}).front();
  for (long i = 0; i < runs && ok && newline_frames > 0; i++) {
    double gap[2] = {0, 0};
    for (int plain = 0; plain < 2 && ok; plain++) {
      long lines = newline_frames * 65528;
      std::string step = "newlines " + std::to_string(newline_frames) + (plain ? " plain" : "") + "\n";
      result r = run_step(lines, step, "newlines" + std::string(plain ? "-plain" : ""), dir, false, 0);
      ok = r.ok;
      if (!ok)
        break;
      gap[plain] = r.longest_gap;
      printf("%ld frames of 65528 line feeds, %s: %.2f s, client cpu %.2f s; longest main-loop gap %.0f ms\n",
             newline_frames, plain ? "plain" : "compressed", r.seconds, r.cpu, r.longest_gap * 1000);
    }
    if (ok)
      printf("  compressed against plain, longest gap: %.2fx (target: at most 2x the plain's, plus 500 ms)\n",
             gap[1] > 0 ? gap[0] / gap[1] : 0.0);
    fflush(stdout);
  }
  // Floods into chat channels: what all the text displays keep together.
  long channel_lines = numbers_from("VANDREL_FLOOD_CHANNEL_LINES", {3500000}).front();
  for (long k : numbers_from("VANDREL_FLOOD_CHANNELS", {4, 16})) {
    if (!ok || k <= 0 || k > 64 || channel_lines <= 0)
      continue;
    long lines = k * channel_lines;
    result r = run(lines, false, dir, false, (int)k);
    ok = r.ok;
    if (ok)
      printf("%ld channels, %ld lines (%ld a channel), %.1f MB of text, channel window shown: %.1f s; client cpu %.2f s "
             "per million lines; longest main-loop gap %.0f ms; client resident growth %.0f MB at the answer, %.0f MB "
             "at most\n",
             k, lines, channel_lines, r.text_bytes / 1e6, r.seconds, r.cpu * 1e6 / lines, r.longest_gap * 1000,
             r.growth / 1e6, r.peak_growth / 1e6);
    fflush(stdout);
  }
  // An open popup that does not wrap and hidden channels, every one fed a
  // line that never ends.
  long longline_frames = numbers_from("VANDREL_FLOOD_LONGLINE_FRAMES", {3000}).front();
  long longline_channels = numbers_from("VANDREL_FLOOD_LONGLINE_CHANNELS", {20}).front();
  for (long i = 0; i < runs && ok && longline_frames > 0 && longline_channels >= 0 && longline_channels <= 64; i++) {
    std::string step = "longline " + std::to_string(longline_frames) + " popup " + longline_popup +
                       (longline_channels > 0 ? " channels " + std::to_string(longline_channels) : "") + "\n";
    result r = run_step(longline_frames, step, "longline", dir, i == 0, (int)longline_channels, true);
    ok = r.ok;
    if (ok)
      printf("%ld frames of 63,000 bytes without a line feed (%.1f MB of text, %.2f MB framed), in turn to an open "
             "nowrap popup and %ld hidden channels: %.2f s, client cpu %.2f s; longest main-loop gap %.0f ms",
             longline_frames, r.text_bytes / 1e6, r.framed / 1e6, longline_channels, r.seconds, r.cpu,
             r.longest_gap * 1000);
    // perf's start stalls the client for a tick or so: that run's gap is not
    // the client's own.
    if (ok && (r.paint.panes >= 0 || r.paint.all >= 0))
      printf(" (sampled by perf); painting %.1f%% of the client's cpu (panes %.1f%%)",
             std::max(r.paint.all, r.paint.panes), r.paint.panes);
    if (ok)
      printf("\n");
    fflush(stdout);
  }
  if (done.size() == 2)
    printf("cost of the second count against the first (medians): %.2fx the time, %.2fx the cpu, for %.1fx the lines "
           "(target: linear)\n",
           median(done[1].of(seconds_of)) / median(done[0].of(seconds_of)),
           median(done[1].of(cpu_of)) / median(done[0].of(cpu_of)), (double)done[1].lines / (double)done[0].lines);
  std::string cleanup = "rm -rf '" + dir + "'";
  if (system(cleanup.c_str()) != 0) {
  }
  printf("targets: >= 1,000,000 lines/s at 1,000,000 lines on a quiet machine, within 2.5x the plain drain, "
         "<= 1.0 s of client cpu per million lines, memory <= 2.5x the text, idle <= 0.3%% of a core; a frame a line: "
         "<= 2.5 s of client cpu per million lines; channels: <= 2.5 s of client cpu per million lines, <= 700 MB of "
         "resident growth; every flood: a longest main-loop gap <= 500 ms\n");
  return ok ? 0 : 1;
}
