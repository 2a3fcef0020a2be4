// The main display pane: making the display and its host, its place from the
// layout, the main font and the scroll-bar option, the client's messages,
// paging and scroll lock, the selection, the docked panels and the text
// stream's batches.
#include "pane_main_display.h"

#include "automap_window.h"
#include "bitmap_font.h"
#include "group_display.h"
#include "log_export.h"
#include "main_display.h"
#include "focus.h"
#include "settings_view.h"
#include "pane_layout.h"
#include "textctrl.h"

namespace {

// What the main display asks besides what every display asks: the settings
// and the docked panels' sizes.
class pane_main_display_host : public tesk_main_display_host {
 public:
  explicit pane_main_display_host(const tesk_settings_view &s) : settings(s) {}
  int scrollbar_setting() override { return settings.get_mw_scrollbar_enable(); }
  int automap_setting() override { return settings.get_automap_display(); }
  int group_setting() override { return settings.get_group_status_display(); }
  tesk_embedded_window *automap_window(tesk_automap_window *map) override { return map; }
  int automap_cell_size(tesk_automap_window *map) override { return map ? map->view->map.cell_size() : 0; }
  tesk_embedded_window *group_window(tesk_group_display *group) override { return group; }
  int group_member_count(tesk_group_display *group) override { return group ? group->rows.count() : 0; }
  int group_height(tesk_group_display *group) override { return group ? group->get_height() : 1; }

 private:
  const tesk_settings_view &settings;
};

} // namespace

main_display_pane::main_display_pane(const main_display_pane_needs &n)
    : login(n.login), common(n.common), stream(n.stream), settings(n.settings)
{
}

main_display_pane::~main_display_pane()
{
  // The display goes with its parent window, after this (so do the panels
  // docked in it); it must not call up through its hosts meanwhile.
  if (main) {
    main->set_host(nullptr, nullptr);
    main->host = nullptr;
  }
  delete host;
}

void main_display_pane::create(wxWindow *parent)
{
  main = new tesk_main_display(parent, -1, "");
  host = new pane_main_display_host(settings);
  main->host = &common;
  main->set_host(host, &login);
  if (main_text_font)
    main->set_textctrl_font(main_text_font);
}


// The display takes the rest of the main column and follows the newest text again.
void main_display_pane::place(const tesk_pane_layout &layout)
{
  const tesk_pane_place &p = layout.main_display;
  if (p.placed)
    main->set_geometry(p.x, p.y, p.width, p.height);
  main->unlock_scroll();
}

void main_display_pane::fonts_changed(int which)
{
  if (which == TESK_FONT_MAIN && main_text_font)
    main->set_font(main_text_font);
}

// The game text keeps its own colours; the layout that follows a theme switch
// places the display again.

void main_display_pane::option_changed(int option)
{
  if (option != TESK_SETTING_MAIN_SCROLLBAR)
    return;
  // The scroll bar follows the option and the display follows new text again.
  main->show_scrollbar(settings.get_mw_scrollbar_enable() ? 1 : 0);
  main->unlock_scroll();
  main->force_layout();
}


// The session writes the goodbye into the display after the panes are told.

void main_display_pane::begin_message()
{
  if (main) {
    main->unlock_scroll();
    main->reset_colors();
    main->append_text("\n");
  }
  stream.client_message_begins();
}

void main_display_pane::print(const char *text)
{
  if (main)
    main->append_text(text ? text : "(null)");
}

void main_display_pane::reset_colors()
{
  if (main)
    main->reset_colors();
}

void main_display_pane::set_colors(int first, int second)
{
  if (main)
    main->set_colors(first, second);
}

void main_display_pane::refresh()
{
  if (main)
    main->refresh();
}

tesk_ansi_display *main_display_pane::scrolled_display() { return main; }

wxWindow *main_display_pane::text_area() { return main ? main->text_window : nullptr; }

void main_display_pane::embed_group(tesk_group_display *group)
{
  if (main)
    main->group_display = group;
}

void main_display_pane::embed_automap(tesk_automap_window *map)
{
  if (main)
    main->automap = map;
}

tesk_ansi_display *main_display_pane::text_target() const { return main; }

void main_display_pane::text_begin()
{
  if (main)
    main->received_text = 0;
}

void main_display_pane::text_end()
{
  if (main && main->received_text)
    main->refresh();
}

void main_display_pane::show_game_text(const char *text, int length)
{
  if (main)
    main->display_socket_data(text, length);
}

int main_display_pane::has_partial_line() const { return main && main->has_partial_line(); }

void main_display_pane::flush_partial_line()
{
  if (main)
    main->flush_partial_line();
}

void main_display_pane::clear()
{
  if (main)
    main->clear();
}

void main_display_pane::debug_fill()
{
  if (main)
    main->debug_fill();
}

void main_display_pane::flash()
{
  if (main)
    main->flash();
}

int main_display_pane::save_log(const char *path, int html)
{
  return main && path ? tesk_ansi_save_log_file(main, path, html) : 0;
}
