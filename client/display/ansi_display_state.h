// Everything of an ANSI display that is not a window: the parser of the
// game's colour sequences, the colour state, the render list of coloured
// runs, the per-line buffer and the scrolling rules over a text store. The
// window class tesk_ansi_display (ansi_display.h) adds the scroll bar, the
// frame and the events; tests and benchmarks drive this part alone.
#pragma once

#include <cstdio>
#include <string>

#include "ansi_display_colors.h"

class tesk_textctrl_store;

// One coloured run of the render list, as read from the text store's colour
// runs (the store keeps the text once; the runs keep what a re-render and the
// log need).
struct tesk_render_list {
  const char *text;
  size_t length;
  int r, g, b;
  int flags;
  int code;
};

enum { tesk_ansi_parse_text = 1, tesk_ansi_parse_escape = 2 };

class tesk_ansi_display_state {
 public:
  explicit tesk_ansi_display_state(tesk_textctrl_store *textctrl);
  virtual ~tesk_ansi_display_state();
  tesk_ansi_display_state(const tesk_ansi_display_state &) = delete;
  tesk_ansi_display_state &operator=(const tesk_ansi_display_state &) = delete;

  // Window side; empty here.
  virtual void line_complete(const char *line) { (void)line; }
  virtual void redraw_all() {}          // the display and its text control
  virtual void refresh_scrollbar() {}
  virtual void scroll_lock_changed() {} // the status bar's scroll-lock icon

  void display_socket_data(const char *bytes, int length);
  void append_text(const char *text);
  void flush_partial_line();
  int has_partial_line() const { return line_length > 0; }
  void process_ansi_code(int value);
  void process_ansi_color();
  void set_colors(int first, int second);
  void reset_colors();
  void clear();
  void suspend_updates();
  void resume_updates();
  void rerender();
  void set_wrap(int on);

  void scroll_to_end();
  void lock_scroll();
  void unlock_scroll();
  void scroll_by(int lines);
  void scroll_up(int lines);
  void scroll_down(int lines);
  void half_page_up();
  void half_page_down();
  void restore_scroll_position(int top_line);
  int scrollbar_position();
  // A scroll-bar event with thumb position thumb.
  void scroll_event(int thumb);
  // A wheel turn: positive away from the user.
  void mouse_wheel(int rotation);

  // Fills the text control with 100000 lines of random words and colours.
  void debug_fill();

  // Log export (log_export.cpp): 1 when everything was written, else 0.
  int save_html(FILE *file);
  int save_text(FILE *file);

  int render_list_count() const;
  // Run index of the render list into *out (valid until the next append);
  // 0 past the end.
  int render_node(size_t index, tesk_render_list *out) const;

  tesk_textctrl_store *textctrl;
  char line_buffer[6000];
  int line_length;
  // 1 when line_complete does something: every line is then kept in
  // line_buffer and handed to it. Otherwise only the open line's length is
  // kept, for the partial-line check and flush (whose hook is empty).
  int line_hook_wanted;
  int scrollbar_shown;  // show the scroll bar
  int received_text;
  int parser_state;
  int escape_step;
  int parameter;
  int sgr_flags;
  int last_flags;
  int color_code;
  int last_code;
  int suspended;
  int framed;
  int following;
  int never_lock;
  // The render list is the text store's text from this offset on (past the
  // start only after a clear while updates were suspended), counted with the
  // bytes the store dropped before it (render_start).
  size_t render_from;
  int current_flags, current_code;
  int current_color;
  // Newlines the text ends in since the last "ESC c", or -1 when other text
  // came after it.
  int clear_newlines;

 private:
  void pass_run(const char *run, int length);
  void escape_char(int c);
  void final_byte(int c);
  void feed_line_buffer(const char *text, size_t length);
  void append_bytes(const char *text, size_t length);
  size_t first_render_run() const;
  size_t render_start() const;
  void apply_to_textctrl(int rgb, int flags);
};

// Set while a per-line hook runs anywhere in the process.
extern int tesk_ansi_line_hook_running;
