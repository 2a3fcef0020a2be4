// What a published change of each setting does on a real main window,
// logged in: one row per setting with its setter, whether the status report
// becomes due and what the panes or the window show afterwards; after every
// row each check and radio item of the menu bar is marked by its setting. A
// character switch with every option, theme and font set otherwise brings
// the panes, the marks and the fonts in line with one change. The marks are
// right from the start, also for what a pane changed while it was made.
#include <gtest/gtest.h>

#include <wx/menu.h>

#include <functional>
#include <string>

#include "ansi_display_colors.h"
#include "automap_window.h"
#include "bitmap_font.h"
#include "channel_window.h"
#include "color_theme.h"
#include "config_test_support.h"
#include "debug_level_guard.h"
#include "direction_buttons.h"
#include "fkey_buttons.h"
#include "group_display.h"
#include "hint_buttons.h"
#include "main_display.h"
#include "menu_bar.h"
#include "menu_ids.h"
#include "mw_test_support.h"
#include "pane_layout.h"
#include "sound_mixer.h"
#include "status_bar.h"
#include "status_display.h"
#include "textctrl.h"
#include "textctrl_selection.h"

namespace {

config_test::config_home &home()
{
  static config_test::config_home h;
  return h;
}

struct MainWindowSettings : ::testing::Test {
  debug_level_guard level{0};
  tesk_mw *mw = nullptr;
  OvConfig *config = OvConfig::instance();

  void SetUp() override
  {
    home();
    if (!button_font)
      button_font = new tesk_bitmap_font(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    mw = mw_test::make_shown_window();
    mw->context().wings.stream.process_tagged_data("login", "Walda\n", 6);
  }
  void TearDown() override { mw_test::destroy_window(mw); }

  // Every check and radio item shows its row's setting.
  void expect_marks_follow(const std::string &what)
  {
    wxMenuBar *bar = mw->GetMenuBar();
    for (const tesk_menu_row *r = tesk_menu_rows; r->kind >= 0; r++) {
      if (!r->get)
        continue;
      wxMenuItem *item = bar->FindItem(r->id);
      if (r->kind == TESK_ITEM_RADIO && !tesk_menu_row_marked(*r))
        continue;  // another item of the group carries the mark
      EXPECT_EQ(item->IsChecked(), tesk_menu_row_marked(*r) != 0) << what << ": item " << r->id;
    }
  }
  tesk_panes &panes() { return mw->context().panes; }
};

// Sound is on when the window is made; without an audio device the sound
// pane turns it off for the run while the window is being made, before the
// window listens to the store.
TEST_F(MainWindowSettings, MarksFollowTheSettingsFromTheStart)
{
  mw_test::destroy_window(mw);
  config->system_audio_enable = 1;
  mw = mw_test::make_shown_window();
  if (tesk_audio_is_enabled())
    GTEST_SKIP() << "this machine has an audio device";
  EXPECT_EQ(config->get_system_audio(), 0);
  expect_marks_follow("at start");
}

bool shown(wxWindow *w) { return w && w->IsShown(); }
bool shown(const tesk_layout_group *g) { return g && g->visible; }

TEST_F(MainWindowSettings, EverySettingReachesTheWindow)
{
  using set_fn = std::function<void(OvConfig *)>;
  using look_fn = std::function<bool(tesk_mw *)>;
  struct row {
    int setting;
    set_fn set;
    bool due;
    look_fn look;  // null: nothing beside the marks shows it
  };
  auto &p = panes();
  auto layout = [](tesk_mw *m) {
    tesk_pane_layout out = {};
    m->compute_layout(&out);
    return out;
  };
  auto at_layout = [layout](tesk_mw *m) {
    wxWindow *main = mw_test::main_display(m);
    tesk_pane_place place = layout(m).main_display;
    return main->GetPosition() == wxPoint(place.x, place.y) && main->GetSize() == wxSize(place.width, place.height);
  };
  const row rows[] = {
      {TESK_SETTING_KEYPAD_WALKING, [](OvConfig *c) { c->set_keypad_walking(0); }, false, nullptr},
      {TESK_SETTING_URL_HOTLINKING, [](OvConfig *c) { c->set_url_hotlinking(0); }, false, nullptr},
      {TESK_SETTING_COMPACT_MODE, [](OvConfig *c) { c->set_compact_mode(1); }, false,
       [](tesk_mw *) { return tesk_textctrl_compact_mode == 1; }},
      {TESK_SETTING_CMD_PUSHTHROUGH, [](OvConfig *c) { c->set_cmd_pushthrough(1); }, false, nullptr},
      {TESK_SETTING_LOCAL_ECHO, [](OvConfig *c) { c->set_local_echo(0); }, false, nullptr},
      {TESK_SETTING_CMD_SEPARATOR, [](OvConfig *c) { c->set_cmd_separator(0); }, true, nullptr},
      {TESK_SETTING_BUTTON_TOOLTIPS, [](OvConfig *c) { c->set_button_tooltips(1); }, false, nullptr},
      {TESK_SETTING_DIRECTION_BUTTONS, [](OvConfig *c) { c->set_direction_button_enable(1); }, true,
       [&p](tesk_mw *) { return shown(p.direction.pad()); }},
      {TESK_SETTING_HINT_BUTTONS, [](OvConfig *c) { c->set_hint_button_enable(0); }, true,
       [&p](tesk_mw *) { return !shown(p.hints.hints()); }},
      {TESK_SETTING_FKEY_BUTTONS, [](OvConfig *c) { c->set_fkey_button_display(0); }, true,
       [&p](tesk_mw *) { return !shown(p.fkeys.fkeys()); }},
      {TESK_SETTING_STATUS_BAR, [](OvConfig *c) { c->set_status_bar(0); }, true,
       [&p](tesk_mw *) { return !shown(p.status.bar()); }},
      {TESK_SETTING_SKY_BAR, [](OvConfig *c) { c->set_sky_bar(0); }, true,
       [&p](tesk_mw *) { return !shown(p.status.bar()->sky); }},
      {TESK_SETTING_EXP_BAR, [](OvConfig *c) { c->set_exp_display(0); }, true,
       [&p](tesk_mw *) { return shown(p.status.vitals()); }},
      {TESK_SETTING_HP_BAR, [](OvConfig *c) { c->set_hpbar_enable(0); }, true,
       [&p](tesk_mw *) { return shown(p.status.vitals()); }},
      {TESK_SETTING_ENEMY_HP_BAR, [](OvConfig *c) { c->set_enemy_hpbar_enable(0); }, true,
       [&p](tesk_mw *) { return !shown(p.status.vitals()); }},
      {TESK_SETTING_POPUP_BUTTONS, [](OvConfig *c) { c->set_popup_display(0); }, true,
       [layout](tesk_mw *m) { return !layout(m).popup_buttons.placed; }},
      {TESK_SETTING_MAIN_SCROLLBAR, [](OvConfig *c) { c->set_mw_scrollbar_enable(0); }, false,
       [](tesk_mw *m) { return !shown(mw_test::main_display(m)->scrollbar); }},
      {TESK_SETTING_LOCKING_SCROLLBACK, [](OvConfig *c) { c->set_locking_scrollback(1); }, false, nullptr},
      {TESK_SETTING_GROUP_DISPLAY, [](OvConfig *c) { c->set_group_status_display(0); }, true,
       [&p](tesk_mw *) { return !shown(p.group.display()); }},
      {TESK_SETTING_GROUP_INVERTED_BARS, [](OvConfig *c) { c->set_group_status_inverted_bars(0); }, false, nullptr},
      {TESK_SETTING_LAYOUT, [](OvConfig *c) { c->set_current_layout(0); }, true, at_layout},
      {TESK_SETTING_BUTTON_THEME, [](OvConfig *c) { c->set_current_theme(40); }, true,
       [](tesk_mw *) { return current_button_theme == find_button_theme(40); }},
      {TESK_SETTING_BACKGROUND_THEME, [](OvConfig *c) { c->set_current_background_theme(60); }, true,
       [](tesk_mw *) { return current_background_theme == find_background_theme(60); }},
      {TESK_SETTING_FONT_COLORS, [](OvConfig *c) { c->set_font_colors_setting(2); }, true,
       [](tesk_mw *) { return tesk_ansi_current_color_table() == &tesk_ansi_color_tables[2]; }},
      {TESK_SETTING_BACKGROUND_STYLE, [](OvConfig *c) { c->set_theme_bg_setting(1); }, true, nullptr},
      {TESK_SETTING_AUTOMAP_DOCKED, [](OvConfig *c) { c->set_automap_docked(0); }, true,
       [&p](tesk_mw *) { return shown((wxWindow *)p.automap.frame_window()); }},
      {TESK_SETTING_AUTOMAP_DISPLAY, [](OvConfig *c) { c->set_automap_display(0); }, true,
       [&p](tesk_mw *m) {
         return !shown((wxWindow *)p.automap.window()) && !shown((wxWindow *)p.automap.frame_window()) &&
                !m->GetMenuBar()->IsEnabled(MENU_BIG_MAP);
       }},
      {TESK_SETTING_AUTOMAP_SIZE, [](OvConfig *c) { c->set_automap_size(13); }, false, nullptr},
      {TESK_SETTING_INPUT_HEIGHT, [](OvConfig *c) { c->set_input_height(60); }, false, nullptr},
      {TESK_SETTING_CHANNEL_WINDOW, [](OvConfig *c) { c->set_channel_window_enable(1); }, true,
       [&p](tesk_mw *) { return p.channels.window()->visible != 0; }},
      {TESK_SETTING_CHANNEL_WINDOW_HEIGHT, [](OvConfig *c) { c->set_channel_window_height(30); }, false, nullptr},
      {TESK_SETTING_CHANNEL_DUPE, [](OvConfig *c) { c->set_channel_window_dupe(0); }, true, nullptr},
      {TESK_SETTING_COLOR_FLASH, [](OvConfig *c) { c->set_colorflash_enable(0); }, true,
       [](tesk_mw *) { return tesk_textctrl_color_flashes_allowed == 0; }},
      {TESK_SETTING_SYSTEM_AUDIO, [](OvConfig *c) { c->SetSystemAudio(0); }, true, nullptr},
  };
  // On, as if a device had started it (the window found none), and marked so.
  config->system_audio_enable = 1;
  mw->context().wings.menus.mark();
  tesk_settings_change covered;
  for (const row &r : rows) {
    std::string what = "setting " + std::to_string(r.setting);
    covered.add(r.setting);
    mw->status_dirty = 0;
    r.set(config);
    EXPECT_EQ(mw->status_dirty != 0, r.due) << what;
    if (r.look) {
      EXPECT_TRUE(r.look(mw)) << what;
    }
    expect_marks_follow(what);
  }
  // The automap's size reaches the panel once it is shown again.
  config->set_automap_display(1);
  EXPECT_EQ(p.automap.window()->view->map.cell_size(), 13);
  // Every setting of a character has its row; the fonts change with a switch (below).
  for (int s = 0; s < TESK_SETTING_COUNT; s++)
    EXPECT_EQ(covered.has(s), s != TESK_SETTING_MAIN_FONT && s != TESK_SETTING_BUTTON_FONT) << s;
}

// A switch to a character that sets everything otherwise: the panes, the
// marks, the themes, the colour table and the fonts follow it.
TEST_F(MainWindowSettings, SwitchBringsEveryPaneInLine)
{
  single_config other = *config->current();
  other.name = "Other";
  other.status_bar = !other.status_bar;
  other.sky_bar = !other.sky_bar;
  other.direction_button_enable = !other.direction_button_enable;
  other.hint_button_enable = !other.hint_button_enable;
  other.mw_scrollbar_enable = !other.mw_scrollbar_enable;
  other.channel_window_enable = !other.channel_window_enable;
  other.local_echo = !other.local_echo;
  other.current_layout = other.current_layout == 1 ? 2 : 1;
  other.current_theme = 80;
  other.font_colors_setting = 3;
  other.automap_size = 15;
  other.colorflash_enable = !other.colorflash_enable;
  other.font_size = tesk_main_font_size + 2;
  other.button_font_size = button_font->GetPointSize() + 1;
  config->add(other);
  mw->context().wings.stream.process_tagged_data("login", "Other\n", 6);
  ASSERT_EQ(config->current()->name, "Other");
  auto &p = panes();
  EXPECT_EQ(shown(p.status.bar()), other.status_bar != 0);
  EXPECT_EQ(shown(p.status.bar()->sky), other.status_bar && other.sky_bar);
  EXPECT_EQ(shown(p.direction.pad()), other.direction_button_enable != 0);
  EXPECT_EQ(shown(p.hints.hints()), other.hint_button_enable != 0);
  EXPECT_EQ(shown(mw_test::main_display(mw)->scrollbar), other.mw_scrollbar_enable != 0);
  EXPECT_EQ(p.channels.window()->visible != 0, other.channel_window_enable != 0);
  EXPECT_EQ(current_button_theme, find_button_theme(80));
  EXPECT_EQ(tesk_ansi_current_color_table(), &tesk_ansi_color_tables[3]);
  EXPECT_EQ(p.automap.window()->view->map.cell_size(), 15);
  EXPECT_EQ(tesk_textctrl_color_flashes_allowed, other.colorflash_enable);
  EXPECT_EQ(main_text_font->GetPointSize(), other.font_size);
  EXPECT_EQ(button_font->GetPointSize(), other.button_font_size);
  tesk_pane_layout out = {};
  ASSERT_TRUE(mw->compute_layout(&out));
  EXPECT_EQ(mw_test::main_display(mw)->GetPosition(), wxPoint(out.main_display.x, out.main_display.y));
  EXPECT_EQ(mw_test::main_display(mw)->GetSize(), wxSize(out.main_display.width, out.main_display.height));
  expect_marks_follow("after the switch");
}

}  // namespace
