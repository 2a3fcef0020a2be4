// The shared check that outside names pass before they become paths.
#include "safe_path.h"

#include <gtest/gtest.h>
#include <string>

// Each case pairs a text with the result expected from tesk_is_safe_relative_path: dots inside a
// name ("..a", "a..", ".hidden") pass, while an empty text, a leading or trailing slash, an empty
// component, "." or ".." as a whole component, a backslash and control or delete characters are
// refused.
TEST(SafePath, RelativePaths)
{
  struct {
    std::string text;
    int safe;
  } cases[] = {
      {"a.ogg", 1},         {"sounds/rain.ogg", 1}, {"a b/c d.ogg", 1},   {"caf\xc3\xa9.ogg", 1},
      {"..a", 1},           {"a..", 1},             {".hidden", 1},       {"", 0},
      {"/etc/passwd", 0},   {"..", 0},              {"../x", 0},          {"a/../../x", 0},
      {"a/..", 0},          {".", 0},               {"./a", 0},           {"a/./b", 0},
      {"a//b", 0},          {"a/", 0},              {"a\\b", 0},          {"..\\x", 0},
      {"a\rb", 0},          {"a\nb", 0},            {"a\tb", 0},          {"a\x7f", 0},
      {"a\x1b[31m", 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.safe, tesk_is_safe_relative_path(c.text.c_str())) << "'" << c.text << "'";
  // A null pointer is refused, just as the empty text is.
  EXPECT_EQ(0, tesk_is_safe_relative_path(nullptr));
}

TEST(SafePath, SingleComponents)
{
  EXPECT_EQ(1, tesk_is_safe_path_component("rain"));
  EXPECT_EQ(1, tesk_is_safe_path_component("rain drops.ogg"));
  EXPECT_EQ(0, tesk_is_safe_path_component("a/b"));
  EXPECT_EQ(0, tesk_is_safe_path_component(".."));
  EXPECT_EQ(0, tesk_is_safe_path_component("."));
  EXPECT_EQ(0, tesk_is_safe_path_component(""));
  EXPECT_EQ(0, tesk_is_safe_path_component(nullptr));
  EXPECT_EQ(0, tesk_is_safe_path_component_n("ab\0cd", 5)); // a NUL inside the given length
  // With a length of 2 only "ab" is checked, so the slash beyond it does not count.
  EXPECT_EQ(1, tesk_is_safe_path_component_n("ab/cd", 2));
}
