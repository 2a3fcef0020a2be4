// Benchmarks of the support core: pooled take/give, the pointer hash table,
// the random generator and SHA-256.
#include "bulk_pool.h"
#include "hash_functions.h"
#include "pointer_hash_table.h"
#include "random.h"
#include "sha256.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

// The pool is static, so it lives across every run of this benchmark. Each iteration takes two
// blocks and gives both back, so no block stays out between iterations.
static void BM_PoolTakeGive(benchmark::State &state)
{
  static tesk_bulk_pool pool("class tesk_textctrl_chunk", 32, 262144);
  for (auto _ : state) {
    void *a = pool.take();
    void *b = pool.take();
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    pool.give(a);
    pool.give(b);
  }
}
BENCHMARK(BM_PoolTakeGive);

namespace {
struct entry {
  char name[24];
};
// Entries and lookup keys go through the same string hash, entries by their name and keys as plain
// C strings, so a key lands where the entry with an equal name was added.
unsigned entry_hash(const void *t) { return tesk_string_hash(static_cast<const entry *>(t)->name); }
unsigned key_hash(const void *k) { return tesk_string_hash(static_cast<const char *>(k)); }
int entry_match(const void *t, const void *k)
{
  // Returns 1 only when the stored name and the key are equal strings.
  return __builtin_strcmp(static_cast<const entry *>(t)->name, static_cast<const char *>(k)) == 0;
}
} // namespace

static void BM_HashTableAddFind(benchmark::State &state)
{
  int n = static_cast<int>(state.range(0));
  std::vector<entry> entries(n);
  // With n = 100000 the longest name is "sounds/99999.ogg", 16 characters, which fits the 24-byte
  // field with its terminator.
  for (int i = 0; i < n; i++)
    snprintf(entries[i].name, sizeof entries[i].name, "sounds/%d.ogg", i);
  for (auto _ : state) {
    // A fresh table each iteration, so the timing includes building it up from empty. It stores
    // pointers into entries, which outlives it.
    tesk_void_pointer_hash_table table(entry_hash, key_hash, entry_match);
    for (auto &e : entries)
      table.add(&e);
    for (auto &e : entries)
      benchmark::DoNotOptimize(table.find(e.name));
  }
  // One item per name, which covers both its add and its find.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HashTableAddFind)->Arg(1000)->Arg(100000);

static void BM_RandomNumber(benchmark::State &state)
{
  tesk_random r;
  r.seed(1);
  for (auto _ : state)
    benchmark::DoNotOptimize(r.number(100));
}
BENCHMARK(BM_RandomNumber);

static void BM_GlobalRandom(benchmark::State &state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(tesk_random_u32());
}
// Runs once on one thread, then with three threads calling the generator at once.
BENCHMARK(BM_GlobalRandom)->Threads(1)->Threads(3);

static void BM_Sha256(benchmark::State &state)
{
  std::string data(static_cast<size_t>(state.range(0)), 'x');
  uint8_t digest[32];
  for (auto _ : state) {
    // A fresh context each iteration, so each digest covers the data exactly once.
    tesk_sha256_context ctx;
    tesk_sha256_init(&ctx);
    tesk_sha256_update(&ctx, data.data(), static_cast<uint32_t>(data.size()));
    tesk_sha256_final(&ctx, digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Sha256)->Arg(64)->Arg(65536);

BENCHMARK_MAIN();
