// The text store behind every text control: the coloured text as appended, the
// lines laid out from it by the wrap rule, the scroll formulas and the
// painting of the visible rows into a bitmap. Plain code: no window here, so it
// runs and is tested without a display. tesk_textctrl (textctrl.h) puts it in a
// window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "color.h"

class tesk_bitmap;
class tesk_bitmap_font;

// The text is kept once: every stored byte one after another in one buffer,
// newlines included. Colours are runs over that buffer and the laid-out lines
// are ranges of it, so neither copies any text.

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

// Replacement of the bytes 0x80..0xFF by one ASCII character each.
extern const char tesk_textctrl_high_byte_table[128];

// Compact mode (one pixel less per line), set by the configuration.
extern int tesk_textctrl_compact_mode;

// Stored characters per append at most; a colour run is closed after
// tesk_textctrl_run_limit bytes (a new one goes on).
enum { tesk_textctrl_max_append = 5999, tesk_textctrl_run_limit = 65536 };

class tesk_textctrl_store {
 public:
  tesk_textctrl_store();
  virtual ~tesk_textctrl_store();
  tesk_textctrl_store(const tesk_textctrl_store &) = delete;
  tesk_textctrl_store &operator=(const tesk_textctrl_store &) = delete;

  // Asks the window to repaint later (never synchronously). Empty here.
  virtual void store_redraw() {}

  void append_text(const char *text);
  // The same for length bytes (up to a NUL, if any).
  void append_bytes(const char *text, size_t length);
  void clear();
  // Appends text in colour rgb with the writer's flags and code (kept on its
  // colour runs); when lay_out is 0 the text is only stored, to be laid out
  // by the next append, re-wrap or rebuild.
  void append_run(const char *text, size_t length, uint32_t rgb, int flags, int code, int lay_out);
  // Drops the stored text before offset from and lays out the rest as if
  // appended afresh after a clear.
  void rebuild(size_t from);
  void set_colors(const tesk_color &text, const tesk_color &background);
  void set_background(const tesk_color &background);
  // Stores the font, takes its glyph widths and line height, re-wraps.
  void set_font(tesk_bitmap_font *font);
  void compute_glyph_widths();
  int text_width(const char *text) const;
  void get_font_metrics(int *widest, int *line_height_out) const;
  int get_visible_line_count();
  void set_view_line(int line);
  int set_top_line(int line);
  void get_scroll_range(int *position, int *range, int *page);

  // The window's client size changed: re-wraps when the width differs from
  // the last layout width, and always resets the row table.
  void resize(int width, int height);
  void rewrap_all();
  void reset_row_table();
  void reset_selection() { selection_active = 0; }
  // Paints the visible rows into target (the window's backing bitmap). Rows
  // that show the same line content as at the last paint into the same
  // bitmap are kept; when the view moved by fewer lines than the window
  // holds, the kept rows are moved with it and only the new rows are drawn.
  void repaint_internal(tesk_bitmap *target);
  // What the paints since the last call changed in the target: its pixels
  // moved up by *scrolled_dy rows (negative: down), then the rows
  // [*top, *bottom) were redrawn (empty when *top >= *bottom).
  void take_paint_changes(int *scrolled_dy, int *top, int *bottom);

  // The line record of index when it exists, else null. Valid until the
  // next append, clear or re-wrap.
  const tesk_textctrl_line *find_line(int index) const;
  // The first byte of a line's text (length bytes, no NUL).
  const char *line_chars(const tesk_textctrl_line *line) const { return chars + line->start; }
  // Text of one laid-out line, NUL-terminated and cut to fit (tests, copying).
  int line_text(int index, char *buffer, int size) const;
  int line_count() const { return lines_created; }
  // Colour of the byte at offset in line index; 0 past the text.
  uint32_t rgb_at(int index, int offset) const;
  // Everything stored since the last clear, and its colour runs.
  const char *stored_text() const { return chars; }
  size_t stored_length() const { return text_used; }
  size_t run_count() const { return runs_used; }
  const tesk_textctrl_run *run_at(size_t i) const { return i < runs_used ? &runs[i] : nullptr; }
  // The run that holds the byte at pos (0 when there are none).
  size_t run_index(size_t pos) const;
  // Bytes of memory the stored text and its records take.
  size_t held_bytes() const;

  // Held while text is appended, cleared or re-wrapped and while the store
  // paints. A writer that appends many runs at once (a packet of game text)
  // takes it once around them all; the appends inside only count up.
  std::recursive_mutex text_mutex;
  int scroll_lock;
  int autoscroll_speed;
  int url_click_latch;
  int mouse_captured;
  int selection_active;
  int select_start_line, select_start_offset, select_end_line, select_end_offset;
  int anchor_line, anchor_offset, current_line_sel, current_offset_sel;
  int current_line;    // the line new text goes to, always the last
  int current_column;  // for tab expansion only
  int at_start;
  tesk_color effective_background;
  tesk_color base_background;
  tesk_color text_color;
  tesk_bitmap_font *font;
  int line_height;
  int uniform_width;  // the one glyph width of a fixed-pitch font, else 0
  int wrap;
  int top_down;
  int view_line;
  int last_layout_width;
  int glyph_widths[256];
  int window_width;
  int window_height;

 private:
  struct text_block;
  struct line_block;

  char *reserve_text(size_t more);
  void add_run(size_t start, uint32_t rgb, int flags, int code);
  void push_run(size_t start, uint32_t rgb, int flags, int code);
  tesk_textctrl_line *add_line(size_t start);
  void free_all();
  void layout_range();
  void add_segment(size_t from, size_t to);
  int find_break(const tesk_textctrl_line *line, int *offset_out, int *upper_width_out) const;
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
  tesk_textctrl_run *runs;
  size_t runs_used, runs_capacity;
  size_t layout_start;  // the first byte laid out (newlines before it are not)
  size_t laid_out_to;   // the end of what is laid out
  tesk_textctrl_line *lines;
  int lines_created;
  size_t lines_capacity;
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
};
