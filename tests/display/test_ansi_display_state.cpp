// ANSI display logic over a real text store: colour sequences, colour tables,
// render list, re-rendering and the scrolling rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ansi_display_colors.h"
#include "ansi_display_state.h"
#include "bitmap_font.h"
#include "test_textctrl_font.h"
#include "bitmap_log.h"
#include "textctrl_store.h"

namespace {

std::vector<std::string> &log_lines = textctrl_log_lines;

struct ansi_fixture : synthetic_store_fixture<800> {  // 100 glyphs wide, 10 lines high
  tesk_ansi_display_state display{&store};

  void SetUp() override
  {
    synthetic_store_fixture::SetUp();
    tesk_ansi_set_color_table(0);
    display.reset_colors();
  }
  void TearDown() override
  {
    synthetic_store_fixture::TearDown();
    tesk_ansi_set_color_table(0);
  }

  void feed(const std::string &s) { display.display_socket_data(s.data(), (int)s.size()); }
  std::string line(int i)
  {
    static char buf[20000];
    store.line_text(i, buf, sizeof buf);
    return buf;
  }
  // Colour of the last character of the current line.
  uint32_t last_rgb()
  {
    int n = line_record(store, store.current_line()).length;
    return n > 0 ? store.rgb_at(store.current_line(), n - 1) : 0xDEADBEEF;
  }
  std::vector<std::string> nodes()
  {
    std::vector<std::string> v;
    for (const tesk_render_list &n : node_list())
      v.push_back(std::string(n.text, n.length));
    return v;
  }
  std::vector<tesk_render_list> node_list()
  {
    std::vector<tesk_render_list> v;
    tesk_render_list n;
    for (size_t i = 0; display.render_node(i, &n); i++)
      v.push_back(n);
    EXPECT_EQ((int)v.size(), display.render_list_count());
    return v;
  }
};

TEST(ansi_colors, tables_match_their_published_values)
{
  const int expect[4][24] = {
      {0x606060, 0xA0A0A0, 0xFFFFFF, 0x550000, 0xAA0000, 0xFF5555, 0x774000, 0xAA8800, 0xFFFF55, 0x005500, 0x00AA00,
       0x55FF55, 0x008060, 0x0080AA, 0x40FFFF, 0x000088, 0x0000CC, 0x5050FF, 0x550088, 0xAA00CC, 0xFF40FF, 0x606060,
       0xA0A0A0, 0xFFFFFF},
      {0x404040, 0xCCCCCC, 0xFFFFFF, 0x800000, 0xCC0000, 0xFF8080, 0x808000, 0xCCCC00, 0xFFFF80, 0x008000, 0x00CC00,
       0x80FF80, 0x008080, 0x00CCCC, 0x80FFFF, 0x000080, 0x0000CC, 0x8080FF, 0x800080, 0xCC00CC, 0xFF80FF, 0x404040,
       0xCCCCCC, 0xFFFFFF},
      {0x404040, 0x808080, 0xFFFFFF, 0x400000, 0x800000, 0xFF0000, 0x404000, 0x808000, 0xFFFF00, 0x008000, 0x00B300,
       0x00FF00, 0x004040, 0x008080, 0x00FFFF, 0x000040, 0x000080, 0x0000FF, 0x400040, 0x800080, 0xFF00FF, 0x404040,
       0x808080, 0xFFFFFF},
      {0x404040, 0xFFFFFF, 0x808080, 0x400000, 0x800000, 0xFF0000, 0x404000, 0x808000, 0xFFFF00, 0x008000, 0x00B300,
       0x00FF00, 0x004040, 0x008080, 0x00FFFF, 0x000040, 0x000080, 0x0000FF, 0x400040, 0x800080, 0xFF00FF, 0x404040,
       0xFFFFFF, 0x808080},
  };
  const char *names[4] = {"default", "bright", "ZMud-style", "GMud-style"};
  for (int t = 0; t < 4; t++) {
    EXPECT_STREQ(tesk_ansi_color_tables[t].name, names[t]);
    for (int i = 0; i < 24; i++)
      EXPECT_EQ(tesk_ansi_color_tables[t].colors[i], expect[t][i]) << names[t] << " slot " << i;
  }
  struct {
    int code, flags, slot;
  } slots[] = {{0x37, 0, 1}, {0x37, 4, 2}, {0x37, 8, 0}, {0x31, 0, 4}, {0x33, 4, 8}, {0x32, 8, 9},
               {0x36, 0, 13}, {0x34, 2, 16}, {0x35, 16, 19}, {0, 0, 22}, {0, 4, 23}, {0x30, 0, -1}};
  for (auto &s : slots)
    EXPECT_EQ(tesk_ansi_color_slot(s.code, s.flags), s.slot) << s.code << "/" << s.flags;
}

TEST_F(ansi_fixture, colour_sequences)
{
  struct row {
    const char *in;
    uint32_t rgb;
    const char *text;
  } rows[] = {
      {"\x1b[31mred", 0xAA0000, "red"},
      {"\x1b[1m\x1b[31mred", 0xFF5555, "red"},
      {"\x1b[2m\x1b[32mgreen", 0x005500, "green"},
      {"\x1b[0mdef", 0xA0A0A0, "def"},
      {"\x1b[1;31m", 0xA0A0A0, "31m"},            // ";" ends the sequence unapplied
      {"\x1b[30mx", 0xA0A0A0, "x"},               // bad value: unchanged
      {"\x1b[1m\x1b[22mplain", 0xA0A0A0, "plain"},
      {"\x1b[5mblink", 0xA0A0A0, "blink"},
      {"\x1b[36m\x1b[0mx", 0xA0A0A0, "x"},
  };
  for (const row &r : rows) {
    display.clear();
    feed(r.in);
    EXPECT_EQ(line(0), r.text) << r.in;
    EXPECT_EQ(last_rgb(), r.rgb) << r.in;
  }
}

TEST_F(ansi_fixture, default_colour_differs_from_reset)
{
  tesk_ansi_set_color_table(2);  // ZMud-style: white 808080, default 808080 as well
  tesk_ansi_set_color_table(3);  // GMud-style: bright white is darker than white
  display.reset_colors();
  feed("\x1b[1mA");
  EXPECT_EQ(last_rgb(), 0x808080u);
  feed("\x1b[0mB");
  EXPECT_EQ(display.color_code, 0);
  EXPECT_EQ(display.sgr_flags, 0);
  EXPECT_EQ(last_rgb(), 0xFFFFFFu);
  display.reset_colors();
  EXPECT_EQ(display.color_code, 0x37);
}

TEST_F(ansi_fixture, bad_values_and_codes_are_logged)
{
  feed("\x1b[30m\x1b[4m\x1b[47m\x1b[5H\x1b" "Zx\x1b[1;31m");
  std::vector<std::string> expect = {
      "error in tesk_ansi_display::process_ansi_code() - bad value '48'.\n",
      "error in tesk_ansi_display::process_ansi_code() - bad value '4'.\n",
      "error in tesk_ansi_display::process_ansi_code() - bad value '71'.\n",
      "process_ansi_code(2) - ignoring unhandled code 72.\n",
      "process_ansi_code(1) - got unhandled code 90.\n",
      "process_ansi_code(2) - ignoring unhandled code 59.\n",
  };
  EXPECT_EQ(log_lines, expect);
  EXPECT_EQ(line(0), "x31m");
}

TEST_F(ansi_fixture, escape_digits_saturate)
{
  feed("\x1b[99999999999999999999999m");
  ASSERT_EQ(log_lines.size(), 1u);
  EXPECT_EQ(log_lines[0], "error in tesk_ansi_display::process_ansi_code() - bad value '2147483647'.\n");
}

TEST_F(ansi_fixture, sequence_split_across_calls)
{
  feed("ab\x1b[3");
  feed("2mcd");
  EXPECT_EQ(line(0), "abcd");
  EXPECT_EQ(last_rgb(), 0x00AA00u);
  feed("\x1b");
  feed("[");
  feed("1");
  feed("m!");
  EXPECT_EQ(last_rgb(), 0x55FF55u);
}

TEST_F(ansi_fixture, control_bytes_high_bytes_and_newlines)
{
  feed("a\r\nb\x07\x01\x7f\xe9\tc\x1c\n");
  EXPECT_EQ(line(0), "a");
  EXPECT_EQ(line(1), "b.      c\x1c");
  EXPECT_EQ(store.current_line(), 2);
}

TEST_F(ansi_fixture, only_the_first_leading_newline_is_dropped_after_clear)
{
  feed("\n\n\nabc\n");
  EXPECT_EQ(line(0), "");
  EXPECT_EQ(line(1), "");
  EXPECT_EQ(line(2), "abc");
}

// Every input ends by passing its run on, even an empty one: a packet of only
// a colour code after a clear already ends the at-start state, so both
// newlines of the next packet show. While suspended the window is not touched
// and keeps its at-start state.
TEST_F(ansi_fixture, an_empty_final_run_ends_the_at_start_state)
{
  display.clear();
  feed("\x1b[31m");
  feed("\n\nabc");
  EXPECT_EQ(line(0), "");
  EXPECT_EQ(line(1), "");
  EXPECT_EQ(line(2), "abc");

  display.clear();
  display.append_text("");
  display.append_text("\nx");
  EXPECT_EQ(line(0), "");
  EXPECT_EQ(line(1), "x");

  display.clear();
  display.suspend_updates();
  feed("\x1b[32m");
  EXPECT_EQ(store.at_text_start(), 1);
  display.resume_updates();
}

TEST_F(ansi_fixture, runs_pass_on_at_256_characters)
{
  std::string s(600, 'x');
  feed(s);
  EXPECT_EQ(store.stored_length(), 600u);  // passed on before any newline
  EXPECT_EQ(nodes(), std::vector<std::string>{s});  // one colour, one run
}

TEST_F(ansi_fixture, reverse_turns_whole_background_grey)
{
  feed("\x1b[7mrev");
  EXPECT_EQ(store.background(), tesk_color::dark_grey);
  feed("\x1b[31mstill");
  EXPECT_EQ(store.background(), tesk_color::dark_grey);
  feed("\x1b[1mbright");
  EXPECT_EQ(store.background(), tesk_color::black);
}

TEST_F(ansi_fixture, render_list_closes_runs_at_colour_changes)
{
  feed("plain \x1b[31mred \x1b[1mbright\n\x1b[0mdef");
  ASSERT_EQ(nodes(), (std::vector<std::string>{"plain ", "red ", "bright\n", "def"}));
  std::vector<tesk_render_list> n = node_list();
  EXPECT_EQ(n[0].code, 0x37);
  EXPECT_EQ((n[0].r << 16) | (n[0].g << 8) | n[0].b, 0xA0A0A0);
  EXPECT_EQ(n[1].code, 0x31);
  EXPECT_EQ(n[1].flags, 0);
  EXPECT_EQ(n[2].flags, 4);
  EXPECT_EQ((n[2].r << 16) | (n[2].g << 8) | n[2].b, 0xFF5555);
}

TEST_F(ansi_fixture, rerender_of_a_long_run_keeps_every_character)
{
  store.resize(100000, 100);
  std::string text;
  for (int i = 0; i < 9000; i++)
    text += (char)('a' + i % 26);
  text += "\tEND";
  display.append_text(text.c_str());
  display.rerender();
  std::string shown = line(0);
  ASSERT_EQ(shown.size(), 9000u + 8u + 3u);  // the tab at column 9000 is 8 spaces
  EXPECT_TRUE(shown.substr(0, 9000) == text.substr(0, 9000));
  EXPECT_EQ(shown.substr(9000), "        END");
}

TEST_F(ansi_fixture, long_run_of_one_colour_splits_into_nodes_and_renders_the_same)
{
  std::string text;
  for (int i = 0; text.size() < 200000; i++)
    text += std::string(99, (char)('a' + i % 26)) + "\n";
  feed("\x1b[32m" + text);
  std::vector<std::string> before;
  for (int i = 0; i <= store.current_line(); i++)
    before.push_back(line(i));
  display.rerender();
  std::vector<std::string> v = nodes();
  ASSERT_GE(v.size(), 4u);
  std::string joined;
  for (const std::string &n : v) {
    EXPECT_LE(n.size(), 65536u);
    joined += n;
  }
  EXPECT_TRUE(joined == text);
  for (const tesk_render_list &n : node_list())
    EXPECT_EQ(n.code, 0x32);
  std::vector<std::string> after;
  for (int i = 0; i <= store.current_line(); i++)
    after.push_back(line(i));
  EXPECT_TRUE(after == before);
  EXPECT_EQ(store.current_line(), 2000);
}

TEST_F(ansi_fixture, suspended_text_goes_only_to_render_list_and_resume_replays)
{
  display.suspend_updates();
  display.clear();
  feed("one\n\x1b[31mtwo\n");
  EXPECT_EQ(line(0), "");
  display.resume_updates();
  EXPECT_EQ(line(0), "one");
  EXPECT_EQ(line(1), "two");
  // Text after the replay keeps the current colour, not the last run's.
  feed("\x1b[32m");
  display.suspend_updates();
  display.resume_updates();
  feed("x");
  EXPECT_EQ(last_rgb(), 0x00AA00u);
  display.resume_updates();
  EXPECT_EQ(log_lines.back(), "Error in tesk_ansi_display::resume_updates(), updates were not suspended?\n");
}

TEST_F(ansi_fixture, escape_c_resets_colour_and_scrolls_clear)
{
  feed("\x1b[31mx\x1b" "cy");
  EXPECT_EQ(store.current_line(), 21);  // 2 x 10 visible + 1 newlines
  EXPECT_EQ(last_rgb(), 0xA0A0A0u);
}

// A flood of clears costs no memory once the screen is clear; a clear after
// new text, or in a taller window, still scrolls the whole screen clear.
// The window keeps its text while updates are suspended, even across a
// clear; on resume it shows the render list, which holds only what came
// after the clear, with its colours and tabs as a fresh display lays them out.
TEST_F(ansi_fixture, suspended_clear_keeps_the_window_until_resume)
{
  feed("\x1b[33mbefore\nold tail");
  display.suspend_updates();
  feed(" more\n");
  display.clear();
  feed("\n\x1b[31mab\tc\n\x1b[0mend");
  EXPECT_EQ(line(0), "before");
  EXPECT_EQ(line(1), "old tail");
  EXPECT_EQ(store.current_line(), 1);
  EXPECT_EQ(nodes(), (std::vector<std::string>{"\n", "ab      c\n", "end"}));
  display.resume_updates();

  tesk_textctrl_store fresh_store;
  fresh_store.set_font(&font);
  fresh_store.resize(800, 100);
  tesk_ansi_display_state fresh(&fresh_store);
  std::string again = "\n\x1b[31mab\tc\n\x1b[0mend";
  fresh.display_socket_data(again.data(), (int)again.size());
  ASSERT_EQ(store.current_line(), fresh_store.current_line());
  for (int i = 0; i <= store.current_line(); i++) {
    char buf[200];
    fresh_store.line_text(i, buf, sizeof buf);
    EXPECT_EQ(line(i), buf);
    for (int k = 0; k < line_record(store, i).length; k++)
      EXPECT_EQ(store.rgb_at(i, k), fresh_store.rgb_at(i, k)) << i << " " << k;
  }
  EXPECT_EQ(line(0), "ab      c");
  EXPECT_EQ(store.rgb_at(0, 0), 0xAA0000u);
}

// A re-render (here through a wrap change and back) lays the text out as
// the live feed did: same lines, same colour for every character.
TEST_F(ansi_fixture, rerender_lays_out_what_the_live_feed_did)
{
  uint32_t seed = 7;
  auto rnd = [&](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  static const char *pieces[] = {"\x1b[31m", "\x1b[1m", "\x1b[0m", "\x1b[36m", "\t", "\n", "\x1b" "c", " ", "\xe9"};
  std::string in;
  for (int i = 0; i < 3000; i++) {
    uint32_t k = rnd(30);
    if (k < 9)
      in += pieces[k];
    else
      in += std::string(1 + rnd(12), (char)('a' + rnd(26)));
  }
  store.resize(160, 100);
  for (size_t at = 0; at < in.size();) {
    size_t n = 1 + rnd(300);
    if (n > in.size() - at)
      n = in.size() - at;
    feed(in.substr(at, n));
    at += n;
  }
  auto snapshot = [&]() {
    std::vector<std::string> v;
    for (int i = 0; i <= store.current_line(); i++) {
      std::string row = line(i) + "|";
      for (int k = 0; k < line_record(store, i).length; k++)
        row += std::to_string(store.rgb_at(i, k)) + ",";
      v.push_back(row + (line_record(store, i).hard_newline ? "H" : "S"));
    }
    return v;
  };
  std::vector<std::string> live = snapshot();
  ASSERT_GT(live.size(), 100u);
  display.set_wrap(0);
  EXPECT_LT(store.current_line() + 1, (int)live.size());
  display.set_wrap(1);
  EXPECT_TRUE(snapshot() == live);
}

TEST_F(ansi_fixture, repeated_escape_c_adds_nothing_to_a_clear_screen)
{
  feed("old text\n\x1b" "c");
  const int cleared = store.current_line();
  EXPECT_EQ(cleared, 1 + 21);
  size_t before = store.held_bytes();
  std::string flood;
  for (int i = 0; i < 200000; i++)
    flood += "\x1b" "c";
  feed(flood);
  EXPECT_EQ(store.current_line(), cleared);
  size_t after = store.held_bytes();
  EXPECT_LE((double)(after - before), 0.25 * (double)flood.size()) << before << " -> " << after;

  // Plain newlines after a clear count towards the clear screen.
  feed("\n\n\x1b" "c");
  EXPECT_EQ(store.current_line(), cleared + 2);
  // New text is scrolled away by the next clear, which shows it gone.
  feed("y\x1b" "c");
  EXPECT_EQ(store.current_line(), cleared + 2 + 21);
  for (int k = 0; k < 10; k++)
    EXPECT_EQ(line(store.current_line() - k), "") << k;
  // A taller window needs more empty lines: only the difference is added.
  store.resize(800, 200);
  feed("\x1b" "c");
  EXPECT_EQ(store.current_line(), cleared + 2 + 41);
  feed("\x1b" "c\x1b" "c");
  EXPECT_EQ(store.current_line(), cleared + 2 + 41);
  // After a clear of the display the first clear scrolls as before.
  display.clear();
  feed("z\x1b" "c");
  EXPECT_EQ(store.current_line(), 41);
}

struct hook_display : tesk_ansi_display_state {
  explicit hook_display(tesk_textctrl_store *store) : tesk_ansi_display_state(store) { line_hook_wanted = 1; }
  std::vector<std::string> lines;
  void line_complete(const char *line) override
  {
    lines.push_back(line);
    append_text("[nested]\n");  // a hook that writes does not recurse
  }
};

TEST_F(ansi_fixture, line_hook_and_partial_line)
{
  hook_display d(&store);
  d.display_socket_data("ab\ncd\nef", 8);
  EXPECT_EQ(d.lines, (std::vector<std::string>{"ab", "cd"}));
  EXPECT_TRUE(d.has_partial_line());
  d.flush_partial_line();
  EXPECT_EQ(d.lines.back(), "ef");
  EXPECT_FALSE(d.has_partial_line());
  EXPECT_EQ(d.received_text, 1);
}

// Without a line hook only the open line is kept: the partial-line check
// follows the last newline of every piece, as with the hook.
TEST_F(ansi_fixture, partial_line_without_a_hook)
{
  struct pieces_case {
    std::vector<std::string> pieces;
    int partial;
  };
  const std::string long_line(7000, 'x');
  const std::vector<pieces_case> cases = {
      {{"ab\ncd"}, 1},
      {{"ab\ncd\n"}, 0},
      {{"ab", "cd\n"}, 0},
      {{"ab\n", "cd"}, 1},
      {{"a\nb\nc\n", "\x1b[31m", "d"}, 1},
      {{long_line}, 1},
      {{long_line, "\n"}, 0},
      {{"\n\n\n"}, 0},
  };
  for (const pieces_case &c : cases) {
    tesk_textctrl_store plain_store;
    hook_display hooked(&store);
    tesk_ansi_display_state plain(&plain_store);
    for (const std::string &piece : c.pieces) {
      plain.display_socket_data(piece.data(), (int)piece.size());
      hooked.display_socket_data(piece.data(), (int)piece.size());
    }
    EXPECT_EQ(plain.has_partial_line(), c.partial) << c.pieces.front().substr(0, 10);
    EXPECT_EQ(plain.line_length, hooked.line_length) << c.pieces.front().substr(0, 10);
    plain.flush_partial_line();
    EXPECT_FALSE(plain.has_partial_line());
  }
}

TEST_F(ansi_fixture, scrolling_rules)
{
  for (int i = 0; i < 50; i++)
    feed("line\n");
  display.scroll_to_end();
  EXPECT_EQ(store.view_line(), 50);
  display.scroll_up(100);  // at most half a screen
  EXPECT_EQ(store.view_line(), 45);
  display.lock_scroll();
  EXPECT_EQ(display.following, 0);
  EXPECT_EQ(store.scroll_lock(), 1);
  feed("more\n");
  EXPECT_EQ(store.view_line(), 50);  // locked: the view stays
  display.half_page_up();
  EXPECT_EQ(store.view_line(), 45);
  display.scroll_by(-1000);
  EXPECT_EQ(store.view_line(), 9);  // lowest: visible - 1
  display.scroll_down(3);
  EXPECT_EQ(store.view_line(), 12);
  EXPECT_EQ(display.following, 0);
  display.scroll_by(1000);  // back at the bottom: following again
  EXPECT_EQ(display.following, 1);
  EXPECT_EQ(store.scroll_lock(), 0);
  EXPECT_EQ(store.view_line(), 51);
}

TEST_F(ansi_fixture, wheel_and_scroll_bar)
{
  for (int i = 0; i < 50; i++)
    feed("line\n");
  display.mouse_wheel(120);
  EXPECT_EQ(display.following, 0);
  EXPECT_EQ(store.view_line(), 47);
  display.mouse_wheel(-120);
  EXPECT_EQ(store.view_line(), 50);
  EXPECT_EQ(display.following, 1);
  display.scroll_event(10);  // thumb at top line 10
  EXPECT_EQ(store.view_line(), 20);
  EXPECT_EQ(display.following, 0);
  EXPECT_EQ(display.scrollbar_position(), 10);
  display.scroll_event(40);  // thumb at the bottom
  EXPECT_EQ(display.following, 1);
  display.never_lock = 1;
  display.mouse_wheel(120);
  EXPECT_EQ(display.following, 1);
}

TEST_F(ansi_fixture, little_text_scrolls_to_the_highest_position)
{
  feed("a\nb\n");
  display.lock_scroll();
  display.scroll_up(3);
  EXPECT_EQ(store.view_line(), 2);
  EXPECT_EQ(display.following, 1);
}

// A popup's view (top-down, never held) put somewhere by a restore, a thumb
// or a new height: one step of the wheel moves it from what it shows, up or
// down, never the other way, and never past its end.
TEST_F(ansi_fixture, a_popup_scrolls_on_from_the_view_it_shows)
{
  const struct {
    const char *what;
    std::function<void()> put;
    int shown;  // the top line then
  } places[] = {
      {"restored past its end", [&] { display.restore_scroll_position(45); }, 41},
      {"thumb past its end", [&] { display.scroll_event(45); }, 41},
      {"restored, then made taller", [&] { display.restore_scroll_position(38); store.resize(800, 150); }, 36},
      {"restored, then made shorter", [&] { display.restore_scroll_position(38); store.resize(800, 80); }, 38},
  };
  for (const auto &p : places) {
    SCOPED_TRACE(p.what);
    store.clear();
    store.resize(800, 100);
    store.set_top_down(1);
    display.never_lock = 1;
    for (int i = 0; i < 50; i++)
      feed("line\n");
    p.put();
    ASSERT_EQ(store.view_line(), p.shown);
    const int end = store.current_line() + 1 - store.get_visible_line_count();
    display.mouse_wheel(120);
    EXPECT_EQ(store.view_line(), p.shown - 3) << "a step up";
    display.mouse_wheel(-120);
    EXPECT_EQ(store.view_line(), std::min(p.shown, end)) << "and down again";
    display.mouse_wheel(-120);
    EXPECT_EQ(store.view_line(), std::min(p.shown + 3, end)) << "and down";
  }
}

TEST_F(ansi_fixture, restore_scroll_position_sets_top_line)
{
  for (int i = 0; i < 50; i++)
    feed("line\n");
  display.restore_scroll_position(7);
  EXPECT_EQ(store.view_line(), 17);
  EXPECT_EQ(store.view_line(), 17);
}

}  // namespace
