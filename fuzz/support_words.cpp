// Fuzzes the word utilities: the input is split at NUL bytes into a line, a
// second text (option, pattern, list or keyword) and a flags byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "test_hooks.h"
#include "words.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 20000)
    return 0;
  std::string in((const char *)data, size);
  size_t cut = in.find('\0');
  std::string line = in.substr(0, cut);
  std::string other = cut == std::string::npos ? "" : in.substr(cut + 1);
  // The flags are the low four bits of the second text's last byte, or 0 when that text is empty;
  // for example, a last byte of 0x2B gives 11.
  int flags = other.empty() ? 0 : (unsigned char)other.back() & 15;
  const char *a = line.c_str();
  const char *b = other.c_str();

  // Every result is added to a volatile total so that no call's result is left unused.
  volatile int sink = 0;
  sink += same_word(a, b);
  int v = 0;
  sink += get_int_arg(a, &v);
  // Each walk repeats until the stepping call returns null.
  for (const char *p = a; p; p = next_arg(p))
    sink++;
  for (const char *p = a; p; p = next_arg_eol(p))
    sink++;
  sink += last_arg(a) != nullptr;
  sink += is_abbrev(a, b) + is_abbrev_min(a, b, flags) + option_matches(a, b, flags) + dash_option_equal(a, b);
  // abbrev_min_in_list and word_in_list take the two texts in the other order, so each text is
  // also tried in the other role.
  sink += abbrev_in_list(a, b) + all_abbrev_in_list(a, b) + abbrev_min_in_list(b, a, flags);
  sink += word_in_list(b, a) + all_words_in_list(a, b) + words_abbrev_text(a, b);

  tesk_fixed_string out;
  sink += extract_option(a, &out, b, flags);
  int found = 0;
  sink += extract_option_or_self(a, &out, b, &found) != nullptr;
  sink += extract_force_option(a, &out, &found) != nullptr;
  tesk_fixed_string stripped;
  strip_options(a, &stripped, b);
  sink += wildcard_match(a, b);

  char small[16];
  sink += safe_strcpy(small, a, (int)sizeof(small));

  // The keyword call takes the address of a heap string (null for an empty line), and the pointer
  // it leaves behind is the one freed.
  char *list = line.empty() ? nullptr : strdup(a);
  sink += add_remove_keyword_line(b, &list) != nullptr;
  free(list);

  tesk_fixed_string s;
  s.append(a);
  s.append_word(b);
  // These appends pass a pointer into s's own buffer (three bytes in when it is longer than 3,
  // then the whole text), so each append reads from the string it is growing.
  s.append_line(s.text() + (s.length() > 3 ? 3 : 0));
  s.append(s.text());
  s.append_char('x');
  (void)sink;
  // The test hooks keep every log message, so they are cleared after each input.
  test_log_clear();
  return 0;
}
