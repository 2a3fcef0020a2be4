// The popup windows' wing of the main window: the manager and its place in
// the layout, the "window_create", divert and append tags, the "&Popups"
// menu with its items and Control-digit toggles, saving positions and
// destroying every popup when the connection goes.
#include "mw.h"

#include <wx/menu.h>

#include "bitmap_font.h"
#include "debug_level.h"
#include "main_display.h"
#include "menu_ids.h"
#include "ov_config.h"
#include "popup_windows.h"
#include "process_values.h"

namespace {

// What the popups ask of the main window.
class mw_popup_host : public tesk_popup_host {
 public:
  explicit mw_popup_host(tesk_mw *owner) : mw(owner) {}
  void send_game_text(const char *line) override { mw->process_input_line(line, 0, tesk_mw::LINE_SERVER); }
  void add_menu_item(tesk_popup_button *button) override { mw->add_popup_menu_item(button); }
  void check_menu_item(const char *label, int checked) override { mw->check_popup_menu_item(label, checked); }
  void reset_menu() override { mw->reset_popup_menu(); }
  void display_gone(tesk_ansi_display *display) override
  {
    if (mw->current_text_target == display)
      mw->current_text_target = mw->main_display;
  }
  tesk_display_host *display_host() override { return mw->text_display_host; }
  tesk_popup_geometry load_geometry(const char *name) override
  {
    single_popup_window r = OvConfig::instance()->get_popup_geometry(name);
    return {r.x, r.y, r.default_columns, r.default_rows, r.width, r.height};
  }
  void store_geometry(const char *name, const tesk_popup_geometry &g) override
  {
    OvConfig *c = OvConfig::instance();
    single_popup_window r = c->get_popup_geometry(name);
    r.x = g.x;
    r.y = g.y;
    r.default_columns = g.default_columns;
    r.default_rows = g.default_rows;
    r.width = g.width;
    r.height = g.height;
    c->set_popup_geometry(r);
  }
  void return_focus(wxWindow *from) override { transfer_focus_main(from); }
  void screen_size(int *width, int *height) override
  {
    *width = tesk_screen_xsize;
    *height = tesk_screen_ysize;
  }

 private:
  tesk_mw *mw;
};

} // namespace

void tesk_mw::create_popup_manager()
{
  if (!popup_manager) {
    popup_host = std::make_unique<mw_popup_host>(this);
    popup_manager = new tesk_popup_manager(this);
    popup_manager->button_host = popup_button_host.get();
    popup_manager->set_host(popup_host.get());
  }
  Bind(wxEVT_MENU, &tesk_mw::on_popup_menu, this, MENU_POPUP_FIRST, MENU_POPUP_LAST);
  Bind(wxEVT_MENU, &tesk_mw::on_popup_menu, this, MENU_POPUP_EXTRA);
}

void tesk_mw::destroy_popup_manager()
{
  // The popups go with the frame, after the host: none may call up through it.
  if (popup_manager)
    popup_manager->set_host(nullptr);
  delete popup_manager;
  popup_manager = nullptr;
}

void tesk_mw::close_all_popups()
{
  if (popup_manager)
    popup_manager->destroy_all();
  current_text_target = main_display;
}

void tesk_mw::save_popup_positions()
{
  if (popup_manager)
    popup_manager->save_positions();
}

void tesk_mw::flash_popup_buttons()
{
  if (popup_manager)
    popup_manager->flash_buttons();
}

void tesk_mw::popups_change_font()
{
  if (popup_manager && main_text_font)
    popup_manager->change_font(main_text_font);
}

void tesk_mw::popups_refresh_all()
{
  if (popup_manager)
    popup_manager->refresh_all();
}

void tesk_mw::place_popup_buttons(int placed, int x, int y, int width, int height)
{
  if (!popup_manager)
    return;
  if (!placed) {
    popup_manager->set_visible(false);
    return;
  }
  popup_manager->set_geometry(x, y, width, height);
  popup_manager->set_visible(true);
}

// ---- tags ----

void tesk_mw::tag_window_create(const char *, const char *data)
{
  if (popup_manager)
    popup_manager->create_window(data);
}

tesk_ansi_display *tesk_mw::find_popup_display(const char *name)
{
  return popup_manager ? popup_manager->find_display(name) : nullptr;
}

// A divert or append named no popup: text goes back to the main display,
// which says so.
void tesk_mw::no_popup_by_that_name()
{
  current_text_target = main_display;
  if (!main_display)
    return;
  main_display->reset_colors();
  print("\n");
  print("Sorry, no popup window by that name has been defined.\n");
  print("\n");
  main_display->refresh();
}

void tesk_mw::tag_divert(const char *, const char *data)
{
  tesk_ansi_display *found = find_popup_display(data);
  if (!found) {
    no_popup_by_that_name();
    return;
  }
  current_text_target = found;
  found->suspend_updates();
  found->clear();
}

void tesk_mw::tag_append(const char *, const char *data)
{
  tesk_ansi_display *found = find_popup_display(data);
  if (!found) {
    no_popup_by_that_name();
    return;
  }
  current_text_target = found;
}

void tesk_mw::tag_undivert(const char *, const char *)
{
  if (current_text_target) {
    current_text_target->refresh();
    int position = current_text_target->scrollbar_position();
    current_text_target->resume_updates();
    current_text_target->restore_scroll_position(position);
  }
  current_text_target = main_display;
}

void tesk_mw::tag_unappend(const char *, const char *)
{
  if (current_text_target) {
    current_text_target->refresh();
    current_text_target->scroll_to_end();
  }
  current_text_target = main_display;
}

// ---- the "&Popups" menu ----

namespace {

wxMenu *popups_menu(wxMenuBar *bar, int *index)
{
  if (!bar)
    return nullptr;
  int at = bar->FindMenu("&Popups");
  if (at == wxNOT_FOUND)
    return nullptr;
  if (index)
    *index = at;
  return bar->GetMenu((size_t)at);
}

} // namespace

void tesk_mw::add_popup_menu_item(tesk_popup_button *button)
{
  wxMenu *menu = popups_menu(GetMenuBar(), nullptr);
  if (!menu || !button)
    return;
  if (menu->FindItem(MENU_POPUPS_NOT_CONNECTED))
    menu->Destroy(MENU_POPUPS_NOT_CONNECTED);
  if (!menu->FindItem(MENU_POPUP_EXTRA)) {
    menu->AppendSeparator();
    menu->Append(MENU_POPUP_EXTRA, "&Reset Window Positions");
  }
  if (popup_menu_count >= 16) {
    TESK_DEBUG(2, "tesk_mw::add_popup_menu_item : too many popup windows!\n");
    return;
  }
  int id = MENU_POPUP_FIRST + popup_menu_count;
  // The label is the popup's name as given; a '&' in it is shown, not a
  // mnemonic, and a tab does not start an accelerator. An item needs some
  // label: an empty name shows as a space.
  wxString label(button->label, wxConvISO8859_1);
  label.Replace("&", "&&");
  label.Replace("\t", " ");
  if (label.empty())
    label = " ";
  menu->InsertCheckItem(0, id, label);
  popup_menu_buttons[popup_menu_count] = button;
  popup_menu_count++;
}

void tesk_mw::reset_popup_menu()
{
  popup_menu_count = 0;
  for (auto &b : popup_menu_buttons)
    b = nullptr;
  int index = 0;
  wxMenuBar *bar = GetMenuBar();
  if (!popups_menu(bar, &index))
    return;
  wxMenu *fresh = new wxMenu();
  fresh->Append(MENU_POPUPS_NOT_CONNECTED, "Not Connected");
  fresh->Enable(MENU_POPUPS_NOT_CONNECTED, false);
  wxMenu *old = bar->Replace((size_t)index, fresh, "&Popups");
  delete old;
}

void tesk_mw::check_popup_menu_item(const char *label, int flag)
{
  wxMenu *menu = popups_menu(GetMenuBar(), nullptr);
  if (!menu || !label)
    return;
  for (int k = 0; k < popup_menu_count; k++) {
    if (popup_menu_buttons[k] && strcmp(popup_menu_buttons[k]->label, label) == 0) {
      wxMenuItem *item = menu->FindItem(MENU_POPUP_FIRST + k);
      if (item && item->IsChecked() != (flag != 0))
        item->Check(flag != 0);
      return;
    }
  }
}

void tesk_mw::popup_menu_command(int n)
{
  if (login_state == TESK_LOGIN_PLAYING && popup_manager)
    popup_manager->toggle_window(n);
}

void tesk_mw::on_popup_menu(wxCommandEvent &event)
{
  int id = event.GetId();
  if (!popup_manager)
    return;
  if (id == MENU_POPUP_EXTRA) {
    popup_manager->reset_window_positions();
    return;
  }
  // Each item toggles the popup it was made for.
  int k = id - MENU_POPUP_FIRST;
  if (k < 0 || k >= popup_menu_count || !popup_menu_buttons[k])
    return;
  popup_menu_buttons[k]->toggle_state();
}
