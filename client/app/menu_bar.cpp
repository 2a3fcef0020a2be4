// The menu bar's rows, their handlers and the builder. Ids are fixed: the
// configuration's setters mark items by them and saved settings never name
// them. Most items set an option through its setter; the others call into
// the main window.
#include "menu_bar.h"

#include <wx/menu.h>

#include "confirm_dialogs.h"
#include "fonts.h"
#include "help_texts.h"
#include "input_line.h"
#include "log_save.h"
#include "menu_ids.h"
#include "ov_config.h"
#include "panes.h"

namespace {

using row_t = const tesk_menu_row &;

// Every handler and the marking code reach the configuration through OvConfig::instance() rather
// than through the context, so option rows need nothing from c.
OvConfig *config() { return OvConfig::instance(); }

// For a check row, reads the option through row.get and writes its logical inverse through
// row.set: a getter returning 5 or 1 makes it set 0, and one returning 0 makes it set 1.
// tesk_menus::command marks the item again afterwards.
void toggle_option(tesk_context &, row_t row) { (config()->*row.set)(!(config()->*row.get)()); }
// For a radio row, writes row.value through row.set even when that value is already current. For
// example, "Maze3" writes 5 to the background style option.
void choose_option(tesk_context &, row_t row) { (config()->*row.set)(row.value); }

// An item whose work is a method of one of the panes (pane names the member
// of tesk_panes).
template <auto pane, auto method>
void pane_item(tesk_context &c, row_t)
{
  // The row is ignored. The pane member and its method are fixed by the template arguments, so
  // each such menu item gets its own instantiation.
  tesk_pane_call<pane, method>(c);
}

// While connected, only prints a notice. Otherwise it hands the line "connect" to the session's
// input processing, marked TESK_LINE_CLIENT.
void menu_connect(tesk_context &c, row_t)
{
  if (c.session.is_connected()) {
    c.panes.main.begin_message();
    c.panes.main.print("\nYou are already connected to the server.\n");
  } else {
    c.session.process_input_line("connect", 0, TESK_LINE_CLIENT);
  }
  // Runs after either branch, so the display repaints whether a notice was printed or a command
  // was sent.
  c.panes.main.refresh();
}

// There are three cases. When not connected, it prints a notice. While creating a character or
// playing, it asks for confirmation through verify_disconnect. In any other login state, it sends
// "//disconnect" at once without asking.
void menu_disconnect(tesk_context &c, row_t)
{
  if (!c.session.is_connected()) {
    c.panes.main.begin_message();
    c.panes.main.print("\nYou are not connected to the server.\n");
  } else if (c.session.current_login_state() == TESK_LOGIN_CREATING || c.session.current_login_state() == TESK_LOGIN_PLAYING) {
    c.wings.dialogs.verify_disconnect();
  } else {
    c.session.process_input_line("//disconnect", 0, TESK_LINE_CLIENT);
  }
  c.panes.main.refresh();
}

// Empties the main display and removes every channel tab, then prints the notice framed by two
// blank lines before it and one after.
void clear_scrollback(tesk_context &c, row_t)
{
  main_display_pane &main = c.panes.main;
  main.clear();
  // The channel tabs are removed too, so clearing affects both panes together.
  c.panes.channels.remove_all();
  main.begin_message();
  main.print("\n");
  main.print("\n");
  main.print("Scrollback cleared.\n");
  main.print("\n");
  main.refresh();
}

// Writes all three colour options through their setters: 1 for the button theme, 2 for the
// background theme and 3 for the style. By the THEMES and style rows, these values match "Blue",
// "Red" and "Maze2".
void default_colors(tesk_context &, row_t)
{
  config()->set_current_theme(1);
  config()->set_current_background_theme(2);
  config()->set_theme_bg_setting(3);
}

// The page of the first row with the item's id.
void web_page(tesk_context &c, row_t row)
{
  // Looks the row up by id instead of using row, so the Online Info "&Maps" item, which shares
  // MENU_MAPS_PAGE but has no page of its own, opens the page of the "&Online Maps" row.
  const tesk_menu_row *page = tesk_menu_row_of(row.id);
  // A row without a path or text opens nothing.
  if (page && page->path && page->text)
    c.wings.help.web_page(page->value, page->path, page->text);
}
// Hands the radio row's value to the font wing. "ZMud Font Colors" passes 2, for example. These
// rows have no setter, so the option changes only through what select_colors does.
void font_colors(tesk_context &c, row_t row) { c.wings.fonts.select_colors(row.value); }

// The row value is the size: 13 for Big Map, 9 for Medium and 7 for Small. After setting it, the
// session is asked to lay the panes out again with argument 1.
void map_size(tesk_context &c, row_t row)
{
  c.panes.automap.set_map_size(row.value);
  c.session.lay_out(1);
}

// Short names for getter and setter pairs that several CHOICE rows share. Each pair must name the
// same option, or an item would set one option while its mark follows another.
const auto layout = &OvConfig::get_current_layout;
const auto set_layout = &OvConfig::set_current_layout;
const auto group = &OvConfig::get_group_status_display;
const auto set_group = &OvConfig::set_group_status_display;
const auto theme = &OvConfig::get_current_theme;
const auto set_theme = &OvConfig::set_current_theme;
const auto background = &OvConfig::get_current_background_theme;
const auto set_background = &OvConfig::set_current_background_theme;
const auto style = &OvConfig::get_theme_bg_setting;
const auto set_style = &OvConfig::set_theme_bg_setting;

} // namespace

// Every row: kind, id, label, no accelerator, handler, mark getter, option
// setter, value, web page.
#define ROW(kind, id, label, run, get, set, value, path, text) \
  {kind, id, label, nullptr, run, get, set, value, path, text}
// Structural rows have id 0 and no handler. tesk_menu_row_of rejects ids of 0 or below, so none of
// these rows is ever found or run.
#define MENU(label) ROW(TESK_ITEM_MENU, 0, label, nullptr, nullptr, nullptr, 0, nullptr, nullptr)
#define SUB(label) ROW(TESK_ITEM_SUBMENU, 0, label, nullptr, nullptr, nullptr, 0, nullptr, nullptr)
#define SUB_END ROW(TESK_ITEM_SUBMENU_END, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr)
#define SEP ROW(TESK_ITEM_SEPARATOR, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr)
// An item whose handler does the work (value: what it hands on).
#define ITEM(id, label, run) ROW(TESK_ITEM_NORMAL, id, label, run, nullptr, nullptr, 0, nullptr, nullptr)
// Same as ITEM, but value is handed to the handler, as map_size uses it.
#define ITEM_OF(id, label, run, value) ROW(TESK_ITEM_NORMAL, id, label, run, nullptr, nullptr, value, nullptr, nullptr)
// append_item adds nothing for this kind, so the id has no menu item. Its handler runs only when
// command is called with the id, or when an event with the id reaches the menus.
#define UNLISTED(id, run) ROW(TESK_ITEM_UNLISTED, id, nullptr, run, nullptr, nullptr, 0, nullptr, nullptr)
// A web page item, and a page on no item.
#define WEB(id, label, host, path, text) ROW(TESK_ITEM_NORMAL, id, label, web_page, nullptr, nullptr, host, path, text)
// A web page reachable only by id. Like UNLISTED, it adds no item to the bar.
#define UNLISTED_WEB(id, host, path, text) \
  ROW(TESK_ITEM_UNLISTED, id, nullptr, web_page, nullptr, nullptr, host, path, text)
// A check item that toggles an option and shows it.
#define OPTION(id, label, get, set) ROW(TESK_ITEM_CHECK, id, label, toggle_option, get, set, 0, nullptr, nullptr)
// A check item with a handler of its own, marked by get.
#define CHECK(id, label, run, get) ROW(TESK_ITEM_CHECK, id, label, run, get, nullptr, 0, nullptr, nullptr)
// A radio item that sets an option to value; RADIO hands value to its handler.
#define CHOICE(id, label, get, set, value) \
  ROW(TESK_ITEM_RADIO, id, label, choose_option, get, set, value, nullptr, nullptr)
// A radio row with no setter: its mark still follows get() == value, but the handler decides what
// changes.
#define RADIO(id, label, run, get, value) ROW(TESK_ITEM_RADIO, id, label, run, get, nullptr, value, nullptr, nullptr)
// The nine colour themes, in menu order, as radio items of one option.
#define THEMES(first, get, set)                                                                              \
  CHOICE(first, "Red", get, set, 2), CHOICE(first + 1, "Brown", get, set, 40),                              \
      CHOICE(first + 2, "Yellow", get, set, 0), CHOICE(first + 3, "YGreen", get, set, 50),                  \
      CHOICE(first + 4, "Green", get, set, 60), CHOICE(first + 5, "Cyan", get, set, 70),                    \
      CHOICE(first + 6, "Blue", get, set, 1), CHOICE(first + 7, "Purple", get, set, 80),                    \
      CHOICE(first + 8, "Grey", get, set, 90)

// The table is read from top to bottom. A MENU row closes the menu before it, SUB and SUB_END must
// pair up within one menu, and the final row of kind -1 ends every loop over the table. If an id
// appears twice, lookups find the first row with it.
const tesk_menu_row tesk_menu_rows[] = {
    MENU("&File"),
    ITEM(MENU_CONNECT, "&Connect", menu_connect),
    ITEM(MENU_DISCONNECT, "&Disconnect", menu_disconnect),
    SEP,
    ITEM(MENU_SAVE_LOGFILE, "&Save Logfile", [](tesk_context &c, row_t) { tesk_save_log_with_dialog(&c.wings.frame, c.panes.main); }),
    SEP,
    ITEM(MENU_CLEAR_SCROLLBACK, "C&lear Scrollback", clear_scrollback),
    SEP,
    ITEM(MENU_SAVE_AND_QUIT, "Save and &Quit", [](tesk_context &c, row_t) { c.wings.dialogs.save_and_quit(); }),
    UNLISTED(MENU_PROGRAM_EXIT, [](tesk_context &c, row_t) { c.wings.dialogs.verify_program_exit(); }),

    MENU("&Preferences"),
    SUB("Layout"),
    CHOICE(MENU_LAYOUT_EMBEDDED, "Embedded", layout, set_layout, 0),
    CHOICE(MENU_LAYOUT_LEFT_TOP, "Left Top", layout, set_layout, 1),
    CHOICE(MENU_LAYOUT_LEFT_BOTTOM, "Left Bottom", layout, set_layout, 2),
    SUB_END,
    SEP,
    SUB("Group Display"),
    CHOICE(MENU_GROUP_OFF, "Off", group, set_group, 0),
    CHOICE(MENU_GROUP_VERTICAL, "Vertical", group, set_group, 1),
    CHOICE(MENU_GROUP_HORIZONTAL, "Horizontal", group, set_group, 2),
    OPTION(MENU_GROUP_BAR_INVERT, "Bar Invert", &OvConfig::get_group_status_inverted_bars,
           &OvConfig::set_group_status_inverted_bars),
    SUB_END,
    OPTION(MENU_STATUS_BAR, "&Status Bar", &OvConfig::get_status_bar, &OvConfig::set_status_bar),
    OPTION(MENU_SKY_BAR, "S&ky Bar", &OvConfig::get_sky_bar, &OvConfig::set_sky_bar),
    OPTION(MENU_HP_BAR, "HP Bar", &OvConfig::get_hpbar_enable, &OvConfig::set_hpbar_enable),
    OPTION(MENU_ENEMY_HP_BAR, "Enemy HP Bar", &OvConfig::get_enemy_hpbar_enable, &OvConfig::set_enemy_hpbar_enable),
    OPTION(MENU_EXP_BAR, "E&xp Bar", &OvConfig::get_exp_display, &OvConfig::set_exp_display),
    OPTION(MENU_COLOR_FLASH, "Show &Color Flash Events", &OvConfig::get_colorflash_enable,
           &OvConfig::set_colorflash_enable),
    SEP,
    OPTION(MENU_CHANNEL_WINDOW, "Tabbed &Channel Window", &OvConfig::get_channel_window_enable,
           &OvConfig::set_channel_window_enable),
    OPTION(MENU_CHANNEL_DUPE, "D&uplicate Channel Sends in Main Window", &OvConfig::get_channel_window_dupe,
           &OvConfig::set_channel_window_dupe),
    SEP,
    OPTION(MENU_POPUP_BUTTONS, "&Popup Buttons", &OvConfig::get_popup_display, &OvConfig::set_popup_display),
    OPTION(MENU_FKEY_BUTTONS, "&Function Key Buttons", &OvConfig::get_fkey_button_display,
           &OvConfig::set_fkey_button_display),
    OPTION(MENU_DIRECTION_BUTTONS, "&Direction Buttons", &OvConfig::get_direction_button_enable,
           &OvConfig::set_direction_button_enable),
    OPTION(MENU_HINT_BUTTONS, "&Hint Buttons", &OvConfig::get_hint_button_enable, &OvConfig::set_hint_button_enable),
    SEP,
    OPTION(MENU_SELECT_LAST_COMMAND, "Select &Last Command", &OvConfig::get_cmd_pushthrough,
           &OvConfig::set_cmd_pushthrough),
    OPTION(MENU_LOCAL_ECHO, "&Enable Local Echo", &OvConfig::get_local_echo, &OvConfig::set_local_echo),
    OPTION(MENU_COMMAND_SEPARATOR, "Command Separator", &OvConfig::get_cmd_separator, &OvConfig::set_cmd_separator),
    OPTION(MENU_KEYPAD_WALKING, "Move Using &Number Pad", &OvConfig::get_keypad_walking,
           &OvConfig::set_keypad_walking),
    SEP,
    OPTION(MENU_MAIN_SCROLLBAR, "Main Scrollbar", &OvConfig::get_mw_scrollbar_enable,
           &OvConfig::set_mw_scrollbar_enable),
    OPTION(MENU_LOCKING_SCROLLBACK, "Locking Scrollback", &OvConfig::get_locking_scrollback,
           &OvConfig::set_locking_scrollback),
    OPTION(MENU_URL_LINKING, "Enable URL Linking", &OvConfig::get_url_hotlinking, &OvConfig::set_url_hotlinking),
    SEP,
    OPTION(MENU_ENABLE_SOUNDS, "Enable Sounds", &OvConfig::get_system_audio, &OvConfig::SetSystemAudio),
    SEP,
    ITEM(MENU_DEFAULT_PREFERENCES, "Use Default Preferences", [](tesk_context &, row_t) { config()->reset_to_defaults(); }),

    MENU("&Themes"),
    SUB("Button Colors"), THEMES(MENU_BUTTON_RED, theme, set_theme), SUB_END,
    SUB("Background Colors"), THEMES(MENU_BACKGROUND_RED, background, set_background), SUB_END,
    SUB("Background Styles"),
    CHOICE(MENU_STYLE_NONE, "None", style, set_style, 0),
    CHOICE(MENU_STYLE_SOLID, "Solid", style, set_style, 1),
    CHOICE(MENU_STYLE_MAZE1, "Maze1", style, set_style, 2),
    CHOICE(MENU_STYLE_MAZE2, "Maze2", style, set_style, 3),
    CHOICE(MENU_STYLE_MAZE3, "Maze3", style, set_style, 5),
    CHOICE(MENU_STYLE_BUBBLES, "Bubbles", style, set_style, 4),
    SUB_END,
    ITEM(MENU_DEFAULT_COLORS, "Default Color/Background", default_colors),
    SEP,
    SUB("Font Colors"),
    RADIO(MENU_FONT_COLORS_DEFAULT, "Default", font_colors, &OvConfig::get_font_colors_setting, 0),
    RADIO(MENU_FONT_COLORS_ZMUD, "ZMud Font Colors", font_colors, &OvConfig::get_font_colors_setting, 2),
    RADIO(MENU_FONT_COLORS_GMUD, "GMud Font Colors", font_colors, &OvConfig::get_font_colors_setting, 3),
    RADIO(MENU_FONT_COLORS_BRIGHT, "Bright Font Colors", font_colors, &OvConfig::get_font_colors_setting, 1),
    SUB_END,
    ITEM(MENU_FONT_BIGGER, "Bigger Font", [](tesk_context &c, row_t) { c.wings.fonts.bigger(); }),
    ITEM(MENU_FONT_SMALLER, "Smaller Font", [](tesk_context &c, row_t) { c.wings.fonts.smaller(); }),
    OPTION(MENU_COMPACT_FONT, "Compact Font", &OvConfig::get_compact_mode, &OvConfig::set_compact_mode),
    SEP,
    ITEM(MENU_CHANGE_FONT, "Change &Font", [](tesk_context &c, row_t) { c.wings.fonts.choose_main(); }),
    ITEM(MENU_CHANGE_BUTTON_FONT, "Change &Button/UI Font", [](tesk_context &c, row_t) { c.wings.fonts.choose_buttons(); }),

    MENU("&Popups"),
    // The popup windows' items replace it; they have their own handler.
    ITEM(MENU_POPUPS_NOT_CONNECTED, "Not Connected", nullptr),

    MENU("&Maps"),
    WEB(MENU_MAPS_PAGE, "&Online Maps", TESK_WEB_MAIN, "/maps?ov",
        "\nOpening the Vandrel Maps page in your web browser..."),
    SEP,
    CHECK(MENU_AUTOMAP, "&Automap", (pane_item<&tesk_panes::automap, &automap_pane::toggle>), &OvConfig::get_automap_display),
    CHECK(MENU_DOCKED_MAP, "Docked Map", (pane_item<&tesk_panes::automap, &automap_pane::toggle_docked>),
          &OvConfig::get_automap_docked),
    SEP,
    ITEM_OF(MENU_BIG_MAP, "Big Map", map_size, 13),
    ITEM_OF(MENU_MEDIUM_MAP, "Medium Map", map_size, 9),
    ITEM_OF(MENU_SMALL_MAP, "Small Map", map_size, 7),
    SEP,
    ITEM(MENU_INCREASE_MAP_SIZE, "Increase Map Size", (pane_item<&tesk_panes::automap, &automap_pane::increase_map_size>)),
    ITEM(MENU_DECREASE_MAP_SIZE, "Decrease Map Size", (pane_item<&tesk_panes::automap, &automap_pane::decrease_map_size>)),

    MENU("Online &Info"),
    WEB(MENU_WEB_SITE, "Vandrel &Web Site", TESK_WEB_MAIN, "/?ov",
        "\nOpening the main Vandrel web page in your browser..."),
    WEB(MENU_FORUMS, "Player &Forums", TESK_WEB_MAIN, "/forum",
        "\nOpening the Vandrel Player Forums in your browser..."),
    WEB(MENU_HELP_SEARCH, "&Help Search", TESK_WEB_DATABASE, "/help",
        "\nOpening the help page search engine in your browser..."),
    SEP,
    ITEM(MENU_MAPS_PAGE, "&Maps", web_page),  // the page of "&Online Maps"
    WEB(MENU_QUESTS, "&Quests", TESK_WEB_MAIN, "/quests?ov",
        "\nOpening the Vandrel Quest Guides in your web browser..."),
    WEB(MENU_SPELLS, "S&pells and Skills", TESK_WEB_DATABASE, "/spells",
        "\nOpening the Vandrel Spells and Skills page in your web browser..."),
    WEB(MENU_SHOPS, "&Shops and Stores", TESK_WEB_DATABASE, "/shops",
        "\nOpening the Vandrel Stores and Shops page in your web browser..."),
    SEP,
    WEB(MENU_RULES, "Game &Rules", TESK_WEB_DATABASE, "/rules",
        "\nOpening the Vandrel Rules in your web browser..."),
    WEB(MENU_COMMANDS, "All &Commands", TESK_WEB_DATABASE, "/commands",
        "\nOpening the Vandrel Command list in your web browser..."),
    WEB(MENU_SOCIALS, "S&ocials", TESK_WEB_DATABASE, "/socials",
        "\nOpening the Vandrel Social list in your web browser..."),
    WEB(MENU_FAQ, "F.A.&Q.", TESK_WEB_DATABASE, "/faq",
        "\nOpening the Vandrel FAQ in your web browser..."),
    SEP,
    WEB(MENU_CHANGES, "Recent &Changes", TESK_WEB_DATABASE, "/changes",
        "\nOpening the Vandrel Changelog in your web browser..."),
    UNLISTED_WEB(MENU_GUIDES, TESK_WEB_MAIN, "/guides?ov",
                 "\nOpening the Vandrel Player Guides page in your browser..."),
    UNLISTED_WEB(MENU_AREAS, TESK_WEB_DATABASE, "/areas", "\nOpening the Vandrel Area list in your web browser..."),

    MENU("&Help"),
    ITEM(MENU_KEYBOARD_HELP, "&Keyboard Shortcuts", [](tesk_context &c, row_t) { c.wings.help.keyboard_help(); }),
    ITEM(MENU_BASIC_COMMANDS, "&Basic Commands", [](tesk_context &c, row_t) { c.wings.help.in_game_help("help"); }),
    ITEM(MENU_MORE_COMMANDS, "&More Commands", [](tesk_context &c, row_t) { c.wings.help.in_game_help("help me"); }),
    SEP,
    ITEM(MENU_ABOUT, "&About", [](tesk_context &c, row_t) { c.wings.help.version(); }),

    ROW(-1, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr),
};

const tesk_menu_row *tesk_menu_row_of(int id)
{
  // Ids of 0 or below are rejected up front, so structural rows, whose id is 0, never match.
  if (id <= 0)
    return nullptr;
  // A linear scan that stops at the final row. The first match wins: MENU_MAPS_PAGE finds "&Online
  // Maps" before the later "&Maps" item.
  for (const tesk_menu_row *row = tesk_menu_rows; row->kind >= 0; row++)
    if (row->id == id)
      return row;
  return nullptr;
}

// A radio row is marked only when the option equals its value. With layout 2, only "Left Bottom"
// is marked. A check row is marked for any non-zero value, so a getter returning 3 marks it.
int tesk_menu_row_marked(const tesk_menu_row &row)
{
  // Plain items, separators and other rows without a getter report 0, so mark_row leaves them
  // alone.
  if (!row.get)
    return 0;
  int value = (OvConfig::instance()->*row.get)();
  return row.kind == TESK_ITEM_RADIO ? value == row.value : value != 0;
}

namespace {

wxString label_of(const tesk_menu_row &row)
{
  // The label bytes are converted as ISO-8859-1, one character per byte.
  wxString label(row.label, wxConvISO8859_1);
  // In wxWidgets, text after a tab in a label is read as the item's keyboard shortcut.
  if (row.accelerator)
    label += "\t" + wxString(row.accelerator, wxConvISO8859_1);
  return label;
}

// Only the four item kinds add something. Menu, submenu, submenu-end, unlisted and end rows fall
// through to default, because the builder handles menus and submenus itself.
void append_item(wxMenu *menu, const tesk_menu_row &row)
{
  switch (row.kind) {
  case TESK_ITEM_NORMAL: menu->Append(row.id, label_of(row)); break;
  case TESK_ITEM_CHECK: menu->AppendCheckItem(row.id, label_of(row)); break;
  case TESK_ITEM_RADIO: menu->AppendRadioItem(row.id, label_of(row)); break;
  case TESK_ITEM_SEPARATOR: menu->AppendSeparator(); break;
  default: break;
  }
}

} // namespace

// Keeps one open menu and at most one open submenu, together with the rows whose labels they get
// when attached. Rows before the first MENU row are skipped, because menu is still null.
wxMenuBar *tesk_build_menu_bar()
{
  wxMenuBar *bar = new wxMenuBar();
  wxMenu *menu = nullptr, *submenu = nullptr;
  const tesk_menu_row *menu_row = nullptr, *submenu_row = nullptr;
  for (const tesk_menu_row *row = tesk_menu_rows;; row++) {
    // Reaching the next MENU row or the end row finishes the open menu, so it is attached to the
    // bar under its own row's label.
    if (row->kind == TESK_ITEM_MENU || row->kind < 0) {
      if (menu)
        bar->Append(menu, label_of(*menu_row));
      // The end row breaks only after the last menu has been appended above.
      if (row->kind < 0)
        break;
      menu = new wxMenu();
      menu_row = row;
    } else if (row->kind == TESK_ITEM_SUBMENU) {
      // Items that follow go into this submenu until a SUB_END row.
      submenu = new wxMenu();
      submenu_row = row;
    } else if (row->kind == TESK_ITEM_SUBMENU_END) {
      // Attaches the submenu to the open menu under its SUB row's label, then closes it so later
      // items go to the menu again.
      if (menu && submenu)
        menu->AppendSubMenu(submenu, label_of(*submenu_row));
      submenu = nullptr;
    } else if (menu) {
      // Items go into the open submenu if there is one, otherwise into the menu.
      append_item(submenu ? submenu : menu, *row);
    }
  }
  // Disabled once the bar is complete. Enable by id works only after the item exists in the bar.
  bar->Enable(MENU_POPUPS_NOT_CONNECTED, false);
  // The caller receives the new bar. tesk_menus passes it straight to SetMenuBar, and wxWidgets
  // then owns it.
  return bar;
}
