// Throughput of the incoming text-stream parser: plain game text (handed on
// in runs of up to 2560 bytes), text with colour codes and doubled
// semicolons, and a stream dense with tagged blocks, each in 4 KB pieces
// into a sink that only counts.
#include <benchmark/benchmark.h>

#include "process_values.h"
#include "text_stream.h"

#include <string>

namespace {

struct counting_sink : tesk_rx_sink {
  long long bytes = 0, tags = 0;
  void rx_begin() override {}
  void rx_end() override {}
  void route_text(const char *, int length) override { bytes += length; }
  void bell() override {}
  void echo_off() override {}
  void echo_on() override {}
  void tagged_data(const char *, const char *, int length) override
  {
    tags++;
    bytes += length;
  }
};

std::string make_stream(int kind)
{
  std::string s;
  while (s.size() < (1u << 20)) {
    if (kind == 0)
      s += "The cave opens into a wide hall lit by torches along the walls.\n";
    else if (kind == 1)
      s += "\x1b[1m\x1b[33mA goblin\x1b[0m hits you;; you \x1b[31mbleed\x1b[0m.\n";
    else
      s += ";shp;95 100 40 50 80 90;ehp;;sdirs;on BC;edirs;You walk north.\n";
  }
  return s;
}

void BM_TextStream(benchmark::State &state)
{
  tesk_debug_level = 0;
  std::string stream = make_stream((int)state.range(0));
  static tesk_rx_storage st;
  counting_sink sink;
  for (auto _ : state) {
    for (size_t at = 0; at < stream.size(); at += 4096) {
      size_t n = stream.size() - at < 4096 ? stream.size() - at : 4096;
      tesk_rx_parse(st, stream.data() + at, (int)n, sink);
    }
    benchmark::DoNotOptimize(sink.bytes);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)stream.size());
}
BENCHMARK(BM_TextStream)->Arg(0)->Arg(1)->Arg(2);

} // namespace

BENCHMARK_MAIN();
