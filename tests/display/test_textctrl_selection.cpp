// Text control selection logic with a synthetic 8 x 10 font: position from
// pixels in both painting directions (negative positions included), the
// selected text, hex colours and colour flash frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap_font.h"
#include "bitmap_log.h"
#include "test_textctrl_font.h"
#include "textctrl_selection.h"
#include "textctrl_store.h"

namespace {

std::vector<std::string> &log_lines = textctrl_log_lines;

struct selection_fixture : synthetic_store_fixture<80> {  // ten characters per row, ten rows
  void select(int sl, int so, int el, int eo)
  {
    store.select(sl, so, el, eo);
  }
  std::string selected()
  {
    std::string s;
    tesk_selection_text(store, &s);
    return s;
  }
};

TEST_F(selection_fixture, PositionFromPixels)
{
  store.append_text("0123456789abcdefghij\nline two\nthree");
  // Rows of nine characters: "012345678", "9abcdefgh", "ij" (hard newline),
  // "line two" (hard newline), "three".
  ASSERT_EQ(store.current_line(), 4);
  struct row {
    int top_down, view, x, y, line, offset;
  } rows[] = {
      {1, 0, 0, 0, 0, 0},      {1, 0, 7, 0, 0, 0},     {1, 0, 8, 0, 0, 0},   {1, 0, 9, 0, 0, 1},
      {1, 0, 20, 15, 1, 2},    {1, 0, 500, 25, 2, 2},  {1, 0, -30, 5, 0, 0}, {1, 0, 0, -1, 0, 0},
      {1, 1, 0, -1, 0, 0},     {1, 2, 0, -11, 0, 0},   {1, 0, 0, 900, 4, 0},
      // Bottom-up: the last row of the window shows the view line.
      {0, 4, 0, 95, 4, 0},     {0, 4, 0, 90, 4, 0},    {0, 4, 0, 89, 3, 0},  {0, 4, 0, 80, 3, 0},
      {0, 4, 0, 79, 2, 0},     {0, 4, 0, -5, 0, 0},
  };
  for (const row &r : rows) {
    store.set_top_down(r.top_down);
    store.set_view_line(r.view);
    int line = -1, offset = -1;
    tesk_text_position(store, r.x, r.y, &line, &offset);
    EXPECT_EQ(line, r.line) << r.top_down << " " << r.view << " " << r.x << "," << r.y;
    EXPECT_EQ(offset, r.offset) << r.top_down << " " << r.view << " " << r.x << "," << r.y;
  }
}

TEST_F(selection_fixture, FloorDivisionForNegativeRows)
{
  store.append_text("a\nb\nc\nd\ne\nf");
  store.set_top_down(1);
  store.resize(store.window_width(), 3 * store.line_height());  // three rows: line 3 can be on top
  store.set_view_line(3);
  ASSERT_EQ(store.view_line(), 3);
  int line = -1, offset = -1;
  tesk_text_position(store, 0, -1, &line, &offset);  // one pixel above: the row before
  EXPECT_EQ(line, 2);
  tesk_text_position(store, 0, -10, &line, &offset);
  EXPECT_EQ(line, 2);
  tesk_text_position(store, 0, -11, &line, &offset);
  EXPECT_EQ(line, 1);
}

TEST_F(selection_fixture, SelectedText)
{
  store.append_text("0123456789abcdefghij\nline two\nthree");
  struct row {
    int sl, so, el, eo;
    const char *text;
  } rows[] = {
      {3, 3, 3, 7, "e two"},               // inclusive ends on one line
      {0, 7, 3, 1, "789abcdefghij\nli"},  // wrapped lines join, a hard newline stays
      {2, 1, 4, 4, "j\nline two\nthree"},
      {4, 0, 4, 99, "three"},
  };
  for (const row &r : rows) {
    select(r.sl, r.so, r.el, r.eo);
    EXPECT_EQ(selected(), r.text) << r.sl << ":" << r.so << "-" << r.el << ":" << r.eo;
  }
  // A range past the last line copies nothing and says so.
  select(3, 0, 9, 0);
  EXPECT_EQ(selected(), "");
  EXPECT_FALSE(log_lines.empty());
}

TEST_F(selection_fixture, HexColours)
{
  struct row {
    const char *text;
    tesk_color colour;
    const char *log;
  } rows[] = {
      {"FfA0b1zz", tesk_color(255, 160, 177), nullptr},
      {"000000", tesk_color(0, 0, 0), nullptr},
      {"ff00f", tesk_color(0, 0, 0), "tesk_textctrl::GetColorFromHexString() - string too short.\n"},
      {nullptr, tesk_color(0, 0, 0), "tesk_textctrl::GetColorFromHexString() - string too short.\n"},
      {"ff00gg", tesk_color(0, 0, 0), "tesk_textctrl::GetColorFromHexString() - string doesn't appear to be hex.\n"},
  };
  for (const row &r : rows) {
    log_lines.clear();
    tesk_color c = tesk_color_from_hex(r.text);
    EXPECT_EQ(c.r, r.colour.r);
    EXPECT_EQ(c.g, r.colour.g);
    EXPECT_EQ(c.b, r.colour.b);
    if (r.log)
      EXPECT_EQ(log_lines, std::vector<std::string>{r.log});
    else
      EXPECT_TRUE(log_lines.empty());
  }
}

TEST(ColorFlash, OneFlashFrames)
{
  tesk_color_flashes f;
  tesk_color base(10, 20, 30);
  EXPECT_EQ(f.parse("ff0000 000000 2"), 3);
  std::vector<int> reds;
  for (int i = 0; i < 4; i++)
    reds.push_back(f.step(base).r);
  EXPECT_EQ(reds, (std::vector<int>{255, 127, 0, 10}));
  EXPECT_TRUE(f.empty());
}

TEST(ColorFlash, OverlappingFlashesShowTheMaximum)
{
  tesk_color_flashes f;
  tesk_color base(0, 0, 0);
  f.parse("ff0000 ff0000 3");
  f.parse("0000ff 000000 1");
  tesk_color c = f.step(base);
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.b, 255);
  c = f.step(base);
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.b, 0);
}

// However long the server asks for, a flash ends within its bound of frames;
// the steps past the bound are cut (logged), the ones before it kept.
TEST(ColorFlash, LengthIsBounded)
{
  log_lines.clear();
  tesk_draw_log_sink old = tesk_set_draw_log_sink(textctrl_log_capture);
  struct row {
    const char *text;
    int frames;
  } rows[] = {
      {"000000 000001 2147483647", TESK_COLOR_FLASH_MAX_FRAMES},
      {"ff0000 000000 300 00ff00 300 0000ff 300", TESK_COLOR_FLASH_MAX_FRAMES},
      {"ff0000 000000 398 00ff00 5", TESK_COLOR_FLASH_MAX_FRAMES},
      {"ff0000 000000 100 00ff00 100", 202},
  };
  for (const row &r : rows) {
    tesk_color_flashes f;
    EXPECT_EQ(f.parse(r.text), r.frames) << r.text;
    int steps = 0;
    while (!f.empty() && steps < 10 * TESK_COLOR_FLASH_MAX_FRAMES) {
      f.step(tesk_color::black);
      steps++;
    }
    EXPECT_LE(steps, r.frames + 1) << r.text;
  }
  tesk_set_draw_log_sink(old);
  EXPECT_EQ(log_lines.size(), 3u);
  EXPECT_EQ(log_lines[0], "tesk_textctrl::parse_colorflash() - flash longer than the frames allowed, cut short.\n");
}

TEST(ColorFlash, BadDurations)
{
  std::vector<std::string> seen;
  log_lines.clear();
  tesk_draw_log_sink old = tesk_set_draw_log_sink(textctrl_log_capture);
  tesk_color_flashes f;
  EXPECT_EQ(f.parse("ff0000 000000 soon"), 0);
  EXPECT_TRUE(f.empty());
  EXPECT_EQ(f.parse("ff0000 000000"), 0);
  // A bad later duration keeps the steps read before it.
  EXPECT_EQ(f.parse("ff0000 00ff00 1 0000ff x"), 2);
  EXPECT_FALSE(f.empty());
  tesk_set_draw_log_sink(old);
  EXPECT_EQ(log_lines, (std::vector<std::string>{"tesk_textctrl::parse_colorflash() - bad duration.\n",
                                                 "tesk_textctrl::parse_colorflash() - bad duration.\n",
                                                 "tesk_textctrl::parse_colorflash() - bad subsequent duration.\n"}));
  // The number of flashes at once is bounded.
  tesk_color_flashes many;
  int started = 0;
  for (int i = 0; i < 100; i++)
    started += many.parse("ffffff 000000 1000") > 0;
  EXPECT_EQ(started, TESK_COLOR_FLASH_MAX);
}

} // namespace
