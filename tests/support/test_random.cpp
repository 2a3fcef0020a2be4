// Random generator: sequences pinned after each seeding, rewind, bounds of
// number/range/dice, string alphabets and the thread-safe global instance.
#include "random.h"
#include "fixed_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <thread>
#include <vector>

// Collects the next n outputs of r in order.
static std::vector<uint32_t> outputs(tesk_random &r, int n)
{
  std::vector<uint32_t> v;
  for (int i = 0; i < n; i++)
    v.push_back(r.next());
  return v;
}

TEST(Random, SequencesPinnedAfterSeeding)
{
  tesk_random r;
  r.seed_default();
  std::vector<uint32_t> first = outputs(r, 10);
  // The first output after default seeding is this product plus offset, reduced to 32 bits by the
  // cast.
  EXPECT_EQ(first[0], static_cast<uint32_t>(123456789ull * 809430660ull + 362436ull));
  EXPECT_EQ(first, (std::vector<uint32_t>{3206204568u, 4161915722u, 2486896948u, 4201678858u, 1546165613u,
                                          2420294731u, 569842678u, 608736427u, 2395396475u, 3021709071u}));
  r.seed(42);
  EXPECT_EQ(outputs(r, 4), (std::vector<uint32_t>{8593038u, 2411340753u, 3367827164u, 3458914715u}));
  // A seed made of several words, one of them negative, gives its own fixed sequence.
  r.seed(1, -2, 3);
  EXPECT_EQ(outputs(r, 4), (std::vector<uint32_t>{1010826920u, 1066593365u, 2693578749u, 2694052045u}));
  // A new generator starts on the default seed, so its first output equals first[0].
  tesk_random fresh; // starts on the default seed
  EXPECT_EQ(fresh.next(), first[0]);
  // This seeding shares the default's first output but differs from the second output on.
  r.seed_default_69069();
  EXPECT_EQ(outputs(r, 4), (std::vector<uint32_t>{3206204568u, 3917071026u, 1524314850u, 749932902u}));
  EXPECT_EQ(r.next_u32(), r.words[4]);
}

TEST(Random, RewindRepeatsFromLastSeed)
{
  tesk_random r;
  r.seed(7, 9);
  std::vector<uint32_t> first = outputs(r, 37);
  // rewind returns to the last saved seed, so the same 37 outputs repeat.
  r.rewind();
  EXPECT_EQ(outputs(r, 37), first);
  r.rewind();
  // mix_quick changes the state but not the saved seed, so the output differs until the next
  // rewind.
  r.mix_quick(5); // changes the state, not the saved seed
  EXPECT_NE(outputs(r, 37), first);
  r.rewind();
  EXPECT_EQ(outputs(r, 37), first);

  // seed_system keeps the default seed as the saved one.
  tesk_random d;
  d.seed_default();
  std::vector<uint32_t> defaults = outputs(d, 5);
  // seed_system saves the default seed, so a rewind after it replays the default sequence.
  r.seed_system();
  r.rewind();
  EXPECT_EQ(outputs(r, 5), defaults);
}

TEST(Random, NumberRangeDiceBounds)
{
  tesk_random r;
  r.seed(3);
  for (int i = 0; i < 2000; i++) {
    // number(n) gives 1 to n, and range accepts its bounds in either order.
    EXPECT_EQ(r.number(1), 1);
    int n = r.number(6);
    EXPECT_TRUE(n >= 1 && n <= 6) << n;
    n = r.number(10000);
    EXPECT_TRUE(n >= 1 && n <= 10000) << n;
    n = r.number(10001);
    EXPECT_TRUE(n >= 1 && n <= 10001) << n;
    n = r.number(INT_MAX);
    EXPECT_TRUE(n >= 1) << n;
    n = r.range(5, 3);
    EXPECT_TRUE(n >= 3 && n <= 5) << n;
    n = r.range(-10, -10);
    EXPECT_EQ(n, -10);
    n = r.dice(2, 6);
    EXPECT_TRUE(n >= 2 && n <= 12) << n;
  }
  // A dice count outside 1 to 500 gives 0.
  EXPECT_EQ(r.dice(0, 6), 0);
  EXPECT_EQ(r.dice(501, 6), 0);
  EXPECT_EQ(r.dice(-1, 6), 0);
}

TEST(Random, NumberUsesOneStepUpTo10000AndTwoAbove)
{
  tesk_random a, b;
  a.seed(11);
  b.seed(11);
  a.number(10000);
  b.next();
  // number(10000) uses one step, so a and b stay in step after b calls next once. number(10001)
  // uses two steps.
  EXPECT_EQ(a.next(), b.next());
  a.number(10001);
  b.next();
  b.next();
  EXPECT_EQ(a.next(), b.next());
  // The 16-bit path is (n * h) / 65536 + 1 with h the top half of the step.
  a.seed(11);
  b.seed(11);
  uint32_t h = b.next() >> 16;
  // For example, h = 65535 gives 9999*65535/65536 = 9998, plus 1 is 9999, and h = 0 gives 1.
  EXPECT_EQ(a.number(9999), static_cast<int>(9999u * h / 65536u + 1));
}

TEST(Random, ExtremeArgumentsStayInRange)
{
  tesk_random r;
  r.seed(5);
  for (int i = 0; i < 1000; i++) {
    int n = r.range(INT_MIN, INT_MAX);
    (void)n; // any int is valid; the point is no overflow (checked under UBSan)
    n = r.range(INT_MAX, INT_MAX - 1);
    EXPECT_TRUE(n == INT_MAX || n == INT_MAX - 1);
    n = r.range(INT_MIN, INT_MIN + 2);
    EXPECT_TRUE(n >= INT_MIN && n <= INT_MIN + 2);
    // Zero and negative n give results no greater than 1; number(0) is exactly 1.
    n = r.number(INT_MIN); // non-positive n gives results around 1
    EXPECT_LE(n, 1);
    EXPECT_EQ(r.number(0), 1);
    n = r.dice(500, INT_MAX);
    EXPECT_GE(n, 500);
  }
  // Sum saturates instead of wrapping.
  r.seed(1);
  // 500 dice of INT_MAX sides would overflow an int, yet the sum stays positive.
  EXPECT_EQ(r.dice(500, INT_MAX) > 0, true);
}

TEST(Random, NextDoubleInUnitInterval)
{
  tesk_random r;
  r.seed(2);
  for (int i = 0; i < 10000; i++) {
    double d = r.next_double();
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 1.0);
  }
}

// Checks that the length is exactly n and that every character comes from the alphabet.
static void expect_alphabet(const tesk_fixed_string &s, const char *alphabet, int n)
{
  EXPECT_EQ(s.length(), n);
  for (int i = 0; i < s.length(); i++)
    EXPECT_NE(strchr(alphabet, s.text()[i]), nullptr) << s.text()[i];
}

TEST(Random, StringAlphabets)
{
  tesk_fixed_string s;
  tesk_random r;
  r.seed(9);
  // 4000 draws from 32 symbols reach both ends of the alphabet, '0' and 'v'.
  r.base32_string(&s, 4000);
  expect_alphabet(s, "0123456789abcdefghijklmnopqrstuv", 4000);
  EXPECT_NE(strchr(s.text(), 'v'), nullptr);
  EXPECT_NE(strchr(s.text(), '0'), nullptr);

  s.clear();
  tesk_random_alnum_string(&s, 5000);
  // The listed alphabet leaves out h, j and s, so any of those in the output fails the test.
  expect_alphabet(s, "0123456789abcdefgiklmnopqrtuvwxyz", 5000);
  EXPECT_NE(strchr(s.text(), 'z'), nullptr);

  s.clear();
  tesk_random_hex_string(&s, 3000);
  expect_alphabet(s, "0123456789abcdef", 3000);

  s.clear();
  tesk_random_base64_string(&s, 5000);
  expect_alphabet(s, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", 5000);
  EXPECT_NE(strchr(s.text(), '/'), nullptr);

  s.clear();
  tesk_random_base32_string(&s, 10);
  expect_alphabet(s, "0123456789abcdefghijklmnopqrstuv", 10);
  // Bounded by the string's capacity.
  tesk_random_hex_string(&s, 7000);
  EXPECT_EQ(s.length(), tesk_fixed_string::max_chars);
  // A null target does nothing and does not crash.
  tesk_random_alnum_string(nullptr, 3);
}

TEST(Random, GlobalInstanceSeedsAndSerialises)
{
  tesk_random_seed_default_global();
  tesk_random d;
  d.seed_default();
  // Reseeding the global instance makes its next draw equal to a local default generator's first
  // output.
  EXPECT_EQ(tesk_random_u32(), d.next());
  // Many threads draw at once; every draw is one whole step, so the union
  // of their outputs is exactly the next 4*2500 outputs of the sequence.
  tesk_random_seed_default_global();
  d.seed_default();
  std::vector<std::vector<uint32_t>> got(4);
  std::vector<std::thread> threads;
  // Four threads draw 2500 each at once. Sorting both lists shows that no step was lost, repeated
  // or mixed across draws.
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&got, t] {
      for (int i = 0; i < 2500; i++)
        got[t].push_back(tesk_random_u32());
    });
  for (auto &th : threads)
    th.join();
  std::vector<uint32_t> all, expect = outputs(d, 10000);
  for (auto &g : got)
    all.insert(all.end(), g.begin(), g.end());
  std::sort(all.begin(), all.end());
  std::sort(expect.begin(), expect.end());
  EXPECT_EQ(all, expect);
  // The global wrappers keep the same bounds as the member functions, including range with its
  // bounds reversed.
  int n = tesk_random_number(6);
  EXPECT_TRUE(n >= 1 && n <= 6);
  n = tesk_random_range(10, 1);
  EXPECT_TRUE(n >= 1 && n <= 10);
  n = tesk_random_dice(3, 4);
  EXPECT_TRUE(n >= 3 && n <= 12);
  double x = tesk_random_double();
  EXPECT_TRUE(x >= 0 && x < 1);
}
