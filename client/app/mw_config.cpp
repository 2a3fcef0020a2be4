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

const int setting_effects[TESK_SETTING_COUNT] = {
    /* KEYPAD_WALKING */ 0,
    /* URL_HOTLINKING */ 0,
    /* COMPACT_MODE */ MAIN_FONT,
    /* CMD_PUSHTHROUGH */ 0,
    /* LOCAL_ECHO */ 0,
    /* CMD_SEPARATOR */ DUE,
    /* BUTTON_TOOLTIPS */ 0,
    /* DIRECTION_BUTTONS */ LAYOUT | DUE,
    /* HINT_BUTTONS */ LAYOUT | DUE,
    /* FKEY_BUTTONS */ LAYOUT | DUE,
    /* STATUS_BAR */ LAYOUT | DUE,
    /* SKY_BAR */ LAYOUT | DUE,
    /* EXP_BAR */ LAYOUT | DUE,
    /* HP_BAR */ LAYOUT | DUE,
    /* ENEMY_HP_BAR */ LAYOUT | DUE,
    /* POPUP_BUTTONS */ LAYOUT | DUE,
    /* MAIN_SCROLLBAR */ REPAINT,
    /* LOCKING_SCROLLBACK */ 0,
    /* GROUP_DISPLAY */ LAYOUT | DUE,
    /* GROUP_INVERTED_BARS */ 0,
    /* LAYOUT */ LAYOUT | DUE,
    /* BUTTON_THEME */ THEMES | DUE,
    /* BACKGROUND_THEME */ THEMES | DUE,
    /* FONT_COLORS */ COLOR_TABLE | DUE,
    /* BACKGROUND_STYLE */ THEMES | DUE,
    /* AUTOMAP_DOCKED */ LAYOUT | DUE,
    /* AUTOMAP_DISPLAY */ PLACE | MAP_ITEMS | DUE,
    /* AUTOMAP_SIZE */ 0,  // the automap pane lays the window out when it takes a size
    /* INPUT_HEIGHT */ 0,
    /* CHANNEL_WINDOW */ LAYOUT | DUE,
    /* CHANNEL_WINDOW_HEIGHT */ 0,
    /* CHANNEL_DUPE */ DUE,
    /* COLOR_FLASH */ DUE,
    /* SYSTEM_AUDIO */ DUE,
    /* MAIN_FONT */ MAIN_FONT,
    /* BUTTON_FONT */ BUTTON_FONTS,
};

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
      effects |= setting_effects[s];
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
