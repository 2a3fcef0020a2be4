// Speed and memory of the text panes, headless: coloured game text through the
// ANSI parser, render list and text store (append + wrap at 1000 px) against a
// plain memchr split of the same bytes into lines; a re-wrap of a 1,000,000-
// line scrollback; resident bytes per stored line against the text's bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "ansi_display_state.h"
#include "bitmap.h"
#include "bitmap_font.h"
#include "bitmap_log.h"
#include "resident_bytes.h"
#include "textctrl_store.h"
#include "../tools/testworld/scenario.cpp"

namespace {

void quiet(int, const char *) {}

// A fixed-pitch font of 8-pixel glyphs, as the main text font usually is.
tesk_bitmap_font *bench_font()
{
  static tesk_bitmap_font *font = nullptr;
  if (!font) {
    font = new tesk_bitmap_font();
    for (int c = 32; c <= 126; c++) {
      tesk_bitmap *glyph = new tesk_bitmap(8, 14);
      glyph->Clear(tesk_color::white);
      font->set_glyph(c, glyph);
    }
  }
  return font;
}

// Realistic game text, the same as the test world's flood: lines of about 80
// columns ending in CR LF, a colour change (sometimes with bright) every two
// to four words.
std::string game_text(size_t bytes, size_t *lines_out, size_t max_lines = (size_t)-1)
{
  std::string out;
  out.reserve(bytes < ((size_t)1 << 31) ? bytes + 200 : max_lines * 100);
  size_t lines = 0;
  while (out.size() < bytes && lines < max_lines)
    out += scenario_flood_line((long)lines++);
  *lines_out = lines;
  return out;
}

double seconds_since(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// CPU time of this thread: the machine may be shared, so both are reported.
double cpu_seconds()
{
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

void feed(tesk_ansi_display_state &display, const std::string &text)
{
  const size_t packet = 4096;
  for (size_t at = 0; at < text.size(); at += packet) {
    size_t n = text.size() - at < packet ? text.size() - at : packet;
    display.display_socket_data(text.data() + at, (int)n);
  }
}

size_t memchr_lines(const std::string &text)
{
  size_t lines = 0;
  const char *p = text.data();
  const char *end = p + text.size();
  while (p < end) {
    const char *nl = static_cast<const char *>(memchr(p, '\n', (size_t)(end - p)));
    if (!nl)
      break;
    lines++;
    p = nl + 1;
  }
  return lines;
}

// Google Benchmark: one 80-column coloured line through the whole path.
void BM_AnsiLine(benchmark::State &state)
{
  size_t lines = 0;
  std::string text = game_text(1 << 20, &lines);
  tesk_textctrl_store store;
  store.set_font(bench_font());
  store.resize(1000, 700);
  tesk_ansi_display_state display(&store);
  size_t at = 0;
  for (auto _ : state) {
    const char *nl = static_cast<const char *>(memchr(text.data() + at, '\n', text.size() - at));
    size_t n = (size_t)(nl - (text.data() + at)) + 1;
    display.display_socket_data(text.data() + at, (int)n);
    at += n;
    if (at + 200 >= text.size()) {
      at = 0;
      state.PauseTiming();
      display.clear();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnsiLine);

}  // namespace

// Forks: returns true in the child, which must _exit; in the parent waits
// for the child and stores whether it succeeded.
bool run_in_child(int *child_ok)
{
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0)
    return true;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    *child_ok = 0;
  return false;
}

int main(int argc, char **argv)
{
  tesk_set_draw_log_sink(quiet);
  benchmark::Initialize(&argc, argv);

  size_t mb = 100;
  const char *only = getenv("VANDREL_BENCH_ONLY");  // "memory" or "throughput"
  if (getenv("VANDREL_BENCH_MB"))
    mb = (size_t)atoi(getenv("VANDREL_BENCH_MB"));
  bool ok = true;

  // Memory first, in a quiet heap: 1,000,000 lines into a text store, fed
  // through the parser (text control and render list) ...
  // Each memory measurement runs in a child process of its own, started
  // before anything else has grown the heap, so that resident-size deltas
  // count only what that scrollback holds.
  int child_ok = 1;
  if ((!only || !strcmp(only, "memory")) && run_in_child(&child_ok)) {
    size_t lines = 0;
    std::string text = game_text((size_t)-1, &lines, 1000000);
    long before = resident_bytes();
    tesk_textctrl_store *store = new tesk_textctrl_store;
    store->set_font(bench_font());
    store->resize(1000, 700);
    tesk_ansi_display_state *display = new tesk_ansi_display_state(store);
    feed(*display, text);
    long after = resident_bytes();
    printf("scrollback: %zu lines, %d laid out, %.1f MB of input\n", lines, store->current_line(),
           text.size() / 1e6);
    printf("memory, text store + render list: %.1f bytes per line, %.2fx the input bytes\n",
           (double)(after - before) / (double)lines, (double)(after - before) / (double)text.size());
    // ... and the re-wrap of that scrollback at a new width.
    auto t0 = std::chrono::steady_clock::now();
    double c0 = cpu_seconds();
    store->resize(500, 700);
    double narrow = seconds_since(t0), narrow_cpu = cpu_seconds() - c0;
    int narrow_lines = store->current_line();
    t0 = std::chrono::steady_clock::now();
    c0 = cpu_seconds();
    store->resize(1000, 700);
    double wide = seconds_since(t0), wide_cpu = cpu_seconds() - c0;
    t0 = std::chrono::steady_clock::now();
    c0 = cpu_seconds();
    store->resize(500, 700);
    double again = seconds_since(t0), again_cpu = cpu_seconds() - c0;
    printf("re-wrap to 500 px (%d lines): %.0f ms (cpu %.0f ms); back to 1000 px: %.0f ms (cpu %.0f ms); "
           "to 500 px again: %.0f ms (cpu %.0f ms) (target < 250 ms)\n",
           narrow_lines, narrow * 1e3, narrow_cpu * 1e3, wide * 1e3, wide_cpu * 1e3, again * 1e3, again_cpu * 1e3);
    ok = ok && narrow_cpu < 0.25 && again_cpu < 0.25 && wide_cpu < 0.25;
    delete display;
    delete store;
    fflush(stdout);
    _exit(ok ? 0 : 1);
  }
  ok = ok && child_ok;
  if ((!only || !strcmp(only, "store")) && run_in_child(&child_ok)) {
    // The text store alone: one append per coloured run, as the parser makes.
    size_t lines = 0;
    std::string text = game_text((size_t)-1, &lines, 1000000);
    long before = resident_bytes();
    tesk_textctrl_store *store = new tesk_textctrl_store;
    store->set_font(bench_font());
    store->resize(1000, 700);
    size_t stored = 0;
    const char *p = text.c_str();
    std::string run;
    while (*p) {
      if (*p == 0x1b) {
        if (!run.empty()) {
          store->append_text(run.c_str());
          stored += run.size();
          run.clear();
        }
        while (*p && *p != 'm')
          p++;
        if (*p)
          p++;
        continue;
      }
      if (*p != '\r')
        run += *p;
      if (*p == '\n') {
        store->append_text(run.c_str());
        stored += run.size();
        run.clear();
      }
      p++;
    }
    long after = resident_bytes();
    printf("memory, text store alone: %.1f bytes per line for %.1f text bytes per line: %.2fx the text\n",
           (double)(after - before) / (double)lines, (double)stored / (double)lines,
           (double)(after - before) / (double)stored);
    delete store;
    fflush(stdout);
    _exit(0);
  }

  benchmark::RunSpecifiedBenchmarks();

  // Throughput over mb megabytes.
  if (!only || !strcmp(only, "throughput")) {
    size_t lines = 0;
    std::string text = game_text(mb * 1000000, &lines);
    double b0 = cpu_seconds();
    size_t split = memchr_lines(text);
    double base = cpu_seconds() - b0;
    benchmark::DoNotOptimize(split);
    tesk_textctrl_store *store = new tesk_textctrl_store;
    store->set_font(bench_font());
    store->resize(1000, 700);
    tesk_ansi_display_state *display = new tesk_ansi_display_state(store);
    auto t0 = std::chrono::steady_clock::now();
    double c0 = cpu_seconds();
    feed(*display, text);
    double wall = seconds_since(t0);
    double full = cpu_seconds() - c0;
    printf("throughput: %zu lines (%.0f MB) in %.3f s cpu (%.3f s wall): %.0f lines/s, %.1f MB/s "
           "(target 1,000,000 lines/s)\n",
           lines, text.size() / 1e6, full, wall, lines / full, text.size() / 1e6 / full);
    printf("memchr split of the same bytes: %.4f s, %.0f lines/s; the display path takes %.1fx as long\n", base,
           split / base, full / base);
    // Again into the same display after a clear. The store gives its large
    // arrays back at a clear, so these pages are new too; the system has
    // them at hand now, which the first feed did not.
    display->clear();
    c0 = cpu_seconds();
    feed(*display, text);
    double warm = cpu_seconds() - c0;
    printf("throughput again after a clear: %.3f s cpu: %.0f lines/s, %.1f MB/s\n", warm,
           lines / warm, text.size() / 1e6 / warm);
    ok = ok && lines / full >= 1000000.0;
    delete display;
    delete store;
  }
  printf("%s\n", ok ? "targets met" : "targets NOT met");
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
