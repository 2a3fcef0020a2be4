// The configuration's wing of the main window: the listener the store
// publishes its changes to while the window lives. Each setting has a row of
// what its change asks of the window beside telling the panes: the layout, a
// repaint, the themes, a font, the colour table, the map size items and the
// status report. The menus mark the items that follow a changed setting.
#include "mw.h"
#include "menu_bar.h"
#include "panes.h"

#include "ansi_display_colors.h"
#include "ov_config.h"

namespace {

enum {
  PLACE = 1,          // the pane layout
  REPAINT = 2,        // a full repaint with background erase
  THEMES = 4,         // the colour themes, then the layout and a repaint
  MAIN_FONT = 8,
  BUTTON_FONTS = 16,
  COLOR_TABLE = 32,   // the ANSI colour table for future text
  MAP_ITEMS = 64,     // the map size items follow the automap
  DUE = 128,          // the status report carries the setting
  LAYOUT = PLACE | REPAINT,
};

// What a change of each setting asks of the window, a row per setting in
// TESK_SETTING_* order.
constexpr struct effects_row {
  int setting;
  int effects;
} setting_effects[] = {
    {TESK_SETTING_KEYPAD_WALKING, 0},
    {TESK_SETTING_URL_HOTLINKING, 0},
    {TESK_SETTING_COMPACT_MODE, MAIN_FONT},
    {TESK_SETTING_CMD_PUSHTHROUGH, 0},
    {TESK_SETTING_LOCAL_ECHO, 0},
    {TESK_SETTING_CMD_SEPARATOR, DUE},
    {TESK_SETTING_BUTTON_TOOLTIPS, 0},
    {TESK_SETTING_DIRECTION_BUTTONS, LAYOUT | DUE},
    {TESK_SETTING_HINT_BUTTONS, LAYOUT | DUE},
    {TESK_SETTING_FKEY_BUTTONS, LAYOUT | DUE},
    {TESK_SETTING_STATUS_BAR, LAYOUT | DUE},
    {TESK_SETTING_SKY_BAR, LAYOUT | DUE},
    {TESK_SETTING_EXP_BAR, LAYOUT | DUE},
    {TESK_SETTING_HP_BAR, LAYOUT | DUE},
    {TESK_SETTING_ENEMY_HP_BAR, LAYOUT | DUE},
    {TESK_SETTING_POPUP_BUTTONS, LAYOUT | DUE},
    {TESK_SETTING_MAIN_SCROLLBAR, REPAINT},
    {TESK_SETTING_LOCKING_SCROLLBACK, 0},
    {TESK_SETTING_GROUP_DISPLAY, LAYOUT | DUE},
    {TESK_SETTING_GROUP_INVERTED_BARS, 0},
    {TESK_SETTING_LAYOUT, LAYOUT | DUE},
    {TESK_SETTING_BUTTON_THEME, THEMES | DUE},
    {TESK_SETTING_BACKGROUND_THEME, THEMES | DUE},
    {TESK_SETTING_FONT_COLORS, COLOR_TABLE | DUE},
    {TESK_SETTING_BACKGROUND_STYLE, THEMES | DUE},
    {TESK_SETTING_AUTOMAP_DOCKED, LAYOUT | DUE},
    {TESK_SETTING_AUTOMAP_DISPLAY, PLACE | MAP_ITEMS | DUE},
    {TESK_SETTING_AUTOMAP_SIZE, 0},  // the automap pane lays the window out when it takes a size
    {TESK_SETTING_INPUT_HEIGHT, 0},
    {TESK_SETTING_CHANNEL_WINDOW, LAYOUT | DUE},
    {TESK_SETTING_CHANNEL_WINDOW_HEIGHT, 0},
    {TESK_SETTING_CHANNEL_DUPE, DUE},
    {TESK_SETTING_COLOR_FLASH, DUE},
    {TESK_SETTING_SYSTEM_AUDIO, DUE},
    {TESK_SETTING_MAIN_FONT, MAIN_FONT},
    {TESK_SETTING_BUTTON_FONT, BUTTON_FONTS},
};
static_assert(tesk_rows_follow_settings(setting_effects, TESK_SETTING_COUNT), "a row per setting, in order");

class mw_settings_listener : public tesk_settings_listener {
 public:
  mw_settings_listener(tesk_mw &w, tesk_panes &p) : mw(w), panes(p) { OvConfig::instance()->listener = this; }
  ~mw_settings_listener() override
  {
    OvConfig *store = OvConfig::instance();
    if (store->listener == this)
      store->listener = nullptr;
  }

  // The panes first, each setting in order; then what the window does once
  // for the whole change.
  void settings_changed(const tesk_settings_change &change) override
  {
    int effects = 0;
    for (int s = 0; s < TESK_SETTING_COUNT; s++) {
      if (!change.has(s))
        continue;
      effects |= setting_effects[s].effects;
      for (tesk_option_pane *p : panes.walk.options)
        p->option_changed(s);
    }
    if (effects & MAIN_FONT)
      mw.context().wings.fonts.apply_main();
    if (effects & BUTTON_FONTS)
      mw.context().wings.fonts.apply_buttons();
    if (effects & COLOR_TABLE)
      tesk_ansi_set_color_table(OvConfig::instance()->get_font_colors_setting());
    if (effects & THEMES)
      mw.apply_theme(0);
    if (effects & PLACE)
      mw.layout_panes();
    if (effects & REPAINT)
      mw.Refresh(true);
    mw.context().wings.menus.mark(change);
    if (effects & MAP_ITEMS)
      mw.context().wings.menus.update_map_items();
    if (effects & DUE)
      mw.status_dirty = 1;
  }

 private:
  tesk_mw &mw;
  tesk_panes &panes;
};

}  // namespace

std::unique_ptr<tesk_settings_listener> tesk_mw_settings_listener(tesk_mw &mw, tesk_panes &panes)
{
  return std::make_unique<mw_settings_listener>(mw, panes);
}
