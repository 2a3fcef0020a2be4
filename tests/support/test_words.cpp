// Word utilities: comparisons, argument stepping, abbreviations, options,
// lists, wildcards, bounded copies and keyword lists.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "test_hooks.h"
#include "words.h"

namespace {

// same_word compares first words only, ignoring ASCII case; a blank, tab or newline ends a word
// but a carriage return does not, and bytes above 127 are not case-folded.
TEST(Words, SameWord)
{
  struct row {
    const char *a, *b;
    int want;
  } rows[] = {
      {"Look", "LOOK at", 1}, {"look", "looking", 0}, {"a\rb", "a", 0}, {"a\tx", "A\ny", 1},
      {"", "", 1},            {"", " x", 1},          {"x", "", 0},     {"\xC4", "\xE4", 0},
  };
  for (const auto &r : rows)
    EXPECT_EQ(same_word(r.a, r.b), r.want) << r.a << " / " << r.b;
  // A null on either side gives 0.
  EXPECT_EQ(same_word(nullptr, "a"), 0);
  EXPECT_EQ(same_word("a", nullptr), 0);
  // A 400-character word fails even against itself, while 399 characters still match.
  std::string w399(399, 'q'), w400(400, 'q');
  EXPECT_EQ(same_word(w399.c_str(), w399.c_str()), 1);
  EXPECT_EQ(same_word(w400.c_str(), w400.c_str()), 0);
}

// get_int_arg reads an optional sign and leading digits and ignores the rest; a leading blank or a
// '-' without a digit fails, a bare '+' reads as 0, and values past the int range clamp to INT_MAX
// or INT_MIN.
TEST(Words, GetIntArg)
{
  struct row {
    const char *text;
    int ok, value;
  } rows[] = {
      {"12abc", 1, 12},        {"-x", 0, 0},   {" 12", 0, 0},     {"-5", 1, -5},          {"+", 1, 0},
      {"+x", 1, 0},            {"0", 1, 0},    {"abc", 0, 0},     {"", 0, 0},             {"2147483647", 1, INT_MAX},
      {"99999999999", 1, INT_MAX}, {"-99999999999", 1, INT_MIN}, {"-2147483648", 1, INT_MIN},
  };
  for (const auto &r : rows) {
    // The 777 sentinel shows that a failed parse leaves the destination untouched.
    int v = 777;
    EXPECT_EQ(get_int_arg(r.text, &v), r.ok) << r.text;
    EXPECT_EQ(v, r.ok ? r.value : 777) << r.text;
  }
  EXPECT_EQ(get_int_arg("5", nullptr), 1);
  EXPECT_EQ(get_int_arg(nullptr, nullptr), 0);
}

// next_arg skips the first word and the blanks after it, returning the rest or null when nothing
// follows; carriage return and newline count as blanks here.
TEST(Words, NextArgAndLastArg)
{
  const char *t = "  one   two three";
  ASSERT_NE(next_arg(t), nullptr);
  EXPECT_STREQ(next_arg(t), "two three");
  EXPECT_EQ(next_arg("one"), nullptr);
  EXPECT_EQ(next_arg("one   \t\n"), nullptr);
  EXPECT_EQ(next_arg(""), nullptr);
  EXPECT_STREQ(next_arg("a\nb"), "b");
  EXPECT_STREQ(next_arg("a\r b"), "b");

  // next_arg_eol splits only on spaces, so a tab stays inside a word, and it gives null when a
  // newline comes before the next word.
  EXPECT_STREQ(next_arg_eol("one\ttwo three"), "three");
  EXPECT_EQ(next_arg_eol("one\ntwo"), nullptr);
  EXPECT_EQ(next_arg_eol("  \ntwo"), nullptr);
  EXPECT_EQ(next_arg_eol("one  \ntwo"), nullptr);
  EXPECT_STREQ(next_arg_eol("  one  two"), "two");

  EXPECT_STREQ(last_arg("get all the things"), "things");
  EXPECT_STREQ(last_arg("single"), "single");
  EXPECT_STREQ(last_arg("a b  "), "b  ");

  // The result points into the caller's buffer, so writing through it changes buf.
  char buf[] = "x y";
  char *p = next_arg(buf);
  ASSERT_NE(p, nullptr);
  *p = 'z';
  EXPECT_STREQ(buf, "x z");

  test_log_clear();
  EXPECT_EQ(next_arg((const char *)nullptr), nullptr);
  EXPECT_EQ(next_arg_eol((const char *)nullptr), nullptr);
  EXPECT_EQ(last_arg((const char *)nullptr), nullptr);
  EXPECT_TRUE(test_log_has("Error in next_arg(), NULL pointer passed in.", 256, 1));
  EXPECT_TRUE(test_log_has("Error in next_arg_eol(), NULL pointer passed in.", 256, 1));
  EXPECT_TRUE(test_log_has("Error in last_arg(), NULL pointer passed in.", 256, 1));
}

// is_abbrev gives the length of the first word of the first argument when it is a case-insensitive
// prefix of the second argument's first word, else 0; past 399 characters it gives 0.
TEST(Words, Abbreviations)
{
  EXPECT_EQ(is_abbrev("nor", "north"), 3);
  EXPECT_EQ(is_abbrev("NOR th", "north"), 3);
  EXPECT_EQ(is_abbrev("north", "nor"), 0);
  EXPECT_EQ(is_abbrev("", "north"), 0);
  EXPECT_EQ(is_abbrev("n", ""), 0);
  EXPECT_EQ(is_abbrev(nullptr, "n"), 0);
  EXPECT_EQ(is_abbrev("no", "nORTH and more"), 2);
  std::string long_a(399, 'a'), longer_a(400, 'a');
  EXPECT_EQ(is_abbrev(long_a.c_str(), longer_a.c_str()), 399);
  EXPECT_EQ(is_abbrev(longer_a.c_str(), (longer_a + "b").c_str()), 0);

  // is_abbrev_min also needs the given count of characters unless the abbreviation is the whole
  // target word.
  EXPECT_EQ(is_abbrev_min("n", "north", 2), 0);
  EXPECT_EQ(is_abbrev_min("n", "n", 2), 1);
  EXPECT_EQ(is_abbrev_min("n", "n more", 2), 1);
  EXPECT_EQ(is_abbrev_min("no", "north", 2), 2);
  EXPECT_EQ(is_abbrev_min("n", "north", 0), 1);
}

TEST(Words, OptionMatches)
{
  struct row {
    const char *word, *option;
    int flags, want;
  } rows[] = {
      {"-force", "-force", 0, 1},  {"--force", "-force", 0, 1}, {"-f", "-force", 0, 0},
      {"-f", "-force", 8, 1},      {"-", "-force", 8, 0},       {"-", "-", 8, 1},
      {"force", "force", 0, 1},    {"f", "force", 8, 1},        {"f", "force", 0, 0},
      {"FORCE", "force", 0, 1},    {"", "-force", 8, 0},
  };
  for (const auto &r : rows)
    EXPECT_EQ(option_matches(r.word, r.option, r.flags), r.want) << r.word << " " << r.option << " " << r.flags;

  // dash_option_equal needs a leading dash, compares only the first word by prefix and keeps case;
  // a one-dash word matches an undashed or one-dash option, a two-dash word only a two-dash
  // option.
  EXPECT_EQ(dash_option_equal("-force", "force"), 1);
  EXPECT_EQ(dash_option_equal("--force", "force"), 0);
  EXPECT_EQ(dash_option_equal("-fo", "-force"), 1);
  EXPECT_EQ(dash_option_equal("--fo rest", "--force"), 1);
  EXPECT_EQ(dash_option_equal("-fo", "--force"), 0);
  EXPECT_EQ(dash_option_equal("-Fo", "-force"), 0);
  EXPECT_EQ(dash_option_equal("force", "force"), 0);
  EXPECT_EQ(dash_option_equal(nullptr, "force"), 0);
}

TEST(Words, Lists)
{
  // Argument order differs: word_in_list, word_in_list_alias and abbrev_min_in_list take the word
  // first, the others take the list first; with no words all_abbrev_in_list gives 1 but
  // all_words_in_list gives 0.
  const char *list = "north south east";
  EXPECT_EQ(abbrev_in_list(list, "so"), 1);
  EXPECT_EQ(abbrev_in_list(list, "w"), 0);
  EXPECT_EQ(all_abbrev_in_list(list, "no ea"), 1);
  EXPECT_EQ(all_abbrev_in_list(list, "no we"), 0);
  EXPECT_EQ(all_abbrev_in_list(list, nullptr), 1);
  EXPECT_EQ(abbrev_min_in_list("s", list, 2), 0);
  EXPECT_EQ(abbrev_min_in_list("so", list, 2), 1);
  EXPECT_EQ(word_in_list("SOUTH", list), 1);
  EXPECT_EQ(word_in_list("sout", list), 0);
  EXPECT_EQ(word_in_list_alias("east", list), 1);
  EXPECT_EQ(list_has_word(list, "east"), 1);
  EXPECT_EQ(all_words_in_list(list, "east north"), 1);
  EXPECT_EQ(all_words_in_list(list, "east up"), 0);
  EXPECT_EQ(all_words_in_list(list, nullptr), 0);
  EXPECT_EQ(word_in_list("x", nullptr), 0);
  EXPECT_EQ(abbrev_in_list(nullptr, "x"), 0);
  // A list that begins with a separator hides its first word.
  EXPECT_EQ(word_in_list("north", " north south"), 0);
}

TEST(Words, ExtractOption)
{
  struct row {
    const char *line, *option;
    int flags, want;
    const char *out;
  } rows[] = {
      {"get all force", "force", 2, 1, "get all"},
      {"a  b -f c", "-force", 12, 1, "a b c"},
      {"force get all", "force", 1, 1, "get all"},
      {"force", "force", 1, 1, ""},
      {"force", "force", 2, 1, ""},
      {"get all \t force  ", "force", 2, 1, "get all"},
      {"get force all", "force", 2, 0, ""},
      {"get force all", "force", 1, 0, ""},
      {"get  force   all  the\tthings", "force", 4, 1, "get all  the\tthings"},
      {"a b c", "force", 4, 0, "a b c"},
      {"a b c", "force", 0, 0, ""},
      {"-FORCE x", "-force", 1, 1, "x"},
  };
  for (const auto &r : rows) {
    tesk_fixed_string out;
    // Starting from 'stale' shows that out is replaced, not appended to.
    out.assign("stale");
    EXPECT_EQ(extract_option(r.line, &out, r.option, r.flags), r.want) << r.line;
    EXPECT_STREQ(out.text(), r.out) << r.line;
    EXPECT_EQ(out.length(), (int)strlen(r.out)) << r.line;
  }
  tesk_fixed_string out;
  EXPECT_EQ(extract_option(nullptr, &out, "x", 4), 0);
  EXPECT_EQ(extract_option("x", &out, nullptr, 4), 0);
  EXPECT_EQ(extract_option("x", nullptr, "x", 4), 0);

  // The line may live in the output string itself.
  out.assign("drop -force keep");
  EXPECT_EQ(extract_option(out.text(), &out, "-force", 4), 1);
  EXPECT_STREQ(out.text(), "drop keep");
}

TEST(Words, ExtractOptionOrSelfAndForce)
{
  tesk_fixed_string out;
  int found = 9;
  const char *line = "look north";
  // An absent option returns the line pointer itself, a found one returns the output text, and a
  // result that would be empty gives null even though found is set.
  EXPECT_EQ(extract_option_or_self(line, &out, "-force", &found), line);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(extract_option_or_self("", &out, "-force", &found), nullptr);
  EXPECT_EQ(extract_option_or_self(nullptr, &out, "-force", &found), nullptr);
  EXPECT_STREQ(extract_option_or_self("look -fo north", &out, "-force", &found), "look north");
  EXPECT_EQ(found, 1);
  EXPECT_EQ(extract_option_or_self("-f", &out, "-force", &found), nullptr);
  EXPECT_EQ(found, 1);

  // extract_force_option removes 'force' at the end or in the middle, abbreviations included, but
  // a leading 'force' is left as the command; found may be null.
  EXPECT_STREQ(extract_force_option("quit force", &out, &found), "quit");
  EXPECT_EQ(found, 1);
  found = 9;
  EXPECT_STREQ(extract_force_option("quit --force now", &out, &found), "quit now");
  EXPECT_EQ(found, 1);
  EXPECT_STREQ(extract_force_option("force quit", &out, &found), "force quit");
  EXPECT_EQ(found, 0);
  EXPECT_STREQ(extract_force_option("quit -f", &out, nullptr), "quit");
}

TEST(Words, StripOptions)
{
  tesk_fixed_string r;
  // strip_options drops every word named in the options list and appends the rest to out, keeping
  // what out held before.
  strip_options("-a get -b all -a", &r, "-a -b");
  EXPECT_STREQ(r.text(), "get all");
  tesk_fixed_string keep;
  keep.assign("pre:");
  strip_options("x y", &keep, "-z");
  EXPECT_STREQ(keep.text(), "pre:x y");
  tesk_fixed_string n;
  strip_options(nullptr, &n, nullptr);
  EXPECT_STREQ(n.text(), "(null)");
  // An options list with a leading blank names an empty word: no endless loop.
  tesk_fixed_string e;
  strip_options("", &e, " -a");
  EXPECT_STREQ(e.text(), "");
}

TEST(Words, WildcardMatch)
{
  struct row {
    const char *text, *pattern;
    int want;
  } rows[] = {
      {"abcbc", "*bc", 1}, {"abc", "a*d", 0},   {"", "*", 1},          {"", "", 1},
      {"abc", "abc", 1},   {"abc", "ab", 0},    {"ab", "abc", 0},      {"abc", "ABC", 0},
      {"abc", "a**c", 1},  {"axbxc", "a*b*c", 1}, {"axbx", "a*b*c", 0}, {"abab", "*ab*ab", 1},
      {"abc", "*", 1},     {"abc", "a*", 1},    {"xabc", "a*", 0},     {"ab", "a*b*", 1},
      {"aXbYc", "*b*", 1}, {"c", "abc*", 0},
  };
  for (const auto &r : rows)
    EXPECT_EQ(wildcard_match(r.text, r.pattern), r.want) << r.text << " ~ " << r.pattern;
  EXPECT_EQ(wildcard_match(nullptr, "*"), 0);
}

TEST(Words, SafeStrcpy)
{
  char d[16];
  test_log_clear();
  // The size counts the terminator: 'hello' needs 6, and with 5 the copy stops at 'hell', logs the
  // overflow and returns 0.
  EXPECT_EQ(safe_strcpy(d, "hello", 5), 0);
  EXPECT_STREQ(d, "hell");
  EXPECT_TRUE(test_log_has("Error in safe_strcpy(), src overflow. String was: ->hello<-", 4, 1));
  EXPECT_EQ(safe_strcpy(d, "hello", 6), 1);
  EXPECT_STREQ(d, "hello");
  EXPECT_EQ(safe_strcpy(nullptr, "x", 5), 0);
  EXPECT_TRUE(test_log_has("Error in safe_strcpy(), NULL dest.", 4, 1));
  EXPECT_EQ(safe_strcpy(d, "x", 0), 0);
  EXPECT_TRUE(test_log_has("Error in safe_strcpy(), dest too short.", 4, 1));
  EXPECT_EQ(safe_strcpy(d, nullptr, 5), 0);
  EXPECT_STREQ(d, "");
  EXPECT_TRUE(test_log_has("Error in safe_strcpy(), NULL src.", 4, 1));
  EXPECT_EQ(safe_strcpy(d, "", 1), 1);
}

TEST(Words, KeywordLine)
{
  // Only the first word of the line counts: if the list has it, ignoring case, every copy goes,
  // otherwise it is put at the front. 'null' in any case deletes the list, and removing the last
  // keyword also leaves it null; the list starts on the heap since the function replaces the
  // pointer.
  char *list = strdup("bar foo baz foo");
  EXPECT_STREQ(add_remove_keyword_line("Foo", &list), "Keyword removed.");
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list, "bar baz");
  EXPECT_STREQ(add_remove_keyword_line("qux extra", &list), "Keyword added.");
  EXPECT_STREQ(list, "qux bar baz");
  EXPECT_STREQ(add_remove_keyword_line("null", &list), "List deleted.");
  EXPECT_EQ(list, nullptr);
  EXPECT_STREQ(add_remove_keyword_line("NULL", &list), "List is already empty.");
  EXPECT_STREQ(add_remove_keyword_line("Foo", &list), "Keyword added.");
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list, "Foo");
  EXPECT_STREQ(add_remove_keyword_line("foo", &list), "Keyword removed.");
  EXPECT_EQ(list, nullptr);
  test_log_clear();
  EXPECT_EQ(add_remove_keyword_line(nullptr, &list), nullptr);
  EXPECT_EQ(add_remove_keyword_line("x", nullptr), nullptr);
  EXPECT_TRUE(test_log_has("Error in add_remove_keyword_line(), null dest?", 4, 1));
}

TEST(Words, WordsAbbrevText)
{
  // Every word of the second string must abbreviate a word of the text, past tilde pairs and
  // parentheses; a null on either side gives 1.
  EXPECT_EQ(words_abbrev_text("a ~Rred ~Gdragon", "dra re"), 1);
  EXPECT_EQ(words_abbrev_text("a (small) dog", "sm do"), 1);
  EXPECT_EQ(words_abbrev_text("a small dog", "cat"), 0);
  EXPECT_EQ(words_abbrev_text("~red", "ed"), 0);
  EXPECT_EQ(words_abbrev_text(nullptr, "x"), 1);
  EXPECT_EQ(words_abbrev_text("x", nullptr), 1);
}

}  // namespace
