// The popup pane: its host, its manager's place in the layout, fonts and
// colours, the "window_create" tag, where "divert" and "append" send the
// text, the "&Popups" menu's items and the Control-digit toggles.
#include "pane_popups.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <cstring>

#include "ansi_display.h"
#include "bitmap_font.h"
#include "debug_level.h"
#include "input_line.h"
#include "menu_ids.h"
#include "focus.h"
#include "pane_layout.h"
#include "popup_windows.h"
#include "process_values.h"
#include "settings_edit.h"

namespace {

// What the popups ask of the window.
class pane_popup_host : public tesk_popup_host {
 public:
  pane_popup_host(popup_pane *p, const popup_pane_needs &n) : pane(p), needs(n) {}
  void send_game_text(const char *line) override { needs.lines.process_input_line(line, 0, TESK_LINE_SERVER); }
  void add_menu_item(tesk_popup_button *button) override { pane->add_menu_item(button); }
  void check_menu_item(const char *label, int checked) override { pane->check_menu_item(label, checked); }
  void reset_menu() override { pane->reset_menu(); }
  void display_gone(tesk_ansi_display *display) override { needs.routing.display_gone(display); }
  tesk_display_host *display_host() override { return needs.display_host; }
  tesk_popup_geometry load_geometry(const char *name) override
  {
    single_popup_window r = needs.settings.get_popup_geometry(name);
    return {r.x, r.y, r.default_columns, r.default_rows, r.width, r.height};
  }
  void store_geometry(const char *name, const tesk_popup_geometry &g) override
  {
    single_popup_window r = needs.settings.get_popup_geometry(name);
    r.x = g.x;
    r.y = g.y;
    r.default_columns = g.default_columns;
    r.default_rows = g.default_rows;
    r.width = g.width;
    r.height = g.height;
    needs.edits.set_popup_geometry(r);
  }
  void return_focus(wxWindow *from) override { transfer_focus_main(from); }
  void screen_size(int *width, int *height) override
  {
    *width = tesk_screen_xsize;
    *height = tesk_screen_ysize;
  }

 private:
  popup_pane *pane;
  popup_pane_needs needs;
};

} // namespace

popup_pane::popup_pane(const popup_pane_needs &n) : needs(n), button_host(n.lines, n.main) {}

popup_pane::~popup_pane()
{
  // The popups go with the frame, after the host: none may call up through it.
  if (popups)
    popups->set_host(nullptr);
  delete popups;
  // Nor may a popup button once its host is gone.
  if (frame)
    for (wxWindowList::compatibility_iterator n = frame->GetChildren().GetFirst(); n; n = n->GetNext())
      if (tesk_image_button *b = dynamic_cast<tesk_image_button *>(n->GetData()))
        if (b->host == &button_host)
          b->host = nullptr;
}

void popup_pane::create(wxWindow *parent)
{
  frame = parent;
  host = std::make_unique<pane_popup_host>(this, needs);
  popups = new tesk_popup_manager(parent);
  popups->button_host = &button_host;
  popups->set_host(host.get());
  // The "&Popups" menu's items are on the frame's menu bar.
  auto chosen = [this](wxCommandEvent &event) { menu_command(event.GetId()); };
  parent->Bind(wxEVT_MENU, chosen, MENU_POPUP_FIRST, MENU_POPUP_LAST);
  parent->Bind(wxEVT_MENU, chosen, MENU_POPUP_EXTRA);
}

void popup_pane::measure(tesk_layout_input *in) { in->popup_display = needs.settings.get_popup_display(); }

void popup_pane::place(const tesk_pane_layout &layout)
{
  if (!layout.popups_visible) {
    popups->set_visible(false);
    return;
  }
  const tesk_pane_place &row = layout.popup_buttons;
  popups->set_geometry(row.x, row.y, row.width, row.height);
  popups->set_visible(true);
}

void popup_pane::fonts_changed(int which)
{
  if (which != TESK_FONT_MAIN)
    popups->refresh_all();
  else if (main_text_font)
    popups->change_font(main_text_font);
}

void popup_pane::theme_changed(int) { popups->refresh(); }
void popup_pane::disconnected() { close_all(); }
// The popups' places were saved with the settings; none outlives the exit.
void popup_pane::exiting() { close_all(); }

void popup_pane::tag_window_create(const char *, const char *data) { popups->create_window(data); }
tesk_ansi_display *popup_pane::find_display(const char *name) { return popups->find_display(name); }
void popup_pane::close_all()
{
  popups->destroy_all();
  needs.target.send_text_to_main();
}
void popup_pane::save_positions() { popups->save_positions(); }
void popup_pane::flash_buttons() { popups->flash_buttons(); }

// ---- where the text goes ----

void popup_pane::no_popup_by_that_name()
{
  needs.target.send_text_to_main();
  needs.messages.reset_colors();
  needs.messages.print("\n");
  needs.messages.print("Sorry, no popup window by that name has been defined.\n");
  needs.messages.print("\n");
  needs.messages.refresh();
}

// The text goes to the named popup's display; null when no popup has that
// name, and the text goes to the main display instead.
tesk_ansi_display *popup_pane::send_text_to(const char *name)
{
  tesk_ansi_display *found = find_display(name);
  if (!found) {
    no_popup_by_that_name();
    return nullptr;
  }
  needs.target.send_text_to(found);
  return found;
}

void popup_pane::tag_divert(const char *, const char *data)
{
  if (tesk_ansi_display *found = send_text_to(data)) {
    found->suspend_updates();
    found->clear();
  }
}

void popup_pane::tag_append(const char *, const char *data) { send_text_to(data); }

void popup_pane::tag_undivert(const char *, const char *)
{
  if (tesk_ansi_display *target = needs.target.text_target()) {
    target->refresh();
    int position = target->scrollbar_position();
    target->resume_updates();
    target->restore_scroll_position(position);
  }
  needs.target.send_text_to_main();
}

void popup_pane::tag_unappend(const char *, const char *)
{
  if (tesk_ansi_display *target = needs.target.text_target()) {
    target->refresh();
    target->scroll_to_end();
  }
  needs.target.send_text_to_main();
}

// ---- the "&Popups" menu ----

namespace {

wxMenuBar *menu_bar(wxWindow *frame)
{
  wxFrame *f = dynamic_cast<wxFrame *>(frame);
  return f ? f->GetMenuBar() : nullptr;
}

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

void popup_pane::add_menu_item(tesk_popup_button *button)
{
  wxMenu *menu = popups_menu(menu_bar(frame), nullptr);
  if (!menu || !button)
    return;
  if (menu->FindItem(MENU_POPUPS_NOT_CONNECTED))
    menu->Destroy(MENU_POPUPS_NOT_CONNECTED);
  if (!menu->FindItem(MENU_POPUP_EXTRA)) {
    menu->AppendSeparator();
    menu->Append(MENU_POPUP_EXTRA, "&Reset Window Positions");
  }
  if (menu_items >= 16) {
    TESK_DEBUG(2, "tesk_mw::add_popup_menu_item : too many popup windows!\n");
    return;
  }
  int id = MENU_POPUP_FIRST + menu_items;
  // The label is the popup's name as given; a '&' in it is shown, not a
  // mnemonic, and a tab does not start an accelerator. An item needs some
  // label: an empty name shows as a space.
  wxString label(button->label, wxConvISO8859_1);
  label.Replace("&", "&&");
  label.Replace("\t", " ");
  if (label.empty())
    label = " ";
  menu->InsertCheckItem(0, id, label);
  menu_buttons[menu_items] = button;
  menu_items++;
}

void popup_pane::reset_menu()
{
  menu_items = 0;
  for (auto &b : menu_buttons)
    b = nullptr;
  int index = 0;
  wxMenuBar *bar = menu_bar(frame);
  if (!popups_menu(bar, &index))
    return;
  wxMenu *fresh = new wxMenu();
  fresh->Append(MENU_POPUPS_NOT_CONNECTED, "Not Connected");
  fresh->Enable(MENU_POPUPS_NOT_CONNECTED, false);
  wxMenu *old = bar->Replace((size_t)index, fresh, "&Popups");
  delete old;
}

void popup_pane::check_menu_item(const char *label, int flag)
{
  wxMenu *menu = popups_menu(menu_bar(frame), nullptr);
  if (!menu || !label)
    return;
  for (int k = 0; k < menu_items; k++) {
    if (menu_buttons[k] && strcmp(menu_buttons[k]->label, label) == 0) {
      wxMenuItem *item = menu->FindItem(MENU_POPUP_FIRST + k);
      if (item && item->IsChecked() != (flag != 0))
        item->Check(flag != 0);
      return;
    }
  }
}

void popup_pane::toggle_nth(int n)
{
  if (needs.login.current_login_state() == TESK_LOGIN_PLAYING)
    popups->toggle_window(n);
}

void popup_pane::menu_command(int id)
{
  if (id == MENU_POPUP_EXTRA) {
    popups->reset_window_positions();
    return;
  }
  // Each item toggles the popup it was made for.
  int k = id - MENU_POPUP_FIRST;
  if (k < 0 || k >= menu_items || !menu_buttons[k])
    return;
  menu_buttons[k]->toggle_state();
}
