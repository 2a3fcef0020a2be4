// The menu bar wing of the main window: building the bar and marking it from
// the configuration, every menu handler, the help, version and web-page
// texts, log saving, fonts, map and pane sizes, the server's "config"
// commands and the three operations that decide which confirmation dialog
// to show. Modal dialogs only collect an answer; the work is done by plain
// operations that tests call with the answer.
#include "mw.h"

#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/menu.h>

#include <string>

#include "ansi_display_colors.h"
#include "bitmap_font.h"
#include "client_config_dir.h"
#include "config_commands.h"
#include "confirm_dialogs.h"
#include "debug_level.h"
#include "embedded_window.h"
#include "input_window.h"
#include "line_edit.h"
#include "log_export.h"
#include "main_display.h"
#include "menu_bar.h"
#include "menu_ids.h"
#include "net_settings.h"
#include "ov_config.h"
#include "process_values.h"
#include "textctrl_store.h"
#include "utf8_ascii.h"

// The client version show_version prints.
#define TESK_CLIENT_VERSION_TEXT "1.097-g64-rc2"

namespace {

OvConfig *config() { return OvConfig::instance(); }

// The web pages: item, host (0 main, 1 database), path, text.
struct web_page {
  int id;
  // Non-zero: the page is on web_db_host with web_db_port; zero: it is on web_host.
  int database;
  const char *path;
  const char *text;
};

// Searched one row at a time by id. An id missing from the table gives an empty address, and
// open_web_page then does nothing.
const web_page web_pages[] = {
    {MENU_WEB_SITE, 0, "/?ov", "\nOpening the main Vandrel web page in your browser..."},
    {MENU_FORUMS, 0, "/forum", "\nOpening the Vandrel Player Forums in your browser..."},
    {MENU_GUIDES, 0, "/guides?ov", "\nOpening the Vandrel Player Guides page in your browser..."},
    {MENU_HELP_SEARCH, 1, "/help", "\nOpening the help page search engine in your browser..."},
    {MENU_MAPS_PAGE, 0, "/maps?ov", "\nOpening the Vandrel Maps page in your web browser..."},
    {MENU_QUESTS, 0, "/quests?ov", "\nOpening the Vandrel Quest Guides in your web browser..."},
    {MENU_SPELLS, 1, "/spells", "\nOpening the Vandrel Spells and Skills page in your web browser..."},
    {MENU_SHOPS, 1, "/shops", "\nOpening the Vandrel Stores and Shops page in your web browser..."},
    {MENU_AREAS, 1, "/areas", "\nOpening the Vandrel Area list in your web browser..."},
    {MENU_RULES, 1, "/rules", "\nOpening the Vandrel Rules in your web browser..."},
    {MENU_COMMANDS, 1, "/commands", "\nOpening the Vandrel Command list in your web browser..."},
    {MENU_SOCIALS, 1, "/socials", "\nOpening the Vandrel Social list in your web browser..."},
    {MENU_FAQ, 1, "/faq", "\nOpening the Vandrel FAQ in your web browser..."},
    {MENU_CHANGES, 1, "/changes", "\nOpening the Vandrel Changelog in your web browser..."},
};

// show_keyboard_help prints these, then F1-F12 (only while playing), then Up/Down.
const char *const keyboard_lines[] = {
    "\nPgUp/PgDn         - lock and scroll the screen (any other key to unlock)",
    "\nEscape            - erase current line",
    "\nControl C         - (break) erase current line and stop all aliases",
    "\nControl \\         - (abort) erase current line and stop all aliases",
    "\nControl K         - erase/kill current line",
    "\nControl M         - toggle automap window",
    "\nControl P         - toggle hitpoint display bar",
    "\nControl S         - freeze screen scrolling",
    "\nControl Z         - freeze screen scrolling",
    "\nControl Q         - unfreeze screen scrolling",
    "\nControl -         - decrease font size",
    "\nControl +         - increase font size",
    "\nControl [         - decrease automap size",
    "\nControl ]         - increase automap size",
    "\nControl {         - decrease input window size",
    "\nControl }         - increase input window size",
    "\nControl 1-9       - quick open/close of popup windows",
    "\nControl-Shift 1-9 - quick enable/disable of various features",
};

// The largest input height and map cell size the configuration reader keeps.
enum { INPUT_HEIGHT_MAX = 800, INPUT_HEIGHT_MIN = 24, CHANNEL_HEIGHT_MAX = 80, CHANNEL_HEIGHT_MIN = 10 };

// The largest font size the configuration reader keeps.
enum { FONT_SIZE_MAX = 150, FONT_SIZE_MIN = 3 };

// A chosen font held to the sizes the client keeps, so a saved size reads
// back as the size shown.
wxFont kept_font_size(const wxFont &font)
{
  wxFont kept(font);
  // Sizes outside 3..150 are clamped. For example, 200 becomes 150, 2 becomes 3, and 12 is kept.
  int size = font.GetPointSize();
  if (size > FONT_SIZE_MAX)
    kept.SetPointSize(FONT_SIZE_MAX);
  else if (size < FONT_SIZE_MIN)
    kept.SetPointSize(FONT_SIZE_MIN);
  return kept;
}

} // namespace

std::string tesk_web_page_url(int id)
{
  const tesk_net_settings &s = tesk_net_settings_get();
  for (const web_page &page : web_pages) {
    if (page.id != id)
      continue;
    // Same rule as the database field: the port is added only for database pages.
    if (page.database)
      return std::string("http://") + s.web_db_host + ":" + std::to_string(s.web_db_port) + page.path;
    return std::string("http://") + s.web_host + page.path;
  }
  // An empty string for an id with no page row.
  return "";
}

// ---- the bar from its rows ----

void tesk_mw::create_menus()
{
  // One dialog of each kind is created up front. show_dialog indexes this array, so this must run
  // before any confirmation is asked for.
  for (int kind = 0; kind < TESK_DIALOGS; kind++)
    confirm_dialogs[kind] = new tesk_confirm_dialog(this, kind);
  SetMenuBar(tesk_build_menu_bar());
  int colors = config()->get_font_colors_setting();
  // Only settings 0 to 3 change the colour table; any other value leaves it as it is.
  if (colors >= 0 && colors <= 3)
    tesk_ansi_set_color_table(colors);
  mark_menus();
  update_map_menu_items();
  // Every menu id from 1 to MENU_ABOUT reaches on_menu.
  Bind(wxEVT_MENU, &tesk_mw::on_menu, this, 1, MENU_ABOUT);
}

// Does nothing when there is no menu bar or no item with this id.
void tesk_mw::check_item(int id, int on)
{
  wxMenuBar *bar = GetMenuBar();
  if (!bar)
    return;
  wxMenuItem *item = bar->FindItem(id);
  if (!item)
    return;
  // A radio item is marked by checking another one of its group.
  if (item->GetKind() == wxITEM_RADIO && !on)
    return;
  // Check is called only when the item's state differs from the wanted one.
  if (item->IsChecked() != (on != 0))
    item->Check(on != 0);
}

void tesk_mw::mark_menus()
{
  // The rows end at the first one with a negative kind. Rows without a getter have no mark to set.
  for (const tesk_menu_row *row = tesk_menu_rows; row->kind >= 0; row++)
    if (row->get)
      check_item(row->id, tesk_menu_row_marked(*row));
}

void tesk_mw::update_map_menu_items()
{
  wxMenuBar *bar = GetMenuBar();
  if (!bar)
    return;
  int on = config()->get_automap_display();
  // The ids from MENU_BIG_MAP to MENU_DECREASE_MAP_SIZE are enabled only while the automap is
  // displayed. Ids in that range with no item are skipped.
  for (int id = MENU_BIG_MAP; id <= MENU_DECREASE_MAP_SIZE; id++)
    if (bar->FindItem(id))
      bar->Enable(id, on != 0);
}

void tesk_mw::on_menu(wxCommandEvent &event) { menu_command(event.GetId()); }

void tesk_mw::menu_command(int id)
{
  const tesk_menu_row *row = tesk_menu_row_of(id);
  // Ids with no row, or a row without a handler, do nothing, not even the remarking.
  if (!row || !row->run)
    return;
  row->run(*this, *row);
  // Some options mark nothing when they change (the channel window's).
  mark_menus();
}

void tesk_mw::layout_and_repaint()
{
  layout_panes();
  Refresh(true);
}

void tesk_mw::refresh_main_display()
{
  if (main_display)
    main_display->refresh();
}

// ---- texts ----

void tesk_mw::print_rule()
{
  // Without a main display, no rule is printed.
  if (!main_display)
    return;
  main_display->set_colors(0x01, 0x33);
  print("\n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=");
  main_display->set_colors(0x00, 0x37);
}

void tesk_mw::show_keyboard_help()
{
  begin_client_message();
  print("\n");
  print_rule();
  print("\nKeyboard controls you can use with this client:");
  print("\n");
  // The line count comes from the array size, so adding a line needs no other change.
  int count = (int)(sizeof keyboard_lines / sizeof keyboard_lines[0]);
  for (int i = 0; i < count; i++)
    print(keyboard_lines[i]);
  if (login_state == TESK_LOGIN_PLAYING)
    print("\nF1-F12            - trigger aliases 'f01' through 'f12'");
  print("\nUp/Down           - look through previous commands");
  print_rule();
  print("\n");
  refresh_main_display();
}

void tesk_mw::show_in_game_help(const char *line)
{
  int connected = is_connected();
  if (connected && login_state == TESK_LOGIN_PLAYING) {
    send_line(line);
    return;
  }
  begin_client_message();
  print("\n");
  print_rule();
  print("\n");
  if (connected)
    print("\nSorry, but in-game help isn't available until after you have logged in.");
  else
    print("\nYou must be connected to the server to view the in-game help.");
  print("\n(The on-line help is the same, you could try there instead.)");
  print("\n");
  print_rule();
  print("\n");
  refresh_main_display();
}

void tesk_mw::show_version()
{
  begin_client_message();
  print("\n");
  print_rule();
  print("\nVandrel Client Version: ");
  print(TESK_CLIENT_VERSION_TEXT);
  if (tesk_launcher_version[0]) {
    print("\nLauncher Version:          ");
    print(tesk_launcher_version);
  }
  print("\nClient config directory:   ");
  const char *dir = tesk_client_get_config_directory();
  print(dir ? dir : "");
  print("\n");
  print("\nVandrel and its client are made and owned by the Vandrel developers.");
  print_rule();
  print("\n");
  if (is_connected() && login_state == TESK_LOGIN_PLAYING)
    send_line("version");
  else
    print("\nUnable to retrieve server version.");
  // A "version" sent above is answered later; this refresh shows the client text now.
  refresh_main_display();
}

void tesk_mw::open_web_page(int id)
{
  // The address is worked out before the search. An id with no row ends the loop with no launch
  // and no message.
  std::string url = tesk_web_page_url(id);
  for (const web_page &page : web_pages) {
    if (page.id != id)
      continue;
    if (!launch_browser(url.c_str()))
      return;
    begin_client_message();
    print("\n");
    print(page.text);
    print("\n");
    refresh_main_display();
    return;
  }
}

void tesk_mw::select_font_colors(int value)
{
  static const char *const names[4] = {"default", "bright", "ZMud-style", "GMud-style"};
  // The value is stored even when it is outside 0 to 3. Such a value then changes neither the
  // colour table nor the display, and it keeps names[] from being read out of range.
  config()->set_font_colors_setting(value);
  if (value < 0 || value > 3)
    return;
  tesk_ansi_set_color_table(value);
  begin_client_message();
  print("\n");
  print("\n");
  print("Future text will now use ");
  print(names[value]);
  print(" ansi colors.\n");
  print("\n");
  refresh_main_display();
}

// ---- log saving ----

void tesk_mw::save_logfile()
{
  // Filter 0 is HTML and filter 1 is plain text. Cancelling the dialog saves nothing.
  wxFileDialog dialog(this, "Save Logfile", "", "", "Save as HTML|*.html|Save as Plain Text|*.txt",
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dialog.ShowModal() != wxID_OK)
    return;
  wxString path = dialog.GetPath();
  // The path goes to the file in the file-system encoding and to the message as UTF-8.
  save_logfile_to(path.fn_str(), path.utf8_str(), dialog.GetFilterIndex() == 1);
}

int tesk_mw::save_logfile_to(const char *path, const char *path_utf8, int plain)
{
  // Without a main display there is nothing to save, and 0 is returned with no message.
  if (!main_display || !path)
    return 0;
  // The file is written where the user chose; the message shows the path
  // in plain ASCII.
  char shown[1024];
  // Paths longer than the 1024-byte buffer show only as much as the conversion fits into it.
  utf8_to_ascii_buffer(path_utf8 ? path_utf8 : path, shown, sizeof shown);
  // The format flag is the inverse of plain: non-zero writes HTML.
  int saved = tesk_ansi_save_log_file(main_display, path, !plain);
  if (saved) {
    print(plain ? "\n\nPlain text log saved to file '" : "\n\nHTML log saved to file '");
    print(shown);
    print("'.\n\n");
  } else {
    print("\n\nError - unable to open file '");
    print(shown);
    print("'.\nLogfile was not saved!\n\n");
  }
  refresh_main_display();
  return saved;
}

// ---- fonts ----

void tesk_mw::font_bigger()
{
  // At 150, nothing changes and nothing is applied again.
  if (tesk_main_font_size >= FONT_SIZE_MAX)
    return;
  tesk_main_font_size++;
  if (main_text_font)
    main_text_font->SetPointSize(tesk_main_font_size);
  // Scrolling is unlocked before the new size is applied to the panes.
  if (main_display)
    main_display->unlock_scroll();
  apply_main_font();
}

void tesk_mw::font_smaller()
{
  // The size is lowered first and then checked. From 3 it drops to 2, is reset to 3 and returns
  // without applying anything; from 4 it becomes 3 and is applied.
  tesk_main_font_size--;
  if (tesk_main_font_size < FONT_SIZE_MIN) {
    tesk_main_font_size = FONT_SIZE_MIN;
    return;
  }
  if (main_text_font)
    main_text_font->SetPointSize(tesk_main_font_size);
  if (main_display)
    main_display->unlock_scroll();
  apply_main_font();
}

void tesk_mw::change_main_font()
{
  if (!main_text_font)
    return;
  wxFontData data;
  // The dialog opens on the current main font; only OK applies a choice.
  data.SetInitialFont(*main_text_font);
  wxFontDialog dialog(this, data);
  if (dialog.ShowModal() == wxID_OK)
    use_main_font(dialog.GetFontData().GetChosenFont());
}

void tesk_mw::use_main_font(const wxFont &chosen)
{
  if (!main_text_font || !chosen.IsOk())
    return;
  wxFont font = kept_font_size(chosen);
  // The size recorded is the clamped one, so font_bigger and font_smaller continue from it.
  tesk_main_font_size = font.GetPointSize();
  main_text_font->SetFamily(font.GetFamily());
  main_text_font->copy_attributes(font);
  apply_main_font();
}

void tesk_mw::change_button_font()
{
  if (!button_font)
    return;
  wxFontData data;
  data.SetInitialFont(*button_font);
  wxFontDialog dialog(this, data);
  if (dialog.ShowModal() == wxID_OK)
    use_button_font(dialog.GetFontData().GetChosenFont());
}

void tesk_mw::use_button_font(const wxFont &chosen)
{
  if (!button_font || !chosen.IsOk())
    return;
  wxFont font = kept_font_size(chosen);
  button_font->copy_attributes(font);
  if (large_button_font) {
    large_button_font->copy_attributes(font);
    // The large button font is two points above the clamped size; for example, 12 gives 14.
    large_button_font->SetPointSize(font.GetPointSize() + 2);
  }
  apply_button_fonts();
}

void tesk_mw::apply_main_font()
{
  // Compact Font takes a pixel off the line height of every text control the font reaches.
  tesk_textctrl_compact_mode = config()->get_compact_mode() ? 1 : 0;
  if (main_display && main_text_font)
    main_display->set_font(main_text_font);
  if (input_window && input_window->line_edit)
    input_window->line_edit->apply_font();
  channel_window_change_font();
  // The font is remembered in the configuration only when a main font exists.
  if (main_text_font)
    config()->remember_main_font(*main_text_font);
  popups_change_font();
  automap_main_font_changed();
}

void tesk_mw::apply_button_fonts()
{
  // Each pane that uses button fonts is then laid out or redrawn with them.
  if (button_font)
    config()->remember_button_font(*button_font);
  channel_window_relayout();
  popups_refresh_all();
  status_bars_relayout();
  group_display_measure_font();
  automap_ui_font_changed();
  button_groups_refresh();
}

// ---- map and pane sizes ----

void tesk_mw::set_automap_display(int flag)
{
  OvConfig *c = config();
  // The option is stored first, so the marks, the map items, the automap and the layout below all
  // read the new value.
  c->set_automap_display(flag);
  mark_menus();
  update_map_menu_items();
  show_automap();
  layout_panes();
}

// Passes the inverse of the stored flag.
void tesk_mw::toggle_automap() { set_automap_display(!config()->get_automap_display()); }

void tesk_mw::toggle_docked_map()
{
  OvConfig *c = config();
  // Docking while the map is hidden first turns the map on, so the toggle below has a visible map
  // to place.
  if (!c->get_automap_display()) {
    c->set_automap_display(1);
    set_automap_display(1);
  }
  // The automap is placed before the layout, so the layout sees its new position.
  c->set_automap_docked(!c->get_automap_docked());
  mark_menus();
  place_automap();
  layout_and_repaint();
}

void tesk_mw::shrink_input_window()
{
  OvConfig *c = config();
  // Steps of 12 pixels, held at the minimum. For example, 30 - 12 = 18 is raised to 24.
  int height = c->get_input_height() - 12;
  c->set_input_height(height < INPUT_HEIGHT_MIN ? INPUT_HEIGHT_MIN : height);
  layout_and_repaint();
}

void tesk_mw::grow_input_window()
{
  OvConfig *c = config();
  int height = c->get_input_height() + 12;
  // Held at 800; for example, 795 + 12 becomes 800.
  c->set_input_height(height > INPUT_HEIGHT_MAX ? INPUT_HEIGHT_MAX : height);
  layout_and_repaint();
}

void tesk_mw::grow_channel_window()
{
  OvConfig *c = config();
  int height = c->get_channel_window_height() + 5;
  // Steps of 5 lines, held at 80; for example, 78 becomes 80.
  c->set_channel_window_height(height > CHANNEL_HEIGHT_MAX ? CHANNEL_HEIGHT_MAX : height);
  layout_panes();
}

void tesk_mw::shrink_channel_window()
{
  OvConfig *c = config();
  int height = c->get_channel_window_height() - 5;
  // Held at 10; for example, 12 - 5 = 7 becomes 10.
  c->set_channel_window_height(height < CHANNEL_HEIGHT_MIN ? CHANNEL_HEIGHT_MIN : height);
  layout_panes();
}

void tesk_mw::relayout()
{
  // The automap and group display are placed before the background is rebuilt and the panes are
  // laid out.
  place_automap();
  place_group_display();
  rebuild_background(1);
  layout_and_repaint();
}

// ---- the server's "config" commands ----

void tesk_mw::tag_config(const char *, const char *data) { tesk_config_cmd_process(*this, data); }

// ---- which confirmation dialog ----

void tesk_mw::show_dialog(int kind)
{
  // An out-of-range kind, or a slot with no dialog, shows nothing.
  if (kind >= 0 && kind < TESK_DIALOGS && confirm_dialogs[kind])
    show_centered_over(this, confirm_dialogs[kind]);
}

void tesk_mw::verify_program_exit()
{
  TESK_DEBUG(2, "tesk_mw::verify_program_exit()\n");
  if (is_connected() && login_state == TESK_LOGIN_CREATING) {
    TESK_DEBUG(2, "tesk_mw::verify_program_exit() - raising dialog for newbie create mode\n");
    show_dialog(TESK_DIALOG_NEWBIE_QUIT);
    return;
  }
  if (is_connected() && login_state == TESK_LOGIN_PLAYING) {
    // Before the exit dialog, "quit -check" is processed as a client line with no echo.
    process_input_line("quit -check", 0, LINE_CLIENT);
    show_dialog(TESK_DIALOG_PGM_EXIT);
    return;
  }
  // Not connected, or at another login state: the program shuts down without a dialog.
  system_shutdown_handler();
}

void tesk_mw::menu_file_save_and_quit()
{
  TESK_DEBUG(2, "tesk_mw::menu_file_save_and_quit()\n");
  // Save-and-quit asks only while creating or playing; otherwise it shuts down at once.
  if (is_connected() && login_state == TESK_LOGIN_CREATING)
    show_dialog(TESK_DIALOG_NEWBIE_QUIT);
  else if (is_connected() && login_state == TESK_LOGIN_PLAYING)
    show_dialog(TESK_DIALOG_SAVE_QUIT);
  else
    system_shutdown_handler();
}

void tesk_mw::verify_disconnect()
{
  TESK_DEBUG(2, "tesk_mw::verify_disconnect\n");
  // When not connected, nothing happens.
  if (!is_connected())
    return;
  show_dialog(login_state == TESK_LOGIN_CREATING ? TESK_DIALOG_NEWBIE_DISCONNECT : TESK_DIALOG_DISCONNECT);
}
