// The main window's menu bar as one table: seven menus in bar order, their
// submenus, items (id, label with its mnemonic, kind) and separators.
// tesk_build_menu_bar turns the table into the toolkit's menus; the main
// window's menu wing (mw_menus.cpp) binds the ids to its handlers and marks
// the check and radio items from the configuration.
#pragma once

class wxMenuBar;

enum {
  TESK_ITEM_NORMAL,
  TESK_ITEM_CHECK,
  TESK_ITEM_RADIO,
  TESK_ITEM_SEPARATOR,
  TESK_ITEM_SUBMENU,      // starts a submenu: the following rows up to TESK_ITEM_SUBMENU_END
  TESK_ITEM_SUBMENU_END,
  TESK_ITEM_MENU,         // starts a menu of the bar
};

struct tesk_menu_row {
  int kind;
  int id;             // 0 for separators, submenus and menus
  const char *label;  // null for separators and ends
};

// The whole bar, in order; ends with a row whose kind is -1.
extern const tesk_menu_row tesk_menu_rows[];

// Item ids the main window refers to by name.
enum {
  TESK_MENU_POPUPS_NOT_CONNECTED = 110,
  TESK_MENU_HIGHEST_ID = 111,
};

// Builds the bar from the table (the "Not Connected" popups item disabled).
wxMenuBar *tesk_build_menu_bar();
