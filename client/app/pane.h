// tesk_pane and its companions: what the main window asks of its panes. A
// pane is one class that privately owns its widgets, the hosts they call up
// through and its state; it is a tesk_pane and takes up only the companions
// whose one operation it has work for (measured, placed, fonts, themes,
// options, login, disconnect, exit). The frame walks the panes in creation
// order for each operation. What a pane needs of a sibling comes through a
// small interface handed to it at construction, never through the frame;
// what it asks of the frame (the login state (login_view.h), the input-line processor, the
// layout after an option it changed) is one of the small interfaces below,
// or the commands the line editor's keys send (line_commands.h); the game
// session (context.h) is made of them.
#pragma once

#include "line_commands.h"
#include "login_view.h"
#include "scrollback.h"

class wxWindow;
struct tesk_layout_input;
struct tesk_pane_layout;
class tesk_settings_view;
struct tesk_settings_edit;

// Which fonts changed.
enum { TESK_FONT_MAIN = 0, TESK_FONT_BUTTONS = 1 };

// Every pane: its widgets are made once, in the frame's order.
struct tesk_pane {
  virtual ~tesk_pane() = default;
  // Makes the widgets as children of parent and installs their hosts; once.
  virtual void create(wxWindow *parent) = 0;
};

// A pane that adds its options and sizes to the layout's input.
struct tesk_measured_pane {
  virtual ~tesk_measured_pane() = default;
  virtual void measure(tesk_layout_input *in) = 0;
};

// A pane the layout places.
struct tesk_placed_pane {
  virtual ~tesk_placed_pane() = default;
  // Takes its rectangle from the pure layout, or hides.
  virtual void place(const tesk_pane_layout &layout) = 0;
};

// A pane whose face follows the fonts.
struct tesk_font_pane {
  virtual ~tesk_font_pane() = default;
  // TESK_FONT_MAIN or TESK_FONT_BUTTONS.
  virtual void fonts_changed(int which) = 0;
};

// A pane whose face follows the colour themes.
struct tesk_themed_pane {
  virtual ~tesk_themed_pane() = default;
  // The colour themes now in force (theme: the button theme's id).
  virtual void theme_changed(int theme) = 0;
};

// A pane that shows, hides or redraws itself when an option changes.
struct tesk_option_pane {
  virtual ~tesk_option_pane() = default;
  // A setting the store published changed (TESK_SETTING_*, settings_view.h);
  // a change of several settings tells them one by one, in that order.
  virtual void option_changed(int option) = 0;
};

// A pane with work to do when the player is in the game.
struct tesk_login_pane {
  virtual ~tesk_login_pane() = default;
  virtual void logged_in() = 0;
};

// A pane with work to do when the connection is gone.
struct tesk_disconnect_pane {
  virtual ~tesk_disconnect_pane() = default;
  virtual void disconnected() = 0;
};

// A pane with work to do at a requested exit, before the settings are saved
// and the window goes; the last made exits first.
struct tesk_exit_pane {
  virtual ~tesk_exit_pane() = default;
  virtual void exiting() = 0;
};

// The input-line processor, as the panes and the buttons send their lines
// through it.
struct tesk_line_sink {
  virtual ~tesk_line_sink() = default;
  // origin: TESK_LINE_* (input_line.h).
  virtual void process_input_line(const char *line, int echo, int origin) = 0;
};

// What a pane asks of the frame after it changed an option itself.
struct tesk_pane_upkeep {
  virtual ~tesk_pane_upkeep() = default;
  // The pane layout again; with repaint a full repaint follows.
  virtual void lay_out(int repaint) = 0;
};

// The main display and the channel window's current display are
// tesk_scrollbacks (scrollback.h) the other panes page, lock and unlock.

// The main display's text area, where layout 0 embeds the group display and
// the docked automap.
struct tesk_display_embedding {
  virtual ~tesk_display_embedding() = default;
  // Null until the main display exists.
  virtual wxWindow *text_area() = 0;
  virtual void embed_group(class tesk_group_display *group) = 0;
  // Null: the automap is not in the text area.
  virtual void embed_automap(class tesk_automap_window *map) = 0;
};

// The client's own messages, written into the main display.
struct tesk_client_messages {
  virtual ~tesk_client_messages() = default;
  // Starts a message: the display follows the newest text again, in the
  // default colours, on a new line.
  virtual void begin_message() = 0;
  virtual void print(const char *text) = 0;
  virtual void reset_colors() = 0;
  // ANSI values, as 0x01 and 0x33.
  virtual void set_colors(int first, int second) = 0;
  virtual void refresh() = 0;
};
