// Speed of the automap: one full picture rebuild of a busy map at the default
// cell size (9) and at the largest menu preset (13), and one animation step
// with the view composed (compass shown), in microseconds. A step must fit
// well inside the 20 ms tick; the program fails when steps take 2 ms or more
// on average at the default size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "../tests/display/automap_test_support.h"
#include "automap_renderer.h"

namespace {

// Every room present, on roads, with walls, doors and diagonal passages.
std::string busy_update(char scroll)
{
  std::string out(1, scroll);
  for (int k = 0; k < 12; k++)
    out += std::string(11, (char)(64 + k % 5)) + "\n";
  for (int k = 0; k < 11; k++)
    out += std::string(12, (char)(64 + (k + 2) % 5)) + "\n";
  for (int half = 0; half < 2; half++)
    for (int k = 0; k < 12; k++)
      out += std::string(12, (char)(64 + (k + half) % 4)) + "\n";
  int n = 0;
  for (int k = 0; k < 11; k++) {
    for (int j = 0; j < 11; j++, n++) {
      out += (char)(65 + n % 34);
      out += (char)(64 + (n % 3 ? 2 : 4) + (n % 5 == 0 ? 1 : 0) + (n % 7 == 0 ? 8 : 0));
      out += (char)(65 + n % 60);
      out += '@';
    }
    out += "\n";
  }
  return out;
}

recording_host host;

void rebuild(benchmark::State &state, int size)
{
  tesk_automap_renderer r(&host, &host, size);
  std::string text = busy_update('I');
  r.display_socket_data(text.data(), (int)text.size());
  for (auto _ : state) {
    r.rebuild_picture();
    benchmark::DoNotOptimize(r.picture->GetData());
  }
}

void BM_AutomapRebuildDefault(benchmark::State &state) { rebuild(state, 9); }
void BM_AutomapRebuildLargestPreset(benchmark::State &state) { rebuild(state, 13); }

// One tick of a running slide: the step and the composed view.
double step_with_render(benchmark::State *state, int size, int rounds)
{
  tesk_automap_renderer r(&host, &host, size);
  std::string text = busy_update('F');
  tesk_bitmap view(r.view_size(), r.view_size());
  r.mouse_inside = 1;
  r.exits = 0x155;
  double total = 0;
  int count = 0;
  auto one = [&] {
    if (!r.is_animating()) {
      r.dx = r.dy = 1000 * size;  // a long slide over the busy map
      r.active = 1;
    }
    auto t0 = std::chrono::steady_clock::now();
    r.animation_step();
    r.compose(&view, nullptr);
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    total += us;
    count++;
  };
  r.display_socket_data(text.data(), (int)text.size());
  if (state)
    for (auto _ : *state)
      one();
  else
    for (int i = 0; i < rounds; i++)
      one();
  return count ? total / count : 0;
}

void BM_AutomapStepDefault(benchmark::State &state) { step_with_render(&state, 9, 0); }
void BM_AutomapStepLargestPreset(benchmark::State &state) { step_with_render(&state, 13, 0); }

}  // namespace

BENCHMARK(BM_AutomapRebuildDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutomapRebuildLargestPreset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutomapStepDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutomapStepLargestPreset)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The mean of many ticks at the default size, against the 2 ms target.
  double mean = step_with_render(nullptr, 9, 2000);
  printf("automap step with render at cell size 9: %.1f us per tick over 2000 ticks (target < 2000 us)\n", mean);
  return mean < 2000 ? 0 : 1;
}
