// The text store behind every text control: the coloured text as appended
// with its run and line records (textctrl_store.cpp), the lines laid out from
// it by the wrap rule and the scroll formulas (textctrl_layout.cpp), the
// painting of the visible rows into a bitmap (textctrl_paint.cpp) and the
// scrollback bound (textctrl_store_bound.cpp). Plain code: no window here, so
// it runs and is tested without a display. tesk_textctrl (textctrl.h) holds
// one in a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "color.h"

class tesk_bitmap;
class tesk_bitmap_font;
class tesk_textctrl_budget;

// The text is kept once: every stored byte one after another in one buffer,
// newlines included. Colours are runs over that buffer and the laid-out lines
// are ranges of it, so neither copies any text. Both are kept in records of
// eight bytes (see below); these are what the accessors hand out.

// One colour run: from start up to the next run's start.
struct tesk_textctrl_run {
  size_t start;   // offset of its first byte in the stored text
  uint32_t rgb;   // 0xRRGGBB, the low byte of each channel
  uint8_t flags;  // the writer's own tags (an ANSI display: its intensity flags and colour code)
  uint8_t code;
};

// One laid-out line: a range of the stored text (without its newline).
struct tesk_textctrl_line {
  size_t start;
  int length;
  int hard_newline;  // 1 when it ended at a newline of the text
};

// Offsets into the stored text are kept in their low tesk_textctrl_offset_bits
// bits (32; tests take fewer to reach the steps with little text). The high
// part follows from a record's index: offsets only grow from one record to
// the next, so it is enough to know where each step begins.
extern int tesk_textctrl_offset_bits;

struct tesk_textctrl_offset_steps {
  std::vector<size_t> firsts;  // firsts[k]: the first record whose high part is above k
  size_t high(size_t index) const
  {
    size_t k = 0;
    while (k < firsts.size() && firsts[k] <= index)
      k++;
    return k;
  }
  // Record index now has an offset of this high part (none before it higher).
  void note(size_t index, size_t high_part)
  {
    while (firsts.size() < high_part)
      firsts.push_back(index);
  }
  // Only the first count records are left.
  void cut(size_t count)
  {
    while (!firsts.empty() && firsts.back() >= count)
      firsts.pop_back();
  }
};

// Replacement of the bytes 0x80..0xFF by one ASCII character each.
extern const char tesk_textctrl_high_byte_table[128];

// Compact mode (one pixel less per line), set by the configuration.
extern int tesk_textctrl_compact_mode;

// Stored characters per append at most; a colour run is closed after
// tesk_textctrl_run_limit bytes (a new one goes on).
enum { tesk_textctrl_max_append = 5999, tesk_textctrl_run_limit = 65536 };

// The scrollback a store keeps at most: laid-out lines, and bytes of text
// with its run and line records. Past either the oldest lines are dropped,
// an eighth of the bound at a time (set_bounds changes them for tests).
const size_t tesk_textctrl_max_lines = 4000000;
const size_t tesk_textctrl_max_bytes = (size_t)256 << 20;

class tesk_textctrl_store;

// Holds a store's layout while it lives (see hold_layout).
class tesk_textctrl_held_layout {
 public:
  explicit tesk_textctrl_held_layout(tesk_textctrl_store &s);
  ~tesk_textctrl_held_layout();
  tesk_textctrl_held_layout(const tesk_textctrl_held_layout &) = delete;
  tesk_textctrl_held_layout &operator=(const tesk_textctrl_held_layout &) = delete;

 private:
  tesk_textctrl_store &store;
};

// The selection and the drag that makes it, in laid-out lines and offsets
// into their joined text; the ends are inclusive.
struct tesk_text_selection {
  int active = 0;
  int start_line = 0, start_offset = 0, end_line = 0, end_offset = 0;
  int anchor_line = 0, anchor_offset = 0;  // where the drag began
  int drag_line = 0, drag_offset = 0;      // where it is now
  // 1 from the press that began the drag until its release. Only a drag
  // under way moves drag_line; one ended early selects nothing more until
  // the button is pressed again.
  int dragging = 0;
};

// What a store asks of the window that shows it.
class tesk_textctrl_window {
 public:
  virtual ~tesk_textctrl_window() {}
  // Repaint later (never synchronously): the view or the text changed.
  virtual void store_redraw() = 0;
  // Lines went from the front of the text (a bound cut them) and the view
  // moved back with its text: repaint, and bring what shows the scroll range
  // up to date, later. It comes whether or not text came to this store: a
  // cut by the shared bound falls on members that got none.
  virtual void store_lines_dropped() = 0;
};

class tesk_textctrl_store {
 public:
  tesk_textctrl_store();
  ~tesk_textctrl_store();
  tesk_textctrl_store(const tesk_textctrl_store &) = delete;
  tesk_textctrl_store &operator=(const tesk_textctrl_store &) = delete;

  // The window asked to repaint after changes (null: none).
  void set_window(tesk_textctrl_window *shown_in) { window = shown_in; }

  void append_text(const char *text);
  // The same for length bytes (up to a NUL, if any).
  void append_bytes(const char *text, size_t length);
  void clear();
  // Appends text in colour rgb with the writer's flags and code (kept on its
  // colour runs: 256 different pairs between clears, a further pair is kept
  // as 0, 0 and logged); when lay_out is 0 the text is only stored, to be
  // laid out by the next append, re-wrap or rebuild.
  void append_run(const char *text, size_t length, uint32_t rgb, int flags, int code, int lay_out);
  // Drops the stored text before offset from and lays out the rest as if
  // appended afresh after a clear.
  void rebuild(size_t from);
  void set_colors(const tesk_color &text, const tesk_color &background);
  void set_background(const tesk_color &background);
  // Stores the font, takes its glyph widths and line height, re-wraps: 1
  // when it did (the text was laid out again), 0 when the font wraps the
  // same. A re-wrap (here, at a new width or a rebuild) puts a view that
  // follows at the new end, the last line on the bottom row, top-down too
  // (a popup's); a held view (scroll_lock) starts at line 0. It drops the
  // selection and a drag under way (reset_selection).
  int set_font(tesk_bitmap_font *font);
  void compute_glyph_widths();
  int text_width(const char *text) const;
  void get_font_metrics(int *widest, int *line_height_out) const;
  int get_visible_line_count();
  // A top-down view goes no further than its end, the last line on the
  // bottom row; a bottom-up one no further than the last line + a page.
  void set_view_line(int line);
  int set_top_line(int line);
  void get_scroll_range(int *position, int *range, int *page);

  // The window's client size changed: re-wraps when the width differs from
  // the last layout width, and always resets the row table. A top-down view
  // that follows and shows its end shows it at the new height too; one
  // scrolled back keeps its top line while no blank rows show under the
  // text, else it shows the end.
  void resize(int width, int height);
  // Lays the text out again at the current font and width; the view as
  // set_font says.
  void rewrap_all();
  void reset_row_table();
  // Drops the selection and ends a drag under way: a re-wrap or a clear
  // leaves its anchor on other text.
  void reset_selection()
  {
    sel.active = 0;
    sel.dragging = 0;
  }
  const tesk_text_selection &selection() const { return sel; }
  void set_selection(const tesk_text_selection &selection) { sel = selection; }
  // Selects from (start_line, start_offset) to (end_line, end_offset), the
  // drag from the one to the other.
  void select(int start_line, int start_offset, int end_line, int end_offset);
  // Paints the visible rows into target (the window's backing bitmap). Rows
  // that show the same line content as at the last paint into the same
  // bitmap are kept; when the view moved by fewer lines than the window
  // holds, the kept rows are moved with it and only the new rows are drawn.
  void repaint_internal(tesk_bitmap *target);
  // What the paints since the last call changed in the target: its pixels
  // moved up by *scrolled_dy rows (negative: down), then the rows
  // [*top, *bottom) were redrawn (empty when *top >= *bottom).
  void take_paint_changes(int *scrolled_dy, int *top, int *bottom);

  // Line index into *out; 0 when there is no such line. What it names is
  // valid until the next append, clear or re-wrap.
  int find_line(int index, tesk_textctrl_line *out) const;
  // The first byte of a line's text (length bytes, no NUL).
  const char *line_chars(const tesk_textctrl_line &line) const { return chars + line.start; }
  // Text of one laid-out line, NUL-terminated and cut to fit (tests, copying).
  int line_text(int index, char *buffer, int size) const;
  int line_count() const { return lines_created; }
  // Colour of the byte at offset in line index; 0 past the text.
  uint32_t rgb_at(int index, int offset) const;
  // Everything stored since the last clear, and its colour runs.
  const char *stored_text() const { return chars; }
  size_t stored_length() const { return text_used; }
  size_t run_count() const { return runs_used; }
  // Run i into *out; 0 past the last run.
  int run_at(size_t i, tesk_textctrl_run *out) const;
  // The run that holds the byte at pos (0 when there are none).
  size_t run_index(size_t pos) const;
  // Bytes of memory the stored text and its records take.
  size_t held_bytes() const;
  // Bytes of the stored text and of the records in use: what the byte bound
  // counts.
  size_t kept_bytes() const { return text_used + runs_used * sizeof(packed_run) + (size_t)lines_created * sizeof(packed_line); }
  // The bounds of the scrollback (at least 2 lines and 1024 bytes); what is
  // kept already is cut to them at the next append.
  void set_bounds(size_t most_lines, size_t most_bytes);
  // Lines and bytes of text dropped from the front so far, by the bounds
  // (never by a clear or rebuild): line indices and text offsets held
  // elsewhere move back by as much.
  size_t lines_dropped() const { return dropped_lines; }
  size_t bytes_dropped() const { return dropped_bytes; }
  // Shares the bound of budget (textctrl_budget.h) with its other members
  // besides keeping its own bounds; null leaves the one it is in. A member
  // hands the memory of what it dropped back to the system.
  void join_budget(tesk_textctrl_budget *budget);
  // Bytes of one stored run and of one stored line.
  static size_t run_record_bytes() { return sizeof(packed_run); }
  static size_t line_record_bytes() { return sizeof(packed_line); }

  // A writer that appends many runs at once (a packet of game text) holds
  // the layout around them all (tesk_textctrl_held_layout): what the appends
  // inside ask to be laid out is laid out once, when the outermost hold
  // ends. Only the main thread appends, lays out and paints.
  void hold_layout();
  void release_layout();

  // The line new text goes to, always the last.
  int current_line() const { return last_line; }
  // The line at the bottom row (bottom-up) or the top row (top-down).
  int view_line() const { return view; }
  // 1 when the first line is at the top of the window (popups), else the
  // newest line is at the bottom.
  int top_down() const { return downwards; }
  void set_top_down(int on) { downwards = on; }
  // 1 while the view stays where it is as text comes.
  int scroll_lock() const { return locked; }
  void set_scroll_lock(int on) { locked = on; }
  // 1 when lines wrap at the window's width; a change takes effect at the
  // next re-wrap or rebuild.
  int wrap() const { return wrapping; }
  void set_wrap(int on) { wrapping = on; }
  // The column the next append starts at, for tab expansion only.
  int current_column() const { return column; }
  void set_column(int at) { column = at; }
  // 1 until text is laid out: newlines that open the text are stored but
  // not laid out.
  int at_text_start() const { return at_start; }
  tesk_bitmap_font *font() const { return text_font; }
  int line_height() const { return row_height; }
  int glyph_width(int c) const { return glyph_widths[c & 0xFF]; }
  int window_width() const { return client_width; }
  int window_height() const { return client_height; }
  // The background painted (a colour flash changes it) and the one it
  // returns to.
  const tesk_color &background() const { return shown_background; }
  const tesk_color &base_background() const { return plain_background; }

 private:
  friend class tesk_textctrl_budget;

  // A run as stored: the low bits of its start, and its colour with the
  // number of its writer's flags and code in the top byte (tags).
  struct packed_run {
    uint32_t start;
    uint32_t style;
  };
  // A line as stored: the low bits of its start, and its length times two
  // plus 1 when it ended at a newline.
  struct packed_line {
    uint32_t start;
    uint32_t length_hard;
  };

  // Asks the window to repaint later.
  void redraw_later()
  {
    if (window)
      window->store_redraw();
  }
  char *reserve_text(size_t more);
  // Drops the oldest lines when past a bound (textctrl_store_bound.cpp) and
  // tells the budget, if any, what is kept now.
  void keep_bounds()
  {
    if ((size_t)lines_created > max_lines || kept_bytes() > max_bytes)
      drop_oldest();
    if (shared)
      report_kept();
  }
  void drop_oldest();
  int cut_oldest(size_t need, size_t low_lines, int into_last, int *lines_gone, size_t *text_gone);
  // For the budget: drops the oldest text so that what kept_bytes counts
  // falls by need, the front of the line new text goes to included when the
  // lines before it are not enough (an unfinished line counts like any
  // other text); 0 when nothing went.
  int drop_for_budget(size_t need, int *lines_gone, size_t *text_gone);
  // Tells the budget what is kept now; what it kept less than before hands
  // its pages back, whatever made it less (a clear, a rebuild, its own
  // bound), except a cut by the budget, which hands them back at the next.
  void report_kept();
  // The whole pages of the mapped arrays past what is used (and an eighth)
  // go back, those of the first items given for each kept.
  void release_unused(size_t text_room = 0, size_t runs_room = 0, size_t lines_room = 0);
  size_t bytes_before(int line) const;
  void drop_front(size_t from, int lines_gone, int all_lines);
  void cut_last_front(int into);
  void cut_text_front(size_t from);
  void add_run(size_t start, uint32_t rgb, int flags, int code);
  void push_run(size_t start, uint32_t style);
  int tag_of(int flags, int code);
  size_t run_start(size_t i) const { return run_steps.high(i) << offset_bits | runs[i].start; }
  size_t line_start(int i) const { return line_steps.high((size_t)i) << offset_bits | lines[i].start; }
  int line_len(int i) const { return (int)(lines[i].length_hard >> 1); }
  // Inline: the layout sets them for every piece of every line.
  void set_line_start(int i, size_t start)
  {
    line_steps.note((size_t)i, start >> offset_bits);
    lines[i].start = (uint32_t)start & offset_mask;
  }
  void set_line_length(int i, int length) { lines[i].length_hard = (uint32_t)length << 1 | (lines[i].length_hard & 1); }
  int add_line(size_t start);
  void free_all();
  // Rows the window shows (20 while the font has no height).
  int rows_shown() const;
  // The top line of a top-down view that shows the last line on its bottom
  // row (0 while all the text fits).
  int end_of_top_down_view() const;
  void layout_range(size_t end_offset);
  void add_segment(size_t from, size_t to);
  int find_break(int index, int *offset_out, int *upper_width_out) const;
  void calc_break_position();
  void next_line(size_t start);
  int draw_line(tesk_bitmap *target, int index, int y);
  int line_length(int index) const;
  void paint_all_rows(tesk_bitmap *target, int h, int lh, int rows);
  void paint_changed_rows(tesk_bitmap *target, int h, int lh, int rows);
  void scroll_rows(tesk_bitmap *target, int lines, int lh, int rows);
  void note_changed(int top, int bottom, int h);
  int row_y(int k, int h, int lh) const;
  int row_index(int k) const;
  int segment_width(const char *text, int length) const;

  char *chars;  // text_used bytes of stored text
  size_t text_used, text_capacity;
  int offset_bits;      // tesk_textctrl_offset_bits when the store was made
  uint32_t offset_mask;
  packed_run *runs;
  size_t runs_used, runs_capacity;
  tesk_textctrl_offset_steps run_steps;
  // The writers' flags and code pairs by tag; tag 0 is 0, 0. A pair past
  // the 256th is kept as tag 0.
  uint8_t tag_flags[256], tag_code[256];
  int tags_used;
  uint8_t tag_slots[64];  // a tag by its pair's hash, to be checked
  int layout_held;        // holds of the layout under way
  size_t layout_due;      // where the held appends asked to be laid out to
  size_t layout_start;  // the first byte laid out (newlines before it are not)
  size_t laid_out_to;   // the end of what is laid out
  packed_line *lines;
  int lines_created;
  size_t lines_capacity;
  tesk_textctrl_offset_steps line_steps;
  int current_line_width;  // pixel width of the current line
  int *row_table;
  int row_count;
  int full_clear;
  // Paint state for keeping unchanged rows: per row the line shown and its
  // length then; the first line, selection and content generation painted.
  struct row_state {
    int line;
    int length;  // -2: unknown
  };
  row_state *row_states;
  int content_generation;   // bumped when lines change other than by growing
  int painted_generation;
  int painted_first;
  int painted_top_down;
  int painted_selection[5];
  const tesk_bitmap *painted_target;
  int painted_width, painted_height;
  int max_glyph_height;
  int changes_dy, changes_top, changes_bottom;
  size_t max_lines, max_bytes;
  size_t dropped_lines, dropped_bytes;
  tesk_textctrl_budget *shared;  // the budget it is in, or null
  size_t reported;               // its kept bytes as the budget counts them
  tesk_textctrl_window *window;
  tesk_text_selection sel;
  int locked;
  int last_line;
  int column;
  int at_start;  // 1 until the first append: newlines that open the text are not laid out
  tesk_color shown_background;
  tesk_color plain_background;
  tesk_color text_color;
  tesk_bitmap_font *text_font;
  int row_height;
  int uniform_width;  // the one glyph width of a fixed-pitch font, else 0
  int wrapping;
  int downwards;
  int view;
  int last_layout_width;
  int glyph_widths[256];
  int client_width;
  int client_height;
};

inline tesk_textctrl_held_layout::tesk_textctrl_held_layout(tesk_textctrl_store &s) : store(s) { store.hold_layout(); }
inline tesk_textctrl_held_layout::~tesk_textctrl_held_layout() { store.release_layout(); }
