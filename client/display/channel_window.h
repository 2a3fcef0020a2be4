// The channel window: a strip of tabs over one text display per chat channel.
// Text between the server's "chdiv" and "chudiv" tags goes to that channel's
// display and to the combined "(all)" display. Channels are kept sorted by
// name, spread over two pages; a toggle box on each tab moves it to the other
// page and one at the right end switches pages. A tab that received text
// while it was not selected shows it in its colours until it is clicked.
// The window is a layout group: its tabs and displays are children of the
// main frame.
#pragma once

#include "ansi_display.h"
#include "channel_look.h"
#include "image_button.h"
#include "layout_group.h"

class tesk_channel_window;
struct tesk_channel_node;
class tesk_channel_tab;

// A small square button: on a tab it moves the tab's channel to the other
// page; at the strip's end (no node) it switches pages.
class tesk_toggle_box : public tesk_text_button {
 public:
  tesk_toggle_box(wxWindow *parent, wxWindowID id, tesk_channel_window *window, tesk_channel_node *node);
  void render_faces() override;
  // A left-button press, the only mouse event it answers.
  void press();

  tesk_channel_node *node;
  tesk_channel_window *window;

 private:
  void OnMouse(wxMouseEvent &event);
};

class tesk_channel_tab : public tesk_text_button {
 public:
  tesk_channel_tab(wxWindow *parent, wxWindowID id, tesk_channel_window *window);
  ~tesk_channel_tab() override;
  void set_geometry(int x, int y, int width, int height) override;
  void set_size(int width, int height) override;
  void render_faces() override;
  void set_new_text(int flag);
  void set_selected(int flag);
  // A left-button press: selects the tab's channel and clears its mark.
  void press();

  tesk_channel_window *window;
  tesk_toggle_box *box;
  int new_text;
  int selected;
  unsigned long faces_painted;  // render_faces runs (the work done, for tests)

 private:
  void apply_state();
  void OnMouse(wxMouseEvent &event);
};

class tesk_channel_display : public tesk_ansi_display {
 public:
  tesk_channel_display(wxWindow *parent, wxWindowID id, const wxString &name);
  void render(tesk_bitmap *target) override;
  tesk_channel_tab *tab;
};

struct tesk_channel_node {
  char name[TESK_CHANNEL_NAME_MAX + 1];
  tesk_channel_tab *tab;
  tesk_channel_display *display;
  tesk_channel_node *next;
  int page;
};

class tesk_channel_window : public tesk_layout_group {
 public:
  explicit tesk_channel_window(wxWindow *owner_window);
  ~tesk_channel_window() override;

  void show(bool visible) override;
  void layout(int x, int y, int width, int height) override;
  void refresh() override;

  // The channel of a "chdiv": found, or added while fewer than
  // TESK_CHANNEL_MAX exist, else "(all)".
  tesk_channel_node *set_divert_channel(const char *name);
  void clear_divert_channel();
  void display_socket_data(const char *text, int length);
  void clear_update_flags();
  void flush_updated_displays();
  void remove_all_channels();
  void relayout();
  void change_font(tesk_bitmap_font *font);
  // The current node's display, or the blank one without a current node;
  // null for a current node without a display.
  tesk_ansi_display *current_display();

  tesk_channel_node *find_channel(const char *name);
  tesk_channel_node *find_or_add_channel(const char *name, int combined);
  tesk_channel_node *add_channel(const char *name, int combined);
  void select_channel(const char *name);
  void toggle_page();
  void fix_current();
  // 1 when display is one of this window's (the channel displays or the blank one).
  int owns_display(const tesk_ansi_display *display);

  tesk_channel_node *channels;
  int channel_count;
  tesk_channel_node *current;
  tesk_channel_node *other_current;
  tesk_channel_tab *blank_tab;
  tesk_ansi_display *blank_display;
  tesk_channel_node *divert;
  tesk_channel_node *all;
  int page;
  tesk_toggle_box *page_toggle;
  // Installed on every display the window makes.
  tesk_display_host *display_host;
  tesk_button_host *button_host;
};
