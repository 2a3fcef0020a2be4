// Cost of the mixer per audio callback: 1024 frames pulled through mix_sample
// with 1, 8 and 32 active stereo playouts, in ns per frame. At 44100 frames a
// second the callback must stay under 5% of one core with 32 sources, i.e.
// under about 1134 ns a frame; the program prints the share and fails above it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "sound_mixer.h"

namespace {

// Ten seconds of loud stereo, so playouts run through many callbacks.
std::vector<int16_t> &sound_data()
{
  static std::vector<int16_t> data;
  if (data.empty())
    for (int i = 0; i < 441000 * 2; i++)
      data.push_back((int16_t)(20000 * sin(i * 0.01)));
  return data;
}

void start_playouts(int count)
{
  std::vector<int16_t> &data = sound_data();
  for (int i = 0; i < count; i++)
    add_sound(new tesk_pcm_stereo_sound(data.data(), (int64_t)data.size() * 2, nullptr));
}

void BM_MixCallback(benchmark::State &state)
{
  int sources = (int)state.range(0);
  tesk_audio_set_enabled_without_stream(1);
  start_playouts(sources);
  int16_t buffer[1024 * 2];
  for (auto _ : state) {
    for (int i = 0; i < 1024; i++)
      mix_sample(&buffer[2 * i], &buffer[2 * i + 1]);
    benchmark::DoNotOptimize(buffer);
    int missing = sources - tesk_sound_active_count();
    if (missing > 0) {
      state.PauseTiming();
      reap_finished_sounds();
      start_playouts(missing);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * 1024);
  state.counters["ns_per_frame"] =
      benchmark::Counter((double)state.iterations() * 1024, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  tesk_audio_set_enabled_without_stream(0);
  reap_finished_sounds();
}
BENCHMARK(BM_MixCallback)->Arg(1)->Arg(8)->Arg(32);

// Callback time per frame with 32 sources, measured directly for the limit.
double measure_32()
{
  tesk_audio_set_enabled_without_stream(1);
  start_playouts(32);
  int16_t buffer[1024 * 2];
  const int callbacks = 400;
  auto begin = std::chrono::steady_clock::now();
  for (int c = 0; c < callbacks; c++)
    for (int i = 0; i < 1024; i++)
      mix_sample(&buffer[2 * i], &buffer[2 * i + 1]);
  auto end = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(buffer);
  tesk_audio_set_enabled_without_stream(0);
  reap_finished_sounds();
  return std::chrono::duration<double, std::nano>(end - begin).count() / (callbacks * 1024.0);
}

}  // namespace

int main(int argc, char **argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  double ns = measure_32();
  double share = ns * 44100 / 1e9 * 100;
  printf("mixer, 32 sources: %.1f ns per frame, %.2f%% of one core at 44100 Hz (limit 5%%)\n", ns, share);
  return share < 5.0 ? 0 : 1;
}
