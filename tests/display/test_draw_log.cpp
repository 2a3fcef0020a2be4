// The display library's log call: below its threshold a line is neither
// formatted nor are its arguments evaluated; an installed sink gets every line.
#include "bitmap_log.h"
#include "debug_level_guard.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

int evaluations = 0;
std::vector<std::string> sunk;

int counted_number() { return ++evaluations; }

void record_line(int threshold, const char *line) { sunk.push_back(std::to_string(threshold) + ":" + line); }

} // namespace

TEST(DrawLog, LineBelowTheDebugLevelIsNotFormatted)
{
  debug_level_guard level(1);
  evaluations = 0;
  TESK_DRAW_LOG(3, "trace %d\n", counted_number());
  EXPECT_EQ(evaluations, 0);
  EXPECT_FALSE(tesk_draw_log_wanted(3));
  EXPECT_TRUE(tesk_draw_log_wanted(1));

  sunk.clear();
  tesk_draw_log_sink previous = tesk_set_draw_log_sink(record_line);
  TESK_DRAW_LOG(3, "trace %d\n", counted_number());
  tesk_set_draw_log_sink(previous);
  EXPECT_EQ(evaluations, 1);
  EXPECT_EQ(sunk, std::vector<std::string>{"3:trace 1\n"});
}
