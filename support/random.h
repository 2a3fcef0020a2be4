// tesk_random: lag-8 multiply-with-carry random generator with a remembered
// seed state, and the process-wide instance behind the tesk_random_* free
// functions. A generator object is a plain value and takes no lock; the free
// functions share one global instance, created and seeded from the clock and
// "/dev/urandom" on first use, and serialise every call with one mutex so the
// GUI, updater and audio threads may all use them.
#pragma once
#include <cstdint>

struct tesk_fixed_string;

struct tesk_random {
  uint32_t index;          // position of the next word to use, 0..7
  uint32_t saved_index;    // seed copy of index
  uint32_t saved_words[8]; // seed copy of words
  uint32_t words[8];       // lag-8 state
  uint32_t saved_carry;    // seed copy of carry
  uint32_t carry;

  // A new generator starts on the default seed.
  tesk_random() { seed_default(); }

  void seed_default();
  void seed(int a);
  void seed(int a, int b);
  void seed(int a, int b, int c);
  void seed_default_69069();
  void seed_from_urandom();
  void seed_system();
  void rewind();
  void mix(int x);
  void mix_quick(int x);

  uint32_t next();
  uint32_t next_u32() { return next(); }
  // Uniform integer 1..n.
  int number(int n);
  // Uniform integer between a and b inclusive, in either order.
  int range(int a, int b);
  // [0, 1)
  double next_double();
  // Sum of count throws of number(sides); 0 unless 1 <= count <= 500.
  int dice(int count, int sides);
  // Appends n characters of '0'..'9', 'a'..'v'.
  void base32_string(tesk_fixed_string *out, int n);

private:
  int64_t number64(int64_t n);
  void save_seed();
};

uint32_t tesk_random_u32();
double tesk_random_double();
int tesk_random_number(int n);
int tesk_random_range(int a, int b);
int tesk_random_dice(int count, int sides);
void tesk_random_seed_default_global();
void tesk_random_base32_string(tesk_fixed_string *out, int n);
// n characters of '0'..'9' and 'a'..'z' where 'h', 'j' and 's' become the
// letter after them.
void tesk_random_alnum_string(tesk_fixed_string *out, int n);
void tesk_random_hex_string(tesk_fixed_string *out, int n);
// n characters of the base64 alphabet.
void tesk_random_base64_string(tesk_fixed_string *out, int n);
