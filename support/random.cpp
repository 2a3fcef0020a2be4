// The lag-8 multiply-with-carry generator, its seeding, and the global
// instance behind one mutex.
#include "random.h"
#include "base64.h"
#include "fixed_string.h"
#include "time_helpers.h"

#include <climits>
#include <cstdio>
#include <mutex>

// Each next() multiplies a 32-bit word by this and adds a 32-bit carry. Because the multiplier is
// below 2^30, the product plus the carry always fits in 64 bits.
static const uint64_t mwc_multiplier = 809430660u;
static const uint32_t mwc_initial_carry = 362436u;
static const uint32_t seed_start = 123456789u;

// Unsigned arithmetic wraps modulo 2^32, so this is well defined for every x. mix uses it to
// spread one seed value over all eight words.
static inline uint32_t lcg_step(uint32_t x) { return x * 1664525u + 1013904223u; }

// Copies the live state into the saved_* fields, which are the point that rewind returns to.
void tesk_random::save_seed()
{
  for (int i = 0; i < 8; i++)
    saved_words[i] = words[i];
  saved_index = index;
  saved_carry = carry;
}

// Fills the eight words and both the live and saved copies from a fixed chain of lcg_step values.
// Any two generators seeded this way therefore produce the same sequence.
void tesk_random::seed_default()
{
  uint32_t x = seed_start;
  for (int i = 0; i < 8; i++) {
    words[i] = saved_words[i] = x;
    x = lcg_step(x);
  }
  carry = saved_carry = mwc_initial_carry;
  index = 0;
  saved_index = 0;
}

// The same fixed seed as seed_default, but the words come from a different LCG chain, so this
// sequence differs from the default one.
void tesk_random::seed_default_69069()
{
  uint32_t x = seed_start;
  for (int i = 0; i < 8; i++) {
    words[i] = saved_words[i] = x;
    x = x * 69069u + 12345u;
  }
  carry = saved_carry = mwc_initial_carry;
  index = 0;
  saved_index = 0;
}

void tesk_random::seed(int a)
{
  // Each seed overload restarts from the default state, mixes its arguments in order, and saves
  // the result. The same arguments always give the same sequence, and rewind comes back to it.
  seed_default();
  mix(a);
  save_seed();
}

void tesk_random::seed(int a, int b)
{
  seed_default();
  mix(a);
  mix(b);
  save_seed();
}

void tesk_random::seed(int a, int b, int c)
{
  seed_default();
  mix(a);
  mix(b);
  mix(c);
  save_seed();
}

void tesk_random::seed_from_urandom()
{
  // Each of the eight clock bytes is sign-extended through signed char and mixed in separately.
  // For example, the byte 0xFF goes in as -1.
  uint64_t now = static_cast<uint64_t>(tesk_gettimeofday_useconds());
  for (int i = 0; i < 8; i++)
    mix(static_cast<int>(static_cast<signed char>((now >> (8 * i)) & 0xFF)));
  FILE *f = fopen("/dev/urandom", "rb");
  if (!f)
    return;
  unsigned char bytes[32];
  // The device bytes are mixed only when all 32 arrive. On a failed open or a short read, only the
  // clock mixing remains.
  if (fread(bytes, 1, sizeof bytes, f) == sizeof bytes)
    for (unsigned char b : bytes)
      mix(static_cast<int>(static_cast<signed char>(b)));
  fclose(f);
}

void tesk_random::seed_system()
{
  seed_default();
  seed_from_urandom();
}

void tesk_random::rewind()
{
  for (int i = 0; i < 8; i++)
    words[i] = saved_words[i];
  index = saved_index;
  carry = saved_carry;
}

// XORs a chain of eight lcg_step values, started from value, into the words. It then advances
// eight steps so the change reaches the carry.
void tesk_random::mix(int value)
{
  uint32_t x = static_cast<uint32_t>(value);
  for (int i = 0; i < 8; i++) {
    x = lcg_step(x);
    words[i] ^= x;
  }
  for (int i = 0; i < 8; i++)
    next();
}

// A lighter mix: only word 0 is changed, followed by 17 steps.
void tesk_random::mix_quick(int value)
{
  words[0] ^= static_cast<uint32_t>(value);
  for (int i = 0; i < 17; i++)
    next();
}

uint32_t tesk_random::next()
{
  // Masking keeps i in 0..7 even if index was set out of range. The low 32 bits become the new
  // word, and the high 32 bits become the next carry.
  uint32_t i = index & 7;
  uint64_t t = static_cast<uint64_t>(words[i]) * mwc_multiplier + carry;
  words[i] = static_cast<uint32_t>(t);
  carry = static_cast<uint32_t>(t >> 32);
  index = (i + 1) & 7;
  return words[i];
}

// Uniform 1..n for any n the int and range forms can ask for; 64-bit so that
// no product overflows. For n <= 10000 the 16-bit path rounds toward zero as
// the 32-bit division did.
int64_t tesk_random::number64(int64_t n)
{
  // h is the top 16 bits, 0..65535. For n = 6, h = 0 gives 1 and h = 65535 gives 6*65535/65536 + 1
  // = 6.
  uint32_t h = next() >> 16;
  if (n <= 10000)
    return (n * static_cast<int64_t>(h)) / 65536 + 1;
  uint32_t w = next() ^ h;
  // w is at most 2^32 - 1, so n*w/2^32 is below n and the result stays within 1..n. For example, n
  // = 100000 and w = 2^31 give 50001.
  return static_cast<int64_t>(static_cast<double>(n) * static_cast<double>(w) / 4294967296.0) + 1;
}

int tesk_random::number(int n) { return static_cast<int>(number64(n)); }

int tesk_random::range(int a, int b)
{
  // Working in int64 keeps hi - lo + 1 from overflowing. For a = INT_MIN and b = INT_MAX it is
  // 2^32. Swapped arguments give the same range: range(5, 3) yields 3..5.
  int64_t lo = a < b ? a : b;
  int64_t hi = a < b ? b : a;
  return static_cast<int>(number64(hi - lo + 1) + lo - 1);
}

// next() >> 1 is 0..2^31-1, and dividing by 2^31 gives a value in [0, 1).
double tesk_random::next_double() { return static_cast<double>(next() >> 1) / 2147483648.0; }

int tesk_random::dice(int count, int sides)
{
  if (count < 1 || count > 500)
    return 0;
  // The sum is kept in int64 so that 500 large throws cannot overflow before the clamp to the int
  // range.
  int64_t sum = 0;
  for (int i = 0; i < count; i++)
    sum += number64(sides);
  if (sum > INT_MAX)
    return INT_MAX;
  if (sum < INT_MIN)
    return INT_MIN;
  return static_cast<int>(sum);
}

void tesk_random::base32_string(tesk_fixed_string *out, int n)
{
  if (!out)
    return;
  for (int i = 0; i < n; i++) {
    int v = number(32);
    // v is 1..32. Values 1..10 map to '0'..'9' and 11..32 map to 'a'..'v'; for example, v = 32
    // gives 'v'.
    out->append_char(static_cast<char>(v <= 10 ? '0' + v - 1 : 'a' + v - 11));
  }
}

// The process-wide generator: made and seeded on first use, one mutex around
// every call. It is never destroyed, so a thread still drawing numbers while
// the process exits finds it intact.
namespace {
struct global_random {
  std::mutex lock;
  tesk_random generator;
  global_random() { generator.seed_system(); }
};
global_random &global()
{
  static global_random *instance = new global_random;
  return *instance;
}
} // namespace

uint32_t tesk_random_u32()
{
  global_random &g = global();
  std::lock_guard<std::mutex> hold(g.lock);
  return g.generator.next();
}

double tesk_random_double()
{
  global_random &g = global();
  std::lock_guard<std::mutex> hold(g.lock);
  return g.generator.next_double();
}

int tesk_random_number(int n)
{
  global_random &g = global();
  std::lock_guard<std::mutex> hold(g.lock);
  return g.generator.number(n);
}

int tesk_random_range(int a, int b)
{
  global_random &g = global();
  std::lock_guard<std::mutex> hold(g.lock);
  return g.generator.range(a, b);
}

int tesk_random_dice(int count, int sides)
{
  global_random &g = global();
  std::lock_guard<std::mutex> hold(g.lock);
  return g.generator.dice(count, sides);
}

void tesk_random_seed_default_global()
{
  global_random &g = global();
  std::lock_guard<std::mutex> hold(g.lock);
  g.generator.seed_default();
}

void tesk_random_base32_string(tesk_fixed_string *out, int n)
{
  global_random &g = global();
  std::lock_guard<std::mutex> hold(g.lock);
  g.generator.base32_string(out, n);
}

void tesk_random_alnum_string(tesk_fixed_string *out, int n)
{
  if (!out)
    return;
  global_random &g = global();
  std::lock_guard<std::mutex> hold(g.lock);
  for (int i = 0; i < n; i++) {
    int v = g.generator.number(36);
    char c = static_cast<char>(v <= 10 ? '0' + v - 1 : 'a' + v - 11);
    // Moving each of these letters up one means 'i', 'k' and 't' are drawn twice as often as the
    // other characters. For example, v = 36 still gives 'z'.
    if (c == 'h' || c == 'j' || c == 's')
      c++;
    out->append_char(c);
  }
}

void tesk_random_hex_string(tesk_fixed_string *out, int n)
{
  if (!out)
    return;
  static const char hex[] = "0123456789abcdef";
  global_random &g = global();
  std::lock_guard<std::mutex> hold(g.lock);
  for (int i = 0; i < n; i++)
    out->append_char(hex[g.generator.number(16) - 1]);
}

void tesk_random_base64_string(tesk_fixed_string *out, int n)
{
  if (!out)
    return;
  global_random &g = global();
  std::lock_guard<std::mutex> hold(g.lock);
  for (int i = 0; i < n; i++)
    out->append_char(base64_value_char(g.generator.number(64) - 1));
}
