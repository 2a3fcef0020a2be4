// The scrollback bound of the text store: what is kept stops at the bound in
// lines and in bytes, the newest text stays whole, and the view, the
// selection, the scroll lock, web addresses, the wrap, the render list and
// the log export stay right after the oldest lines went.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ansi_display_colors.h"
#include "ansi_display_state.h"
#include "test_textctrl_font.h"
#include "textctrl_selection.h"
#include "textctrl_store.h"
#include "url_detect.h"

namespace {

std::string line_of(const tesk_textctrl_store &s, int i)
{
  std::vector<char> buf(70000);
  s.line_text(i, buf.data(), (int)buf.size());
  return buf.data();
}

// Every laid-out line with its hard-newline flag.
std::vector<std::string> laid_out(const tesk_textctrl_store &s)
{
  std::vector<std::string> v;
  for (int i = 0; i < s.line_count(); i++)
    v.push_back(line_of(s, i) + (line_record(s, i).hard_newline ? "|H" : "|S"));
  return v;
}

int drop_lines_logged() { return textctrl_log_count("scrollback past"); }

struct bound_fixture : synthetic_store_fixture<800> {  // 100 glyphs wide, 10 lines high
  std::string appended;  // everything appended, as stored
  void add(const std::string &text)
  {
    store.append_text(text.c_str());
    appended += text;
  }
  std::string kept() { return std::string(store.stored_text(), store.stored_length()); }
};

// Past either bound the oldest lines go, an eighth of the bound at a time:
// what is kept never passes the bound (by more than the append that crossed
// it), it is the end of what was appended, its first line is a whole line
// of the text, and the counts of what went add up. Each drop is logged once.
TEST_F(bound_fixture, kept_text_stops_at_the_bound_and_is_the_newest)
{
  struct bound_case {
    size_t lines, bytes;
    int line_length;
  } cases[] = {
      {100, (size_t)1 << 30, 12},   // the line bound
      {1000000, 4096, 12},          // the byte bound
      {64, 2048, 250},              // both, with lines that wrap (3 rows each)
  };
  for (const bound_case &c : cases) {
    store.clear();
    appended.clear();
    textctrl_log_lines.clear();
    store.set_bounds(c.lines, c.bytes);
    size_t dropped_lines = store.lines_dropped(), dropped_bytes = store.bytes_dropped();
    size_t most_lines = 0, most_bytes = 0;
    int total = 2000;
    for (int i = 0; i < total; i++) {
      char head[32];
      snprintf(head, sizeof head, "%06d ", i);
      std::string text = head + std::string((size_t)c.line_length - 7, (char)('a' + i % 26)) + "\n";
      add(text);
      most_lines = std::max(most_lines, (size_t)store.line_count());
      most_bytes = std::max(most_bytes, store.kept_bytes());
    }
    SCOPED_TRACE(c.line_length);
    EXPECT_LE(most_lines, c.lines);
    EXPECT_LE(most_bytes, c.bytes + (size_t)c.line_length + 2 * 8 + 8 * 3);
    size_t gone = store.bytes_dropped() - dropped_bytes;
    ASSERT_GT(gone, 0u);
    EXPECT_EQ(kept(), appended.substr(gone));
    EXPECT_EQ(appended[gone - 1], '\n');  // whole lines went
    // The rows kept and dropped are the rows of everything laid out.
    tesk_textctrl_store all;
    all.set_font(&font);
    all.resize(800, 100);
    for (size_t at = 0; at < appended.size(); at += 4000)
      all.append_bytes(appended.data() + at, std::min((size_t)4000, appended.size() - at));
    size_t rows = (size_t)all.line_count();
    EXPECT_EQ(store.lines_dropped() - dropped_lines + (size_t)store.line_count(), rows);
    // An eighth of a bound at a time: few drops, each logged once.
    size_t bytes = all.kept_bytes();
    int drops = drop_lines_logged();
    EXPECT_GE(drops, 1);
    EXPECT_LE((size_t)drops, rows / (c.lines / 8) + bytes / (c.bytes / 8) + 1);
  }
}

// The laid-out lines after a drop are what a fresh store lays out from the
// kept text, at a cut between lines of the text or, in one long line that
// has no such cut, between its rows; a re-wrap gives them again.
TEST_F(bound_fixture, wrap_after_a_drop_is_a_fresh_layout_of_what_is_kept)
{
  struct wrap_case {
    const char *name;
    std::string piece;
  } cases[] = {
      {"lines", "a few words that wrap at the edge of the window when they go on long enough, and then some more "
                "words so that every line of the text is laid out in two rows of the window\n"},
      {"one long line", "words without a line end "},
  };
  for (const wrap_case &c : cases) {
    SCOPED_TRACE(c.name);
    store.clear();
    store.set_bounds(40, (size_t)1 << 30);
    for (int i = 0; i < 400; i++)
      store.append_text(c.piece.c_str());
    ASSERT_GT(store.lines_dropped(), 0u);
    EXPECT_LE(store.line_count(), 40);
    tesk_textctrl_store fresh;
    fresh.set_font(&font);
    fresh.resize(800, 100);
    for (size_t at = 0; at < store.stored_length(); at += 4000)
      fresh.append_bytes(store.stored_text() + at, std::min((size_t)4000, store.stored_length() - at));
    EXPECT_EQ(laid_out(store), laid_out(fresh));
    std::vector<std::string> before = laid_out(store);
    store.rewrap_all();
    EXPECT_EQ(laid_out(store), before);
  }
}

// The real bounds against what a hostile server sends: frames that inflate
// to 65,528 newlines each. The lines kept stop at the bound, the memory with
// them, and the text after the flood is whole.
TEST_F(bound_fixture, real_bound_holds_against_packets_of_newlines)
{
  tesk_ansi_display_state display(&store);
  std::string packet = "x" + std::string(65528, '\n');
  const int packets = 100;  // 6.5 million lines
  size_t most_lines = 0, most_bytes = 0;
  for (int i = 0; i < packets; i++) {
    display.display_socket_data(packet.data(), (int)packet.size());
    most_lines = std::max(most_lines, (size_t)store.line_count());
    most_bytes = std::max(most_bytes, store.kept_bytes());
  }
  std::string last = "the last words\n";
  display.display_socket_data(last.data(), (int)last.size());
  EXPECT_GE(tesk_textctrl_max_lines, 2000000u);
  EXPECT_LE(most_lines, tesk_textctrl_max_lines);
  EXPECT_LE(most_bytes, tesk_textctrl_max_bytes);
  EXPECT_LE(store.held_bytes(), (size_t)64 << 20);  // 9 bytes a line kept, the arrays at most double
  EXPECT_EQ(store.lines_dropped() + (size_t)store.line_count(), (size_t)packets * 65528 + 2);
  EXPECT_EQ(line_of(store, store.current_line() - 1), "the last words");
  EXPECT_EQ(line_of(store, store.current_line() - 2), "");
  EXPECT_GE(drop_lines_logged(), 1);
}

// A display scrolled back and locked keeps showing the same text while the
// oldest lines go; the scroll position moves with it, so scrolling on does
// not jump to the end or unlock; the selection keeps its text, and a web
// address is found under the same pixel.
struct ansi_bound_fixture : bound_fixture {
  tesk_ansi_display_state display{&store};
  void SetUp() override
  {
    bound_fixture::SetUp();
    tesk_ansi_set_color_table(0);
    display.reset_colors();
  }
  void TearDown() override
  {
    bound_fixture::TearDown();
    tesk_ansi_set_color_table(0);
  }
  void feed(const std::string &s) { display.display_socket_data(s.data(), (int)s.size()); }
  void feed_lines(int from, int to)
  {
    for (int i = from; i < to; i++) {
      char text[80];
      snprintf(text, sizeof text, "\x1b[3%dmline %d http://host%d.example/page\n", 1 + i % 7, i, i);
      feed(text);
    }
  }
  std::string selected()
  {
    std::string s;
    tesk_selection_text(store, &s);
    return s;
  }
};

TEST_F(ansi_bound_fixture, view_scroll_lock_selection_and_addresses_follow_a_drop)
{
  store.set_bounds(200, (size_t)1 << 30);
  feed_lines(0, 150);
  display.lock_scroll();
  display.scroll_by(-60);  // bottom row shows line 90
  ASSERT_EQ(display.following, 0);
  int view = store.view_line();
  std::string shown = line_of(store, view);
  ASSERT_EQ(shown.substr(0, 8), "line 90 ");
  // Pixel (20, bottom row) on the address of the bottom row.
  int x = 8 * 12 + 4, y = 100 - 10 - 1 + 5;
  int line = 0, offset = 0;
  tesk_text_position(store, x, y, &line, &offset);
  ASSERT_EQ(line, view);
  std::string text, url_before, url_after;
  tesk_line_joined_text(store, line, &text);
  tesk_fixed_string url;
  int start = 0, end = 0;
  ASSERT_TRUE(tesk_find_url_at_position(&url, text.c_str(), offset, &start, &end));
  url_before = url.text();
  // A selection from line 85 to line 88.
  store.select(view - 5, 2, view - 2, 6);
  std::string selection = selected();
  ASSERT_NE(selection.find("line 86"), std::string::npos);

  feed_lines(150, 215);  // past 200 lines: the oldest go
  size_t gone = store.lines_dropped();
  ASSERT_GT(gone, 0u);
  ASSERT_LT(gone, 85u);
  EXPECT_EQ(store.scroll_lock(), 1);
  EXPECT_EQ(store.view_line(), view - (int)gone);
  EXPECT_EQ(line_of(store, store.view_line()), shown);
  EXPECT_EQ(store.selection().active, 1);
  EXPECT_EQ(selected(), selection);
  tesk_text_position(store, x, y, &line, &offset);
  tesk_line_joined_text(store, line, &text);
  tesk_fixed_string url_again;
  ASSERT_TRUE(tesk_find_url_at_position(&url_again, text.c_str(), offset, &start, &end));
  url_after = url_again.text();
  EXPECT_EQ(url_after, url_before);
  display.scroll_up(1);
  EXPECT_EQ(display.following, 0);
  EXPECT_EQ(line_of(store, store.view_line()).substr(0, 8), "line 89 ");
}

// What went is gone from the view and the selection too: a view on dropped
// lines shows the oldest kept line at the top, a selection wholly dropped
// ends, one partly dropped starts at the first kept line.
TEST_F(ansi_bound_fixture, view_and_selection_on_dropped_lines)
{
  store.set_bounds(100, (size_t)1 << 30);
  feed_lines(0, 95);
  display.lock_scroll();
  display.scroll_by(-1000);
  ASSERT_EQ(store.view_line(), 9);  // the top row shows line 0
  struct sel {
    int start, end, active;
  } cases[] = {{2, 4, 0}, {5, 40, 1}};
  int first_kept = 0, next = 95;
  for (const sel &c : cases) {
    store.select(c.start, 3, c.end, 3);
    feed_lines(next, next + 25);
    next += 25;
    int gone = (int)store.lines_dropped() - first_kept;
    ASSERT_GT(gone, 10);
    ASSERT_LT(gone, 40);
    EXPECT_EQ(store.selection().active, c.active) << c.start;
    if (c.active) {
      EXPECT_EQ(store.selection().start_line, 0);
      EXPECT_EQ(store.selection().start_offset, 0);
      EXPECT_EQ(store.selection().end_line, c.end - gone);
    }
    EXPECT_EQ(store.view_line(), 9);
    EXPECT_EQ(line_of(store, 0).substr(0, 5 + std::to_string(store.lines_dropped()).size()),
              "line " + std::to_string(store.lines_dropped()));
    first_kept = (int)store.lines_dropped();
  }
  EXPECT_EQ(store.scroll_lock(), 1);
  display.scroll_by(1000);
  EXPECT_EQ(display.following, 1);
}

// The render list and the log export hold what is kept, the first kept run
// in the colour its text had.
TEST_F(ansi_bound_fixture, render_list_and_log_export_hold_what_is_kept)
{
  store.set_bounds(50, (size_t)1 << 30);
  feed_lines(0, 120);
  size_t gone = store.lines_dropped();
  ASSERT_GT(gone, 0u);
  tesk_render_list first;
  ASSERT_TRUE(display.render_node(0, &first));
  int i = (int)gone;
  EXPECT_EQ(std::string(first.text, 6 + std::to_string(i).size()), "line " + std::to_string(i) + " ");
  int rgb = tesk_ansi_current_color_table()->colors[tesk_ansi_color_slot(0x31 + i % 7, first.flags)];
  EXPECT_EQ(first.r << 16 | first.g << 8 | first.b, rgb);
  EXPECT_EQ(store.rgb_at(0, 0), (uint32_t)rgb);
  char *buffer = nullptr;
  size_t size = 0;
  FILE *f = open_memstream(&buffer, &size);
  ASSERT_TRUE(f);
  EXPECT_EQ(display.save_text(f), 1);
  fclose(f);
  std::string saved(buffer, size);
  free(buffer);
  EXPECT_EQ(saved.find("line " + std::to_string(i - 1) + " "), std::string::npos);
  EXPECT_EQ(saved.find("line " + std::to_string(i) + " "), 0u);
  EXPECT_NE(saved.find("line 119 http://host119.example/page"), std::string::npos);
}

// A popup whose updates are suspended only stores its text: the bound cuts
// that too, the render list keeps its start, and the text shown once
// updates resume ends in the newest text.
TEST_F(ansi_bound_fixture, suspended_display_keeps_its_bound_and_render_start)
{
  store.set_bounds(1000, 4096);
  feed("old text\n");
  display.suspend_updates();
  display.clear();
  feed("\x1b[32mnew text\n");
  size_t most = 0;
  for (int i = 0; i < 300; i++) {
    feed("line " + std::to_string(i) + " of the diverted text\n");
    most = std::max(most, store.kept_bytes());
  }
  EXPECT_LE(most, 4096u + 40);
  EXPECT_GT(store.bytes_dropped(), 0u);
  tesk_render_list first;
  ASSERT_TRUE(display.render_node(0, &first));
  EXPECT_EQ(std::string(first.text, 5), "line ");
  display.resume_updates();
  EXPECT_EQ(line_of(store, store.current_line() - 1), "line 299 of the diverted text");
  EXPECT_EQ(line_of(store, 0).substr(0, 5), "line ");
  EXPECT_LE(store.kept_bytes(), 4096u);
}

// Cleared while suspended with little text, then past the bound: the old
// text goes first and the render list still starts at the new text.
TEST_F(ansi_bound_fixture, render_start_moves_back_with_a_drop)
{
  store.set_bounds(1000, 4096);
  for (int i = 100; i < 250; i++)
    feed("old line " + std::to_string(i) + "\n");
  ASSERT_EQ(store.bytes_dropped(), 0u);
  display.suspend_updates();
  display.clear();
  feed("new text\n");
  for (int i = 100; i < 220; i++)
    feed("more " + std::to_string(i) + "\n");
  ASSERT_GT(store.bytes_dropped(), 0u);
  tesk_render_list first;
  ASSERT_TRUE(display.render_node(0, &first));
  EXPECT_EQ(std::string(first.text, 8), "new text");
  display.resume_updates();
  EXPECT_EQ(line_of(store, 0), "new text");
}

}  // namespace
