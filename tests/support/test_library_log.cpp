// The libraries' formatting log call: a line whose level bits are not wanted
// is neither formatted nor are its arguments evaluated; a wanted one reaches
// library_log with its text, bits and category.
#include "library_log.h"
#include "test_hooks.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

int evaluations = 0;

const char *counted_text()
{
  evaluations++;
  return "value";
}

struct suppressed_bits {
  explicit suppressed_bits(int bits) { test_log_suppressed_bits = bits; }
  ~suppressed_bits() { test_log_suppressed_bits = 0; }
};

} // namespace

TEST(LibraryLog, SuppressedLineIsNeitherEvaluatedNorFormatted)
{
  test_log_clear();
  evaluations = 0;
  {
    suppressed_bits quiet(256);
    TESK_LOG(256, 7, "trace %s %d.", counted_text(), 5);
    EXPECT_EQ(evaluations, 0);
    EXPECT_TRUE(test_log_entries().empty());
    // Another bit of the same line keeps it wanted.
    TESK_LOG(256 | 2, 7, "both %s.", counted_text());
    EXPECT_EQ(evaluations, 1);
  }
  TESK_LOG(256, 7, "trace %s %d.", counted_text(), 5);
  EXPECT_EQ(evaluations, 2);
  EXPECT_TRUE(test_log_has("both value.", 256 | 2, 7));
  EXPECT_TRUE(test_log_has("trace value 5.", 256, 7));
}

TEST(LibraryLog, LongLinesAreCutAtTheFixedStringLimit)
{
  test_log_clear();
  std::string long_text(8000, 'x');
  TESK_LOG(2, 1, "%s", long_text.c_str());
  ASSERT_EQ(test_log_entries().size(), 1u);
  EXPECT_EQ(test_log_entries()[0].text, std::string(5999, 'x'));
  EXPECT_STREQ(tesk_log_text(nullptr), "(null)");
}
