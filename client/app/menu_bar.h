// The main window's menu bar as one table of rows: the seven menus in bar
// order with their submenus, separators and items. An item's row holds its
// id, label (with "&" before the mnemonic), kind, accelerator, handler and,
// for a check or radio item, the option getter its mark follows; a web page
// item also its page. The bar,
// its marks and the dispatch of a chosen item all come from the rows;
// adding an item is one row.
#pragma once

#include <vector>

class OvConfig;
struct tesk_settings_change;
class tesk_mw;
struct tesk_context;
class wxCommandEvent;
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
  void (*run)(tesk_context &c, const tesk_menu_row &row);
  // A check item is marked while get() is not 0, a radio item while get()
  // equals value. The option handlers set it through set: a check item with
  // the inverse of get(), a radio item with value.
  int (OvConfig::*get)();
  void (OvConfig::*set)(int);
  int value;
  // A web page item: its path on the host value names (TESK_WEB_MAIN or
  // TESK_WEB_DATABASE, help_texts.h) and the line printed once the browser
  // has started.
  // An id on two items keeps its page on the first.
  const char *path;
  const char *text;
};


// The whole bar, in order; ends with a row whose kind is -1.
extern const tesk_menu_row tesk_menu_rows[];

// The first row with this id (an item or an unlisted id), or null.
const tesk_menu_row *tesk_menu_row_of(int id);
// 1 when the row's item is marked by the option's current value; 0 for rows
// without a mark.
int tesk_menu_row_marked(const tesk_menu_row &row);

// Builds the bar from the rows (the "Not Connected" popups item disabled).
wxMenuBar *tesk_build_menu_bar();

// The bar on the main window (menus.cpp): built from the rows, its check and
// radio items marked from their options, the map size items enabled with the
// automap, and a chosen item's row run on the window. The window owns one.
class tesk_menus {
 public:
  // Sets the bar on the window, selects the configured colour table, marks
  // the items and binds the menu ids.
  explicit tesk_menus(tesk_mw &window);
  // Marks every check and radio item from its row's option.
  void mark();
  // Marks the items whose option the change touched.
  void mark(const tesk_settings_change &change);
  // Marks or unmarks a check or radio item (a radio item is never unmarked
  // directly); nothing without a menu bar or such an item.
  void check_item(int id, int on);
  // The map size items are enabled while the automap is on.
  void update_map_items();
  // Runs the row of the id, then marks its item again: the toolkit toggles
  // a check item itself, also when the option stays as it was.
  void command(int id);

 private:
  void on_menu(wxCommandEvent &event);
  void mark_row(const tesk_menu_row &row);
  tesk_mw &window;
  // Per row of tesk_menu_rows: the setting (TESK_SETTING_*) its mark
  // follows, or -1.
  std::vector<int> row_settings;
};
