// Text store: append rules, wrapping, scroll formulas and bottom-up painting,
// with a synthetic 8 x 10 font.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bitmap.h"
#include "bitmap_font.h"
#include "test_textctrl_font.h"
#include "bitmap_log.h"
#include "textctrl_store.h"

namespace {

std::vector<std::string> &log_lines = textctrl_log_lines;

// Where a view stands before a change of font or size.
enum view_place { following, held, top_down_end, top_down_last_on_top, top_down_fits, top_down_back, top_down_held };

// Whether a view there shows the end after a re-wrap (or else starts at
// line 0) and after a new height alone (or else stays where it was).
const struct {
  const char *what;
  view_place at;
  int end_after_rewrap, end_at_new_height;
} view_places[] = {
    {"bottom-up, following", following, 1, 0},
    {"bottom-up, held", held, 0, 0},
    {"top-down at its end", top_down_end, 1, 1},
    {"top-down, asked for its last line on the top row", top_down_last_on_top, 1, 1},
    {"top-down, all of its text shown", top_down_fits, 1, 1},
    {"top-down, scrolled back", top_down_back, 1, 0},
    {"top-down, held", top_down_held, 0, 0},
};

struct store_fixture : synthetic_store_fixture<800> {
  // Ten rows of lines of many lengths, which a change of width wraps anew
  // (100 characters fit in a row); with top_down_fits five that fill the
  // ten rows and fit no more in a wider font, a taller font or a smaller
  // window. The view is put at p.
  void put_view(view_place p)
  {
    store.clear();
    store.set_font(&font);
    store.resize(800, 100);
    store.set_scroll_lock(p == held || p == top_down_held);
    store.set_top_down(p >= top_down_end);
    int count = p == top_down_fits ? 5 : 60;
    for (int i = 0; i < count; i++) {
      std::string text(p == top_down_fits ? 80 : i * 7 % 170, 'x');
      store.append_text(("entry " + std::to_string(i) + " " + text + "\n").c_str());
    }
    int last = store.current_line();
    ASSERT_EQ(store.get_visible_line_count(), 10);
    switch (p) {
      case following: ASSERT_EQ(store.view_line(), last); break;
      case top_down_end: store.set_view_line(last + 1 - 10); break;
      case top_down_last_on_top: store.set_view_line(last); break;
      case top_down_fits: ASSERT_LT(last, 10); break;
      case held:
      case top_down_back:
      case top_down_held: store.set_view_line(30); break;
    }
  }
  std::string line(int i)
  {
    char buf[8000];
    store.line_text(i, buf, sizeof buf);
    return buf;
  }
  // Everything stored, as one text.
  std::string raw_text() { return std::string(store.stored_text(), store.stored_length()); }
  std::vector<std::string> lines()
  {
    std::vector<std::string> v;
    for (int i = 0; i <= store.current_line(); i++)
      v.push_back(line(i));
    return v;
  }
};

TEST_F(store_fixture, leading_newlines_stripped_only_at_start)
{
  store.append_text("\n\nabc");
  EXPECT_EQ(raw_text(), "\n\nabc");  // kept, but not laid out
  store.append_text("\n\nabc");
  EXPECT_EQ(raw_text(), "\n\nabc\n\nabc");
  EXPECT_EQ(lines(), (std::vector<std::string>{"abc", "", "abc"}));
  store.clear();
  store.append_text("\n\nxyz");
  EXPECT_EQ(raw_text(), "\n\nxyz");
  EXPECT_EQ(store.current_line(), 0);
}

TEST_F(store_fixture, empty_text_clears_start_flag)
{
  store.append_text("");
  store.append_text("\nx");
  EXPECT_EQ(raw_text(), "\nx");
  EXPECT_EQ(store.current_line(), 1);
}

TEST_F(store_fixture, append_table)
{
  struct row {
    const char *in;
    const char *stored;
  } rows[] = {
      {"a\tb", "a       b"},
      {"abcdefgh\tz", "abcdefgh        z"},
      {"\tz", "        z"},
      {"\xE9\x93", "e\""},
      {"\x80\x81\xA6\xBF\xD7\xF7\xFF", "E |?x/y"},
      {"a\rb", "a\rb"},
      {"\x01\x7F", "\x01\x7F"},
  };
  for (const row &r : rows) {
    store.clear();
    store.append_text("x");  // the at-start flag is spent
    store.clear();
    store.append_text("");
    store.append_text(r.in);
    EXPECT_EQ(raw_text(), std::string(r.stored)) << r.in;
  }
}

TEST_F(store_fixture, tab_column_carries_across_appends_and_resets_at_newline)
{
  store.append_text("abc");
  store.append_text("\tx");
  EXPECT_EQ(line(0), "abc     x");
  store.append_text("\n\ty");
  EXPECT_EQ(line(1), "        y");
  store.append_text("ab\r\tq");
  EXPECT_EQ(line(1), "        yab\r        q");
}

// Plain text is stored as it is, found a block of 16 bytes at a time; the
// first tab, NUL or high byte falls back to one byte at a time. Wherever such
// a byte or a newline lies against the blocks, the stored bytes and the
// column (what a later tab counts from) are those of the byte-wise rule.
TEST_F(store_fixture, stored_bytes_and_column_wherever_special_bytes_lie)
{
  const char kinds[] = {'a', ' ', '\n', '\r', '\t', (char)0xE9, '\x01', '\0'};
  uint32_t seed = 3;
  auto rnd = [&](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 2000; round++) {
    std::string in;
    int n = (int)rnd(70);
    for (int i = 0; i < n; i++)
      in += rnd(6) ? 'a' : kinds[rnd(sizeof kinds)];
    int column = (int)rnd(20);
    std::string want;
    int want_column = column;
    for (char ch : in) {
      unsigned char c = (unsigned char)ch;
      if (c == 0)
        break;
      if (c == '\t') {
        do
          want += ' ';
        while (++want_column % 8);
        continue;
      }
      want += c >= 0x80 ? tesk_textctrl_high_byte_table[c - 0x80] : (char)c;
      want_column = c == '\n' || c == '\r' ? 0 : want_column + 1;
    }
    store.clear();
    store.append_text("");
    store.set_column(column);
    store.append_bytes(in.data(), in.size());
    ASSERT_EQ(raw_text(), want) << round;
    ASSERT_EQ(store.current_column(), want_column) << round;
  }
}

TEST_F(store_fixture, long_append_cut_to_5999)
{
  store.resize(100000, 100);
  std::string big(7000, 'q');
  store.append_text(big.c_str());
  EXPECT_EQ(store.stored_length(), 5999u);
  // Tabs past the limit are dropped too, and the column still advances.
  store.clear();
  store.append_text("");
  std::string tabs(1000, '\t');
  store.append_text(tabs.c_str());
  EXPECT_EQ(store.stored_length(), 5999u);
  EXPECT_EQ(store.current_column(), 8000);
}

TEST_F(store_fixture, wrap_table)
{
  // Window 80 px = 10 glyphs of 8 px.
  struct row {
    const char *in;
    std::vector<std::string> out;
  } rows[] = {
      {"abcdefghi", {"abcdefghi"}},
      {"abcdefghij", {"abcdefghi", "j"}},             // exactly reaching the width wraps
      {"abcdefghijklmnopqrstu", {"abcdefghi", "jklmnopqr", "stu"}},
      {"abc defghijk", {"abc ", "defghijk"}},       // after the last space that fitted
      {"abcdefghi jk", {"abcdefghi", " jk"}},        // a space that no longer fits is not used
      {"ab cd ef gh ij", {"ab cd ef ", "gh ij"}},
      {"a\tb cdefghij", {"a       ", "b ", "cdefghij"}},
  };
  for (const row &r : rows) {
    store.clear();
    store.resize(80, 100);
    store.append_text(r.in);
    EXPECT_EQ(lines(), r.out) << r.in;
  }
}

TEST_F(store_fixture, wrap_across_chunks_and_soft_flags)
{
  store.resize(80, 100);
  store.append_text("abcd ");
  store.append_text("efg");
  store.append_text("hij\nk");
  EXPECT_EQ(lines(), (std::vector<std::string>{"abcd ", "efghij", "k"}));
  EXPECT_EQ(line_record(store, 0).hard_newline, 0);
  EXPECT_EQ(line_record(store, 1).hard_newline, 1);
  EXPECT_EQ(line_record(store, 2).hard_newline, 0);
}

// Appends under a held layout are laid out once, when the outermost hold
// ends, to where the last of them that asked for it ended: the same lines as
// appends laid out one by one; text stored without layout stays so.
TEST_F(store_fixture, held_layout_lays_out_what_was_asked_when_it_ends)
{
  tesk_textctrl_store one_by_one;
  one_by_one.set_font(&font);
  for (tesk_textctrl_store *s : {&store, &one_by_one})
    s->resize(80, 100);
  auto feed = [](tesk_textctrl_store *s) {
    s->append_run("\nabcd efgh", 10, 1, 0, 0, 1);
    s->append_run("ijkl\nmnop", 9, 2, 0, 0, 1);
    s->append_run(" qrstuvwxyz\n", 12, 3, 0, 0, 1);
    s->append_run("kept", 4, 4, 0, 0, 0);
  };
  {
    tesk_textctrl_held_layout outer(store);
    {
      tesk_textctrl_held_layout inner(store);
      feed(&store);
    }
    EXPECT_EQ(store.current_line(), 0);  // nothing yet: the outer hold is on
  }
  feed(&one_by_one);
  EXPECT_EQ(lines(), (std::vector<std::string>{"abcd ", "efghijkl", "mnop ", "qrstuvwxy", "z", ""}));
  for (int i = 0; i <= store.current_line(); i++) {
    tesk_textctrl_line a = line_record(store, i), b = line_record(one_by_one, i);
    EXPECT_EQ(a.start, b.start);
    EXPECT_EQ(a.length, b.length);
    EXPECT_EQ(a.hard_newline, b.hard_newline);
  }
  EXPECT_EQ(store.current_line(), one_by_one.current_line());
  store.append_text("!");  // lays out the stored text with its own
  EXPECT_EQ(line(store.current_line()), "kept!");
}

TEST_F(store_fixture, rewrap_follows_width_and_first_glyph_wider_than_window)
{
  store.resize(80, 100);
  store.append_text("abcdefghijklmnop\nxy");
  EXPECT_EQ(lines(), (std::vector<std::string>{"abcdefghi", "jklmnop", "xy"}));
  store.resize(800, 100);
  EXPECT_EQ(lines(), (std::vector<std::string>{"abcdefghijklmnop", "xy"}));
  store.resize(5, 100);  // narrower than one glyph: no break is possible
  EXPECT_EQ(lines(), (std::vector<std::string>{"abcdefghijklmnop", "xy"}));
  store.resize(0, 100);
  EXPECT_EQ(lines(), (std::vector<std::string>{"abcdefghijklmnop", "xy"}));
  // Colours survive a re-wrap.
  store.clear();
  store.resize(80, 100);
  store.set_colors(tesk_color(1, 2, 3), tesk_color::black);
  store.append_text("abcdefghijkl");
  store.resize(40, 100);
  for (int i = 0; i <= store.current_line(); i++)
    for (int k = 0; k < line_record(store, i).length; k++)
      EXPECT_EQ(store.rgb_at(i, k), 0x010203u);
}

// The same font again (a character switch hands it on) wraps nothing anew:
// a selection survives; a font of other widths re-wraps and drops it.
TEST_F(store_fixture, same_font_again_keeps_the_wrap_and_the_selection)
{
  store.resize(80, 100);
  store.append_text("abcdefghijklmnop\nxy");
  store.select(0, 0, 1, 0);
  store.set_font(&font);
  EXPECT_EQ(store.selection().active, 1);
  EXPECT_EQ(lines(), (std::vector<std::string>{"abcdefghi", "jklmnop", "xy"}));
  tesk_bitmap_font wide;
  fill_synthetic_font(&wide, 16, 10);
  store.set_font(&wide);
  EXPECT_EQ(store.selection().active, 0);
  EXPECT_EQ(lines(), (std::vector<std::string>{"abcd", "efgh", "ijkl", "mnop", "xy"}));
}

// A drag under way whose lines are laid out again, or cleared, is over: its
// anchor's line number now holds other text. Where the lines stay as they
// were, it goes on.
TEST_F(store_fixture, a_rewrap_or_clear_ends_a_drag_under_way)
{
  tesk_bitmap_font wide;
  fill_synthetic_font(&wide, 16, 10);
  const struct {
    const char *what;
    std::function<void(tesk_textctrl_store &)> change;
    int drag_goes_on;
  } cases[] = {
      {"a font of other widths", [&](tesk_textctrl_store &s) { s.set_font(&wide); }, 0},
      {"another width", [](tesk_textctrl_store &s) { s.resize(120, 100); }, 0},
      {"a rebuild", [](tesk_textctrl_store &s) { s.rebuild(0); }, 0},
      {"a clear", [](tesk_textctrl_store &s) { s.clear(); }, 0},
      {"the same font again", [&](tesk_textctrl_store &s) { s.set_font(&font); }, 1},
      {"another height only", [](tesk_textctrl_store &s) { s.resize(80, 60); }, 1},
      {"more text", [](tesk_textctrl_store &s) { s.append_text("more\n"); }, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    store.set_font(&font);
    store.resize(80, 100);
    store.clear();
    store.append_text("abcdefghijklmnop\nqrstuvwxyz\n");
    tesk_text_selection drag;
    drag.dragging = 1;
    store.set_selection(drag);
    store.select(1, 2, 2, 3);  // from line 1 down to line 2, the button still down
    ASSERT_EQ(store.selection().dragging, 1);
    c.change(store);
    EXPECT_EQ(store.selection().dragging, c.drag_goes_on);
    EXPECT_EQ(store.selection().active, c.drag_goes_on);
  }
}

TEST_F(store_fixture, view_follows_unless_locked)
{
  store.append_text("a\nb\nc\n");
  EXPECT_EQ(store.view_line(), 3);
  store.set_scroll_lock(1);
  store.append_text("d\ne\n");
  EXPECT_EQ(store.view_line(), 3);
  EXPECT_EQ(store.current_line(), 5);
  store.set_scroll_lock(0);
  store.set_top_down(1);
  store.append_text("f\n");
  EXPECT_EQ(store.view_line(), 3);
}

// A re-wrap, whatever asks for it, puts a view that follows at the new end,
// its last line on the bottom row: a top-down one (a popup's) too, wherever
// it was, at the rows the change leaves (a taller font or a shorter window
// shows fewer). A held view starts at the first line.
TEST_F(store_fixture, a_rewrap_puts_a_view_that_follows_at_the_new_end)
{
  tesk_bitmap_font wide, tall, small;
  fill_synthetic_font(&wide, 16, 10);
  fill_synthetic_font(&tall, 8, 20);
  fill_synthetic_font(&small, 6, 8);
  const struct {
    const char *what;
    std::function<void(tesk_textctrl_store &)> change;
  } changes[] = {
      {"a wider font", [&](tesk_textctrl_store &s) { s.set_font(&wide); }},
      {"a taller font", [&](tesk_textctrl_store &s) { s.set_font(&tall); }},
      {"a smaller font", [&](tesk_textctrl_store &s) { s.set_font(&small); }},
      {"a narrower, shorter window", [](tesk_textctrl_store &s) { s.resize(400, 50); }},
      {"a wider window", [](tesk_textctrl_store &s) { s.resize(1200, 100); }},
      {"a rebuild", [](tesk_textctrl_store &s) { s.rebuild(0); }},
      {"a re-wrap", [](tesk_textctrl_store &s) { s.rewrap_all(); }},
  };
  for (const auto &c : changes) {
    for (const auto &p : view_places) {
      SCOPED_TRACE(std::string(c.what) + ", " + p.what);
      put_view(p.at);
      c.change(store);
      int rows = store.get_visible_line_count();
      int end = store.top_down() ? std::max(store.current_line() + 1 - rows, 0) : store.current_line();
      EXPECT_EQ(store.view_line(), p.end_after_rewrap ? end : 0);
    }
  }
}

// A new height alone lays nothing out again: a top-down view that showed
// its end shows the new end, one scrolled back or held keeps its top line
// while that leaves no blank rows under the text (else it shows the end),
// and a bottom-up view stays on its bottom line.
TEST_F(store_fixture, a_new_height_keeps_a_top_down_view_at_its_end)
{
  for (int height : {30, 50, 150, 1000}) {
    for (const auto &p : view_places) {
      SCOPED_TRACE(std::to_string(height) + " pixels, " + p.what);
      put_view(p.at);
      const int last = store.current_line();
      const int before = store.view_line();
      store.resize(800, height);
      ASSERT_EQ(store.current_line(), last) << "nothing laid out again";
      int end = std::max(last + 1 - store.get_visible_line_count(), 0);
      EXPECT_EQ(store.view_line(), p.end_at_new_height ? end : store.top_down() ? std::min(before, end) : before);
    }
  }
}

TEST_F(store_fixture, scroll_formulas)
{
  // 100 px / 10 px = 10 visible lines.
  for (int i = 0; i < 30; i++)
    store.append_text("line\n");
  EXPECT_EQ(store.current_line(), 30);
  EXPECT_EQ(store.get_visible_line_count(), 10);
  int pos, range, page;
  store.get_scroll_range(&pos, &range, &page);
  EXPECT_EQ(pos, 20);
  EXPECT_EQ(range, 30);
  EXPECT_EQ(page, 10);
  store.set_view_line(1000);
  EXPECT_EQ(store.view_line(), 40);  // bottom-up accepts last + visible
  store.set_view_line(-5);
  EXPECT_EQ(store.view_line(), 0);
  EXPECT_EQ(store.set_top_line(5), 15);
  EXPECT_EQ(store.view_line(), 15);
  // Top-down goes no further than the end, the last line on the bottom row,
  // and the thumb's last place is there: the range is the lines there are.
  store.set_top_down(1);
  store.set_view_line(1000);
  EXPECT_EQ(store.view_line(), 21);
  EXPECT_EQ(store.set_top_line(5), 5);
  store.get_scroll_range(&pos, &range, &page);
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(range, 31);
  EXPECT_EQ(range - page, 21);
}

TEST_F(store_fixture, visible_line_count_without_font_height)
{
  tesk_textctrl_store bare;
  bare.resize(100, 100);
  EXPECT_EQ(bare.get_visible_line_count(), 20);
  ASSERT_EQ(log_lines.size(), 1u);
  EXPECT_EQ(log_lines[0], "Error in tesk_textctrl::get_visible_line_count(), font height 0.\n");
  tesk_bitmap target(10, 10);
  bare.repaint_internal(&target);
  EXPECT_EQ(log_lines.back(), "Error in tesk_textctrl::repaint_internal(), font height 0.\n");
  store.resize(100, 5);
  EXPECT_EQ(store.get_visible_line_count(), 1);
}

TEST_F(store_fixture, line_table_grows_past_65536)
{
  store.resize(100000, 100);
  std::string many;
  for (int i = 0; i < 70000; i++)
    many += "x\n";
  for (size_t at = 0; at < many.size(); at += 5000)
    store.append_text(many.substr(at, 5000).c_str());
  EXPECT_EQ(store.current_line(), 70000);
  EXPECT_EQ(line(69999), "x");
  EXPECT_EQ(line(70000), "");
}

int pixel_g(const tesk_bitmap &b, int x, int y) { return b.GetData()[y * b.GetStride() + x * 4 + 1]; }
int pixel_r(const tesk_bitmap &b, int x, int y) { return b.GetData()[y * b.GetStride() + x * 4]; }

TEST_F(store_fixture, paints_bottom_up_rows_and_erases_only_drawn_extents)
{
  store.resize(100, 35);  // three rows, partial row on top
  tesk_bitmap target(100, 35);
  store.set_colors(tesk_color(0, 255, 0), tesk_color::black);
  store.append_text("ab\ncd\nefg\nh");
  store.repaint_internal(&target);
  // Line 3 "h" at y = 35 - 10 - 1 = 24, x from 1; line 2 "efg" at y = 14;
  // line 1 "cd" at y = 4; line 0 partially at y = -6.
  EXPECT_EQ(pixel_g(target, 1, 24), 254);
  EXPECT_EQ(pixel_g(target, 8, 33), 254);
  EXPECT_EQ(pixel_g(target, 9, 24), 0);
  EXPECT_EQ(pixel_g(target, 0, 24), 0);
  EXPECT_EQ(pixel_g(target, 24, 14), 254);
  EXPECT_EQ(pixel_g(target, 25, 14), 0);
  EXPECT_EQ(pixel_g(target, 16, 4), 254);
  EXPECT_EQ(pixel_g(target, 1, 3), 254);  // bottom rows of line 0
  EXPECT_EQ(pixel_g(target, 1, 34), 0);   // the last pixel row stays clear
  // Scroll up one line: the old extents are erased, the new ones drawn.
  store.set_view_line(2);
  store.repaint_internal(&target);
  EXPECT_EQ(pixel_g(target, 1, 24), 254);
  EXPECT_EQ(pixel_g(target, 24, 24), 254);
  EXPECT_EQ(pixel_g(target, 24, 14), 0);
  EXPECT_EQ(pixel_g(target, 9, 14), 254);
}

TEST_F(store_fixture, paints_top_down)
{
  store.set_top_down(1);
  store.resize(100, 30);
  tesk_bitmap target(100, 30);
  store.append_text("a\nbb\n");
  store.set_view_line(0);
  store.repaint_internal(&target);
  EXPECT_EQ(pixel_g(target, 1, 0), 254);
  EXPECT_EQ(pixel_g(target, 9, 0), 0);
  EXPECT_EQ(pixel_g(target, 16, 10), 254);
  EXPECT_EQ(pixel_g(target, 1, 20), 0);
}

// A line that does not wrap, far longer than the window is wide: painted to
// the right edge, the glyph cut by it too, and erased to there when another
// line takes its row.
TEST_F(store_fixture, unwrapped_line_past_the_right_edge)
{
  store.set_wrap(0);
  store.resize(100, 11);  // one row, at y = 0
  tesk_bitmap target(100, 11);
  store.set_colors(tesk_color(0, 255, 0), tesk_color::black);
  std::string piece(5000, 'x');  // a store append takes less than 6000 bytes
  for (int i = 0; i < 40; i++)
    store.append_text(piece.c_str());
  store.append_text("\ny");
  ASSERT_EQ(line_record(store, 0).length, 200000);
  store.repaint_internal(&target);
  EXPECT_EQ(pixel_g(target, 1, 0), 254);  // "y"
  EXPECT_EQ(pixel_g(target, 9, 0), 0);
  store.set_view_line(0);
  store.repaint_internal(&target);
  for (int x : {1, 8, 96})
    EXPECT_EQ(pixel_g(target, x, 0), 254) << x;
  EXPECT_EQ(pixel_g(target, 97, 0), 254);  // the 13th glyph, cut at 100
  EXPECT_EQ(pixel_g(target, 99, 0), 254);
  store.set_view_line(1);
  store.repaint_internal(&target);
  EXPECT_EQ(pixel_g(target, 1, 0), 254);
  for (int x : {9, 50, 97, 99})
    EXPECT_EQ(pixel_g(target, x, 0), 0) << x;
}

TEST_F(store_fixture, selected_characters_on_dark_grey)
{
  store.resize(100, 20);
  tesk_bitmap target(100, 20);
  store.set_colors(tesk_color(200, 0, 0), tesk_color::black);
  store.append_text("a b c");
  store.select(0, 1, 0, 3);
  store.repaint_internal(&target);
  int y = 20 - 10 - 1;
  EXPECT_EQ(pixel_r(target, 1, y), 199);       // 'a' unselected
  EXPECT_EQ(pixel_r(target, 9, y), 64);        // the space is drawn on dark grey
  EXPECT_EQ(pixel_g(target, 9, y), 64);
  EXPECT_EQ(pixel_r(target, 17, y), 199);      // 'b' selected: full coverage of fg
  EXPECT_EQ(pixel_g(target, 17, y), 0);
  EXPECT_EQ(pixel_r(target, 25, y), 64);
  EXPECT_EQ(pixel_r(target, 33, y), 199);      // 'c' unselected
  EXPECT_EQ(pixel_g(target, 41, y), 0);
}

}  // namespace

namespace {

// The wrap rule applied to a whole text at once, as the reference.
std::vector<std::string> reference_wrap(const std::string &text, const int *widths, int window)
{
  std::vector<std::string> out;
  std::string rest = text;
  for (;;) {
    int sum = 0;
    size_t cut = std::string::npos;
    long space = -1;
    for (size_t i = 0; i < rest.size(); i++) {
      sum += widths[(unsigned char)rest[i]];
      if (sum >= window) {
        if (space >= 0)
          cut = (size_t)space + 1;
        else if (i > 0)
          cut = i;
        break;
      }
      if (rest[i] == ' ' || rest[i] == '\t')
        space = (long)i;
    }
    if (cut == std::string::npos)
      break;
    out.push_back(rest.substr(0, cut));
    rest = rest.substr(cut);
  }
  out.push_back(rest);
  return out;
}

TEST(textctrl_store_wrap, matches_reference_for_any_chunking_and_font)
{
  for (int variable = 0; variable < 2; variable++) {
    tesk_bitmap_font font;
    for (int c = 32; c <= 126; c++) {
      int w = variable ? 3 + c % 6 : 7;
      tesk_bitmap *glyph = new tesk_bitmap(w, 9);
      glyph->Clear(tesk_color::white);
      font.set_glyph(c, glyph);
    }
    uint32_t seed = 99;
    auto rnd = [&](uint32_t n) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % n;
    };
    for (int round = 0; round < 300; round++) {
      std::string text;
      int len = 1 + (int)rnd(400);
      for (int i = 0; i < len; i++) {
        uint32_t k = rnd(20);
        text += k < 4 ? ' ' : k == 4 ? '\r' : (char)('a' + rnd(26));
      }
      int window = 1 + (int)rnd(300);
      tesk_textctrl_store store;
      store.set_font(&font);
      store.resize(window, 100);
      store.append_text("");
      for (size_t at = 0; at < text.size();) {
        size_t n = 1 + rnd(40);
        store.append_text(text.substr(at, n).c_str());
        at += n;
      }
      std::vector<std::string> got;
      for (int i = 0; i <= store.current_line(); i++) {
        char buf[1000];
        store.line_text(i, buf, sizeof buf);
        got.push_back(buf);
      }
      int widths[256];
      for (int c = 0; c < 256; c++)
        widths[c] = store.glyph_width(c);
      ASSERT_EQ(got, reference_wrap(text, widths, window))
          << "variable " << variable << " round " << round << " window " << window;
    }
  }
}

}  // namespace

namespace {

bool same_colours(const tesk_bitmap &a, const tesk_bitmap &b)
{
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
    return false;
  for (int y = 0; y < a.GetHeight(); y++)
    for (int x = 0; x < a.GetWidth(); x++)
      for (int c = 0; c < 3; c++)
        if (a.GetData()[y * a.GetStride() + x * 4 + c] != b.GetData()[y * b.GetStride() + x * 4 + c])
          return false;
  return true;
}

// Painting keeps unchanged rows (moving them when the view moved) and draws
// only the rest; the result must be the bitmap a full paint gives, through
// appends, wraps, scrolling, locks, selections, background changes and
// clears, in both directions.
TEST(textctrl_store_paint, kept_rows_match_a_full_paint)
{
  tesk_bitmap_font font;
  fill_synthetic_font(&font, 6, 9);
  for (int top_down = 0; top_down < 2; top_down++) {
    tesk_textctrl_store kept, full;
    for (tesk_textctrl_store *s : {&kept, &full}) {
      s->set_font(&font);
      s->set_top_down(top_down);
      s->resize(97, 60);
    }
    tesk_bitmap target(97, 60);
    uint32_t seed = 7;
    auto rnd = [&](uint32_t n) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % n;
    };
    for (int step = 0; step < 600; step++) {
      uint32_t op = rnd(100);
      for (tesk_textctrl_store *s : {&kept, &full}) {
        uint32_t saved = seed;
        if (op < 60) {
          std::string text;
          int n = 1 + (int)rnd(30);
          for (int i = 0; i < n; i++) {
            uint32_t k = rnd(12);
            text += k == 0 ? '\n' : k < 3 ? ' ' : (char)('a' + rnd(26));
          }
          tesk_color fg((int)rnd(256), (int)rnd(256), (int)rnd(256));
          s->set_colors(fg, rnd(20) == 0 ? tesk_color::dark_grey : tesk_color::black);
          s->append_text(text.c_str());
        } else if (op < 75) {
          s->set_view_line((int)rnd((uint32_t)s->current_line() + 8) - 2);
        } else if (op < 80) {
          s->set_scroll_lock(!s->scroll_lock());
        } else if (op < 85) {
          int active = (int)rnd(2);
          int line = s->view_line() - (int)rnd(3);
          s->select(line, 0, line, (int)rnd(10));
          if (!active)
            s->reset_selection();
        } else if (op < 87) {
          s->clear();
        } else if (op < 89) {
          s->set_colors(tesk_color::white, tesk_color::black);
        }
        if (s == &kept)
          seed = saved;
      }
      kept.repaint_internal(&target);
      tesk_bitmap reference(97, 60);
      full.reset_row_table();
      full.repaint_internal(&reference);
      ASSERT_TRUE(same_colours(target, reference)) << "top_down " << top_down << " step " << step;
    }
  }
}

// A growing last line redraws one row; a new line at the bottom moves the
// rows up by one line and draws only the new bottom row.
TEST(textctrl_store_paint, reports_the_rows_it_changed)
{
  tesk_bitmap_font font;
  fill_synthetic_font(&font, 8, 10);
  tesk_textctrl_store store;
  store.set_font(&font);
  store.resize(200, 101);
  tesk_bitmap target(200, 101);
  for (int i = 0; i < 20; i++)
    store.append_text("some line\n");
  store.append_text("open");
  store.repaint_internal(&target);
  int dy, top, bottom;
  store.take_paint_changes(&dy, &top, &bottom);
  EXPECT_EQ(dy, 0);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(bottom, 101);

  store.repaint_internal(&target);
  store.take_paint_changes(&dy, &top, &bottom);
  EXPECT_GE(top, bottom);  // nothing changed

  store.append_text(" more");
  store.repaint_internal(&target);
  store.take_paint_changes(&dy, &top, &bottom);
  EXPECT_EQ(dy, 0);
  EXPECT_EQ(top, 101 - 10 - 1);
  EXPECT_EQ(bottom, 101 - 1);

  store.append_text("\n");
  store.repaint_internal(&target);
  store.take_paint_changes(&dy, &top, &bottom);
  EXPECT_EQ(dy, 10);
  EXPECT_EQ(top, 101 - 10 - 1);
  EXPECT_EQ(bottom, 101);
}

}  // namespace

namespace {

// Everything a store hands out about its text: lines with their records,
// runs, the run holding each byte and each character's colour.
std::vector<std::string> store_view(const tesk_textctrl_store &s)
{
  std::vector<std::string> v;
  for (int i = 0; i <= s.current_line(); i++) {
    tesk_textctrl_line line = line_record(s, i);
    std::string row = std::to_string(line.start) + "+" + std::to_string(line.length) + (line.hard_newline ? "H " : "S ");
    row.append(s.line_chars(line), (size_t)line.length);
    for (int k = 0; k < line.length; k++)
      row += " " + std::to_string(s.rgb_at(i, k));
    v.push_back(row);
  }
  tesk_textctrl_run run;
  for (size_t i = 0; s.run_at(i, &run); i++)
    v.push_back("run " + std::to_string(run.start) + " " + std::to_string(run.rgb) + " " +
                std::to_string(run.flags) + " " + std::to_string(run.code));
  for (size_t pos = 0; pos < s.stored_length(); pos++)
    v.push_back("at " + std::to_string(s.run_index(pos)));
  return v;
}

// A store with offsets of 6 bits (a step of the high part every 64 bytes)
// and one with full offsets, over the same font and size, driven alike by
// random steps; after each step both must hold and paint the same.
struct offset_pair {
  static int swap_bits(int bits)
  {
    int old = tesk_textctrl_offset_bits;
    tesk_textctrl_offset_bits = bits;
    return old;
  }
  tesk_bitmap_font font;
  int saved_bits = swap_bits(6);
  tesk_textctrl_store narrow;
  int narrow_bits = swap_bits(saved_bits);
  tesk_textctrl_store full;
  tesk_bitmap a{97, 60}, b{97, 60};
  uint32_t seed;
  explicit offset_pair(uint32_t first_seed) : seed(first_seed)
  {
    fill_synthetic_font(&font, 6, 9);
    for (tesk_textctrl_store *s : {&narrow, &full}) {
      s->set_font(&font);
      s->resize(97, 60);
    }
  }
  uint32_t rnd(uint32_t n)
  {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  }
  std::string random_text(int most)
  {
    std::string text;
    int n = 1 + (int)rnd((uint32_t)most);
    for (int i = 0; i < n; i++) {
      uint32_t k = rnd(14);
      text += k == 0 ? '\n' : k < 3 ? ' ' : (char)('a' + rnd(26));
    }
    return text;
  }
  ::testing::AssertionResult same()
  {
    if (store_view(narrow) != store_view(full))
      return ::testing::AssertionFailure() << "stores differ";
    narrow.repaint_internal(&a);
    full.repaint_internal(&b);
    if (!same_colours(a, b))
      return ::testing::AssertionFailure() << "paints differ";
    return ::testing::AssertionSuccess();
  }
};

// Offsets are kept in their low bits with the steps of the high part known
// by record index: appends, long runs split at their limit, wraps, re-wraps,
// a rebuild that drops a front across several steps and clears must give
// exactly what full offsets give.
TEST(textctrl_store_offsets, steps_of_the_high_part_match_full_offsets)
{
  offset_pair pair(5);
  size_t longest = 0;
  for (int step = 0; step < 400; step++) {
    uint32_t op = pair.rnd(100);
    std::string text;
    if (op < 80)
      text = pair.random_text(op < 3 ? 5000 : 90);
    uint32_t rgb = pair.rnd(3) * 0x402010, flags = pair.rnd(3), code = pair.rnd(4), lay_out = pair.rnd(8) != 0;
    int width = 20 + (int)pair.rnd(200);
    for (tesk_textctrl_store *s : {&pair.narrow, &pair.full}) {
      if (op < 80) {
        s->append_run(text.data(), text.size(), rgb, (int)flags, (int)code, (int)lay_out);
      } else if (op < 88) {
        s->resize(width, 60);
      } else if (op < 96) {
        s->rebuild(s->stored_length() / 3);
      } else if (op < 98) {
        s->rebuild(0);
      } else {
        s->clear();
      }
    }
    ASSERT_TRUE(pair.same()) << "step " << step << " op " << op;
    longest = std::max(longest, pair.full.stored_length());
  }
  EXPECT_GT(longest, 10000u);  // many steps were crossed
}

// Dropping the oldest lines at the scrollback bound moves the offsets of the
// kept runs and lines back across several steps of the high part; the
// dropped counts agree too.
TEST(textctrl_store_offsets, drops_at_the_bound_keep_the_steps_right)
{
  offset_pair pair(11);
  for (tesk_textctrl_store *s : {&pair.narrow, &pair.full})
    s->set_bounds(60, 3000);
  for (int step = 0; step < 600; step++) {
    uint32_t op = pair.rnd(100);
    std::string text = pair.random_text(op < 3 ? 900 : 90);
    uint32_t rgb = pair.rnd(3) * 0x402010, flags = pair.rnd(3), lay_out = pair.rnd(10) != 0;
    int width = 20 + (int)pair.rnd(200);
    for (tesk_textctrl_store *s : {&pair.narrow, &pair.full}) {
      if (op < 92)
        s->append_run(text.data(), text.size(), rgb, (int)flags, 0, (int)lay_out);
      else if (op < 98)
        s->resize(width, 60);
      else
        s->rebuild(0);
    }
    ASSERT_TRUE(pair.same()) << "step " << step << " op " << op;
    ASSERT_EQ(pair.narrow.bytes_dropped(), pair.full.bytes_dropped());
    ASSERT_EQ(pair.narrow.lines_dropped(), pair.full.lines_dropped());
  }
  EXPECT_GT(pair.full.bytes_dropped(), 20000u);  // many drops across many steps
}

// Runs keep their writer's flags and code by a tag of one byte: 256 pairs
// between clears; any further pair is logged and kept as 0, 0.
TEST(textctrl_store_offsets, flags_and_code_pairs_past_256_are_kept_as_zero)
{
  std::vector<std::string> &log = textctrl_log_lines;
  log.clear();
  tesk_draw_log_sink old = tesk_set_draw_log_sink(textctrl_log_capture);
  tesk_textctrl_store s;
  for (int i = 0; i < 300; i++) {
    if (i == 256) {
      EXPECT_TRUE(log.empty());
    }
    s.append_run("x", 1, (uint32_t)i, i % 20, i / 20, 1);
  }
  tesk_textctrl_run run;
  ASSERT_TRUE(s.run_at(255, &run));  // the 256th pair, 0, 0 the first
  EXPECT_EQ(run.flags, 255 % 20);
  EXPECT_EQ(run.code, 255 / 20);
  ASSERT_TRUE(s.run_at(256, &run));
  EXPECT_EQ(run.flags, 0);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.rgb, 256u);
  ASSERT_TRUE(s.run_at(299, &run));
  EXPECT_EQ(run.flags, 0);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.rgb, 299u);
  EXPECT_FALSE(log.empty());
  s.clear();  // a clear frees the tags
  s.append_run("y", 1, 7, 19, 14, 1);
  ASSERT_TRUE(s.run_at(0, &run));
  EXPECT_EQ(run.flags, 19);
  EXPECT_EQ(run.code, 14);
  tesk_set_draw_log_sink(old);
}

}  // namespace
