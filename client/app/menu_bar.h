// The main window's menu bar as one table of rows: the seven menus in bar
// order with their submenus, separators and items. An item's row holds its
// id, label (with "&" before the mnemonic), kind, accelerator, handler and,
// for a check or radio item, the option getter its mark follows; a web page
// item also its page. The bar,
// its marks and the dispatch of a chosen item all come from the rows;
// adding an item is one row.
#pragma once

class OvConfig;
class tesk_mw;
class wxMenuBar;

enum {
  TESK_ITEM_NORMAL,
  TESK_ITEM_CHECK,
  TESK_ITEM_RADIO,
  TESK_ITEM_SEPARATOR,
  TESK_ITEM_SUBMENU,      // starts a submenu: the following rows up to TESK_ITEM_SUBMENU_END
  TESK_ITEM_SUBMENU_END,
  TESK_ITEM_MENU,         // starts a menu of the bar
  TESK_ITEM_UNLISTED,     // an id with a handler but no item in the bar
};

struct tesk_menu_row {
  int kind;
  int id;                   // 0 for separators, submenus and menus
  const char *label;        // null for separators and ends
  const char *accelerator;  // null: none
  // What the item does; null: nothing.
  void (*run)(tesk_mw &mw, const tesk_menu_row &row);
  // A check item is marked while get() is not 0, a radio item while get()
  // equals value. The option handlers set it through set: a check item with
  // the inverse of get(), a radio item with value.
  int (OvConfig::*get)();
  void (OvConfig::*set)(int);
  int value;
  // A web page item: its path on the host value names (TESK_WEB_MAIN or
  // TESK_WEB_DATABASE) and the line printed once the browser has started.
  // An id on two items keeps its page on the first.
  const char *path;
  const char *text;
};

enum { TESK_WEB_MAIN = 0, TESK_WEB_DATABASE = 1 };

// The whole bar, in order; ends with a row whose kind is -1.
extern const tesk_menu_row tesk_menu_rows[];

// The first row with this id (an item or an unlisted id), or null.
const tesk_menu_row *tesk_menu_row_of(int id);
// 1 when the row's item is marked by the option's current value; 0 for rows
// without a mark.
int tesk_menu_row_marked(const tesk_menu_row &row);

// Builds the bar from the rows (the "Not Connected" popups item disabled).
wxMenuBar *tesk_build_menu_bar();
