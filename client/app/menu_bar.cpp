// The menu bar table and its builder. Ids are fixed: the configuration's
// setters mark items by them and saved settings never name them.
#include "menu_bar.h"

#include <wx/menu.h>

#define MENU(label) {TESK_ITEM_MENU, 0, label}
#define SUB(label) {TESK_ITEM_SUBMENU, 0, label}
#define SUB_END {TESK_ITEM_SUBMENU_END, 0, nullptr}
#define SEP {TESK_ITEM_SEPARATOR, 0, nullptr}
#define ITEM(id, label) {TESK_ITEM_NORMAL, id, label}
#define CHECK(id, label) {TESK_ITEM_CHECK, id, label}
#define RADIO(id, label) {TESK_ITEM_RADIO, id, label}

const tesk_menu_row tesk_menu_rows[] = {
    MENU("&File"),
    ITEM(1, "&Connect"), ITEM(2, "&Disconnect"), SEP, ITEM(3, "&Save Logfile"), SEP,
    ITEM(6, "C&lear Scrollback"), SEP, ITEM(4, "Save and &Quit"),

    MENU("&Preferences"),
    SUB("Layout"), RADIO(7, "Embedded"), RADIO(8, "Left Top"), RADIO(9, "Left Bottom"), SUB_END,
    SEP,
    SUB("Group Display"), RADIO(19, "Off"), RADIO(21, "Vertical"), RADIO(20, "Horizontal"),
    CHECK(22, "Bar Invert"), SUB_END,
    CHECK(14, "&Status Bar"), CHECK(15, "S&ky Bar"), CHECK(16, "HP Bar"), CHECK(18, "Enemy HP Bar"),
    CHECK(17, "E&xp Bar"), CHECK(25, "Show &Color Flash Events"), SEP,
    CHECK(23, "Tabbed &Channel Window"), CHECK(24, "D&uplicate Channel Sends in Main Window"), SEP,
    CHECK(10, "&Popup Buttons"), CHECK(13, "&Function Key Buttons"), CHECK(12, "&Direction Buttons"),
    CHECK(11, "&Hint Buttons"), SEP,
    CHECK(26, "Select &Last Command"), CHECK(28, "&Enable Local Echo"), CHECK(27, "Command Separator"),
    CHECK(29, "Move Using &Number Pad"), SEP,
    CHECK(30, "Main Scrollbar"), CHECK(31, "Locking Scrollback"), CHECK(32, "Enable URL Linking"), SEP,
    CHECK(34, "Enable Sounds"), SEP,
    ITEM(35, "Use Default Preferences"),

    MENU("&Themes"),
    SUB("Button Colors"), RADIO(45, "Red"), RADIO(46, "Brown"), RADIO(47, "Yellow"), RADIO(48, "YGreen"),
    RADIO(49, "Green"), RADIO(50, "Cyan"), RADIO(51, "Blue"), RADIO(52, "Purple"), RADIO(53, "Grey"), SUB_END,
    SUB("Background Colors"), RADIO(36, "Red"), RADIO(37, "Brown"), RADIO(38, "Yellow"), RADIO(39, "YGreen"),
    RADIO(40, "Green"), RADIO(41, "Cyan"), RADIO(42, "Blue"), RADIO(43, "Purple"), RADIO(44, "Grey"), SUB_END,
    SUB("Background Styles"), RADIO(54, "None"), RADIO(55, "Solid"), RADIO(56, "Maze1"), RADIO(57, "Maze2"),
    RADIO(58, "Maze3"), RADIO(59, "Bubbles"), SUB_END,
    ITEM(60, "Default Color/Background"), SEP,
    SUB("Font Colors"), RADIO(61, "Default"), RADIO(62, "ZMud Font Colors"), RADIO(63, "GMud Font Colors"),
    RADIO(64, "Bright Font Colors"), SUB_END,
    ITEM(65, "Bigger Font"), ITEM(66, "Smaller Font"), CHECK(33, "Compact Font"), SEP,
    ITEM(67, "Change &Font"), ITEM(68, "Change &Button/UI Font"),

    MENU("&Popups"),
    ITEM(110, "Not Connected"),

    MENU("&Maps"),
    ITEM(83, "&Online Maps"), SEP, CHECK(69, "&Automap"), CHECK(70, "Docked Map"), SEP,
    ITEM(71, "Big Map"), ITEM(72, "Medium Map"), ITEM(73, "Small Map"), SEP,
    ITEM(74, "Increase Map Size"), ITEM(75, "Decrease Map Size"),

    MENU("Online &Info"),
    ITEM(79, "Vandrel &Web Site"), ITEM(80, "Player &Forums"), ITEM(82, "&Help Search"), SEP,
    ITEM(83, "&Maps"), ITEM(86, "&Quests"), ITEM(85, "S&pells and Skills"), ITEM(84, "&Shops and Stores"), SEP,
    ITEM(88, "Game &Rules"), ITEM(89, "All &Commands"), ITEM(90, "S&ocials"), ITEM(91, "F.A.&Q."), SEP,
    ITEM(92, "Recent &Changes"),

    MENU("&Help"),
    ITEM(76, "&Keyboard Shortcuts"), ITEM(77, "&Basic Commands"), ITEM(78, "&More Commands"), SEP,
    ITEM(93, "&About"),

    {-1, 0, nullptr},
};

namespace {

wxString label_of(const char *text) { return wxString(text, wxConvISO8859_1); }

void append_item(wxMenu *menu, const tesk_menu_row &row)
{
  switch (row.kind) {
  case TESK_ITEM_NORMAL: menu->Append(row.id, label_of(row.label)); break;
  case TESK_ITEM_CHECK: menu->AppendCheckItem(row.id, label_of(row.label)); break;
  case TESK_ITEM_RADIO: menu->AppendRadioItem(row.id, label_of(row.label)); break;
  case TESK_ITEM_SEPARATOR: menu->AppendSeparator(); break;
  default: break;
  }
}

} // namespace

wxMenuBar *tesk_build_menu_bar()
{
  wxMenuBar *bar = new wxMenuBar();
  wxMenu *menu = nullptr, *submenu = nullptr;
  const char *menu_label = nullptr, *submenu_label = nullptr;
  for (const tesk_menu_row *row = tesk_menu_rows;; row++) {
    if (row->kind == TESK_ITEM_MENU || row->kind < 0) {
      if (menu)
        bar->Append(menu, label_of(menu_label));
      if (row->kind < 0)
        break;
      menu = new wxMenu();
      menu_label = row->label;
    } else if (row->kind == TESK_ITEM_SUBMENU) {
      submenu = new wxMenu();
      submenu_label = row->label;
    } else if (row->kind == TESK_ITEM_SUBMENU_END) {
      if (menu && submenu)
        menu->AppendSubMenu(submenu, label_of(submenu_label));
      submenu = nullptr;
    } else if (menu) {
      append_item(submenu ? submenu : menu, *row);
    }
  }
  bar->Enable(TESK_MENU_POPUPS_NOT_CONNECTED, false);
  return bar;
}
