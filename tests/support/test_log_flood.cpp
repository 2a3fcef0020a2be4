// Flood limiting of the debug log, with the second given by the test: the
// first messages of a place in a second pass, the rest are counted into one
// repeat line, numbers and quoted parts do not make a new place, and a flush
// reports only seconds that are over.
#include <gtest/gtest.h>

#include <string>

#include "log_flood.h"

namespace {

struct flood : ::testing::Test {
  void SetUp() override { tesk_log_flood_reset(); }
  void TearDown() override { tesk_log_flood_reset(); }
  // Messages that pass in one second, with every repeat line noted.
  int pass(const std::string &text, int times, long long second, std::string *notes)
  {
    int passed = 0;
    for (int i = 0; i < times; i++) {
      char note[256];
      passed += tesk_log_flood_check(text.c_str(), second, note, (int)sizeof note);
      *notes += note;
    }
    return passed;
  }
};

TEST_F(flood, RepeatsOfOnePlaceAreCountedIntoOneLine)
{
  std::string notes;
  EXPECT_EQ(pass("Error in x(), frame length of 0 dropped.\n", 25, 1, &notes), TESK_LOG_FLOOD_LINES_PER_SECOND);
  EXPECT_EQ(notes, "");
  EXPECT_EQ(pass("Error in x(), frame length of 0 dropped.\n", 1, 2, &notes), 1);
  EXPECT_EQ(notes, "... \"Error in x(), frame length of 0 dropped.\" repeated 15 times\n");
}

TEST_F(flood, NumbersAndQuotedPartsStayOnePlace)
{
  std::string notes;
  int passed = 0;
  for (int i = 0; i < 30; i++)
    passed += pass("Error in y(), crypto type " + std::to_string(i) + " for 'name" + std::string(1, (char)('a' + i % 26)) +
                       "' not supported.\n",
                   1, 7, &notes);
  EXPECT_EQ(passed, TESK_LOG_FLOOD_LINES_PER_SECOND);
  // Other words are another place.
  EXPECT_EQ(pass("Error in y(), compression type 3 not supported.\n", 5, 7, &notes), 5);
  char out[1024];
  tesk_log_flood_flush(8, out, (int)sizeof out);
  EXPECT_EQ(std::string(out), "... \"Error in y(), crypto type 0 for \" repeated 20 times\n");
}

TEST_F(flood, FlushReportsOnlyFinishedSecondsUnlessAll)
{
  std::string notes;
  pass("stray\n", 12, 5, &notes);
  char out[1024];
  tesk_log_flood_flush(5, out, (int)sizeof out);
  EXPECT_EQ(std::string(out), "");
  tesk_log_flood_flush(-1, out, (int)sizeof out);
  EXPECT_EQ(std::string(out), "... \"stray\" repeated 2 times\n");
  // Reported once only.
  tesk_log_flood_flush(-1, out, (int)sizeof out);
  EXPECT_EQ(std::string(out), "");
  EXPECT_EQ(pass("stray\n", 3, 5, &notes), 0);
  EXPECT_EQ(notes, "");
}

// Many places at once (a text that is a new place each time) still write
// no more than the overall bound in one second.
TEST_F(flood, ManyPlacesMeetTheOverallBound)
{
  std::string notes;
  int passed = 0;
  for (int i = 0; i < 5000; i++) {
    std::string text = "place ";
    for (int k = i; k > 0; k /= 26)
      text.push_back((char)('a' + k % 26));
    passed += pass(text + "\n", 2, 3, &notes);
  }
  EXPECT_EQ(passed, TESK_LOG_FLOOD_TOTAL_PER_SECOND);
  pass("next second\n", 1, 4, &notes);
  EXPECT_NE(notes.find("... 9000 more messages held back\n"), std::string::npos) << notes.substr(0, 500);
}

}  // namespace
