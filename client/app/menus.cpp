// The menu bar on the main window: building the bar from its rows
// (menu_bar.cpp), marking every check and radio item from its row's option
// or those a change touched, enabling the map size items, and running a
// chosen item's row.
#include "menu_bar.h"

#include <wx/menu.h>

#include "ansi_display_colors.h"
#include "confirm_dialogs.h"
#include "menu_ids.h"
#include "mw.h"
#include "ov_config.h"

tesk_menus::tesk_menus(tesk_mw &window_) : window(window_)
{
  window.SetMenuBar(tesk_build_menu_bar());
  tesk_ansi_set_color_table(OvConfig::instance()->get_font_colors_setting());
  for (const tesk_menu_row *row = tesk_menu_rows; row->kind >= 0; row++) {
    int setting = -1;
    for (int s = 0; row->get && s < TESK_SETTING_COUNT && setting < 0; s++)
      if (OvConfig::getter_of(s) == row->get)
        setting = s;
    row_settings.push_back(setting);
  }
  mark();
  update_map_items();
  window.Bind(wxEVT_MENU, &tesk_menus::on_menu, this, 1, MENU_ABOUT);
}

void tesk_menus::check_item(int id, int on)
{
  wxMenuBar *bar = window.GetMenuBar();
  if (!bar)
    return;
  wxMenuItem *item = bar->FindItem(id);
  if (!item)
    return;
  // A radio item is marked by checking another one of its group.
  if (item->GetKind() == wxITEM_RADIO && !on)
    return;
  if (item->IsChecked() != (on != 0))
    item->Check(on != 0);
}

void tesk_menus::mark_row(const tesk_menu_row &row)
{
  if (row.get)
    check_item(row.id, tesk_menu_row_marked(row));
}

void tesk_menus::mark()
{
  for (const tesk_menu_row *row = tesk_menu_rows; row->kind >= 0; row++)
    mark_row(*row);
}

void tesk_menus::mark(const tesk_settings_change &change)
{
  for (size_t i = 0; i < row_settings.size(); i++)
    if (row_settings[i] >= 0 && change.has(row_settings[i]))
      mark_row(tesk_menu_rows[i]);
}

void tesk_menus::update_map_items()
{
  wxMenuBar *bar = window.GetMenuBar();
  if (!bar)
    return;
  int on = OvConfig::instance()->get_automap_display();
  for (int id = MENU_BIG_MAP; id <= MENU_DECREASE_MAP_SIZE; id++)
    if (bar->FindItem(id))
      bar->Enable(id, on != 0);
}

void tesk_menus::on_menu(wxCommandEvent &event) { command(event.GetId()); }

void tesk_menus::command(int id)
{
  const tesk_menu_row *row = tesk_menu_row_of(id);
  if (!row || !row->run)
    return;
  row->run(window.context(), *row);
  mark_row(*row);
}
