// Benchmarks of a suppressed library log line: the guarded call, which tests
// the level first, against formatting into a buffer before the call.
#include "library_log.h"
#include "test_hooks.h"

#include <benchmark/benchmark.h>

#include <cstdio>

static void BM_SuppressedLogGuarded(benchmark::State &state)
{
  test_log_suppressed_bits = 256;
  int n = 0;
  for (auto _ : state) {
    TESK_LOG(256, 51, "Error in tesk_socket_buffer::try_write(), write failed with error code %d, peer '%s'.", n++,
             "127.0.0.1");
    benchmark::ClobberMemory();
  }
  test_log_suppressed_bits = 0;
}
BENCHMARK(BM_SuppressedLogGuarded);

static void BM_SuppressedLogPreformatted(benchmark::State &state)
{
  test_log_suppressed_bits = 256;
  int n = 0;
  for (auto _ : state) {
    char text[200];
    snprintf(text, sizeof text, "Error in tesk_socket_buffer::try_write(), write failed with error code %d, peer '%s'.",
             n++, "127.0.0.1");
    benchmark::DoNotOptimize(text);
    if (library_log_wanted(256))
      library_log(text, 256, 51);
  }
  test_log_suppressed_bits = 0;
}
BENCHMARK(BM_SuppressedLogPreformatted);

BENCHMARK_MAIN();
