// The ids of the main window's menu items, fixed: the menu rows
// (menu_bar.cpp) and the option setters name items by them.
#pragma once

enum tesk_menu_id {
  // File
  MENU_CONNECT = 1,
  MENU_DISCONNECT = 2,
  MENU_SAVE_LOGFILE = 3,
  MENU_SAVE_AND_QUIT = 4,
  MENU_PROGRAM_EXIT = 5,  // bound in the event table, on no item
  MENU_CLEAR_SCROLLBACK = 6,

  // Preferences: layout radio group
  MENU_LAYOUT_EMBEDDED = 7,
  MENU_LAYOUT_LEFT_TOP = 8,
  MENU_LAYOUT_LEFT_BOTTOM = 9,

  // Preferences: check items
  MENU_POPUP_BUTTONS = 10,
  MENU_HINT_BUTTONS = 11,
  MENU_DIRECTION_BUTTONS = 12,
  MENU_FKEY_BUTTONS = 13,
  MENU_STATUS_BAR = 14,
  MENU_SKY_BAR = 15,
  MENU_HP_BAR = 16,
  MENU_EXP_BAR = 17,
  MENU_ENEMY_HP_BAR = 18,

  // Preferences: group display radio group and its check item
  MENU_GROUP_OFF = 19,
  MENU_GROUP_HORIZONTAL = 20,
  MENU_GROUP_VERTICAL = 21,
  MENU_GROUP_BAR_INVERT = 22,

  MENU_CHANNEL_WINDOW = 23,
  MENU_CHANNEL_DUPE = 24,
  MENU_COLOR_FLASH = 25,
  MENU_SELECT_LAST_COMMAND = 26,
  MENU_COMMAND_SEPARATOR = 27,
  MENU_LOCAL_ECHO = 28,
  MENU_KEYPAD_WALKING = 29,
  MENU_MAIN_SCROLLBAR = 30,
  MENU_LOCKING_SCROLLBACK = 31,
  MENU_URL_LINKING = 32,
  MENU_COMPACT_FONT = 33,
  MENU_ENABLE_SOUNDS = 34,
  MENU_DEFAULT_PREFERENCES = 35,

  // Themes: the nine colours of each submenu, in the order Red, Brown,
  // Yellow, YGreen, Green, Cyan, Blue, Purple, Grey: 36..44 and 45..53
  MENU_BACKGROUND_RED = 36,
  MENU_BUTTON_RED = 45,

  // Themes: background styles
  MENU_STYLE_NONE = 54,
  MENU_STYLE_SOLID = 55,
  MENU_STYLE_MAZE1 = 56,
  MENU_STYLE_MAZE2 = 57,
  MENU_STYLE_MAZE3 = 58,
  MENU_STYLE_BUBBLES = 59,
  MENU_DEFAULT_COLORS = 60,

  // Themes: font colours and fonts
  MENU_FONT_COLORS_DEFAULT = 61,
  MENU_FONT_COLORS_ZMUD = 62,
  MENU_FONT_COLORS_GMUD = 63,
  MENU_FONT_COLORS_BRIGHT = 64,
  MENU_FONT_BIGGER = 65,
  MENU_FONT_SMALLER = 66,
  MENU_CHANGE_FONT = 67,
  MENU_CHANGE_BUTTON_FONT = 68,

  // Maps
  MENU_AUTOMAP = 69,
  MENU_DOCKED_MAP = 70,
  MENU_BIG_MAP = 71,
  MENU_MEDIUM_MAP = 72,
  MENU_SMALL_MAP = 73,
  MENU_INCREASE_MAP_SIZE = 74,
  MENU_DECREASE_MAP_SIZE = 75,

  // Help
  MENU_KEYBOARD_HELP = 76,
  MENU_BASIC_COMMANDS = 77,
  MENU_MORE_COMMANDS = 78,

  // Web pages
  MENU_WEB_SITE = 79,
  MENU_FORUMS = 80,
  MENU_GUIDES = 81,  // bound in the event table, on no item
  MENU_HELP_SEARCH = 82,
  MENU_MAPS_PAGE = 83,
  MENU_SHOPS = 84,
  MENU_SPELLS = 85,
  MENU_QUESTS = 86,
  MENU_AREAS = 87,  // bound in the event table, on no item
  MENU_RULES = 88,
  MENU_COMMANDS = 89,
  MENU_SOCIALS = 90,
  MENU_FAQ = 91,
  MENU_CHANGES = 92,
  MENU_ABOUT = 93,

  // Popups: window items 94..109, "Not Connected" 110, and 111
  MENU_POPUP_FIRST = 94,
  MENU_POPUP_LAST = 109,
  MENU_POPUPS_NOT_CONNECTED = 110,
  MENU_POPUP_EXTRA = 111,
};
