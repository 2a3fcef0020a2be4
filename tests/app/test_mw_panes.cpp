// What fans out to the panes, on a real main window logged in: every display
// option toggled shows or hides its pane where the layout puts it, with no
// two panes overlapping; a theme switch repaints every button face; Escape
// and Control+Q reach a scroll-locked channel display.
#include <gtest/gtest.h>

#include <wx/app.h>

#include <string>
#include <vector>

#include "ansi_display.h"
#include "bitmap_font.h"
#include "channel_window.h"
#include "color_theme.h"
#include "config_test_support.h"
#include "debug_level_guard.h"
#include "direction_buttons.h"
#include "fkey_buttons.h"
#include "group_display.h"
#include "hint_buttons.h"
#include "input_window.h"
#include "line_edit.h"
#include "main_display.h"
#include "mw_test_support.h"
#include "pane_group.h"
#include "pane_buttons.h"
#include "pane_status.h"
#include "pane_layout.h"
#include "pane_buttons.h"
#include "pane_status.h"
#include "popup_windows.h"
#include "status_bar.h"
#include "status_display.h"
#include "textctrl.h"

namespace {

// One configuration directory for the whole program: it is set up once.
config_test::config_home &home()
{
  static config_test::config_home h;
  return h;
}

struct MainWindowPanes : ::testing::Test {
  debug_level_guard level{0};
  tesk_mw *mw = nullptr;
  OvConfig *config = OvConfig::instance();

  void SetUp() override
  {
    home();
    create_color_themes();
    if (!main_text_font)
      main_text_font = new tesk_bitmap_font(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    mw = mw_test::make_window(true);
    mw->Show();
  }
  void TearDown() override
  {
    mw->close_all_popups();
    mw_test::destroy_window(mw);
  }
  void tag(const char *name, const char *data) { mw->process_tagged_data(name, data, (int)strlen(data)); }
  void log_in() { tag("login", "Walda\n"); }
  tesk_pane_layout layout()
  {
    tesk_pane_layout out = {};
    EXPECT_TRUE(mw->compute_layout(&out));
    return out;
  }
  int key(int code, int control = 0)
  {
    tesk_key_event k = {code, control, 0, 0, 0};
    int passed = mw->input_window->line_edit->keys.key_down(k);
    mw->input_window->line_edit->keys.key_up();
    return passed;
  }
};

wxRect rect_of(const tesk_pane_place &p) { return wxRect(p.x, p.y, p.width, p.height); }
wxRect rect_of(wxWindow *w) { return wxRect(w->GetPosition(), w->GetSize()); }

// The frame's own panes that are shown, by name, with their rectangles.
std::vector<std::pair<std::string, wxRect>> shown_panes(tesk_mw *mw)
{
  std::vector<std::pair<std::string, wxRect>> panes;
  auto add = [&](const char *name, wxWindow *w) {
    if (w && w->IsShown() && w->GetParent() == mw)
      panes.push_back({name, rect_of(w)});
  };
  add("status bar", mw->pane<status_pane>()->bar());
  add("status display", mw->pane<status_pane>()->vitals());
  add("input window", mw->input_window);
  add("main display", mw->main_display);
  add("group display", mw->pane<group_pane>()->display());
  add("automap", (wxWindow *)mw->automap);
  for (tesk_command_button *b : mw->pane<hint_pane>()->hints()->buttons)
    add("hint button", b);
  for (tesk_command_button *b : mw->pane<direction_pad_pane>()->pad()->buttons)
    add("direction button", b);
  return panes;
}

void expect_no_overlaps(tesk_mw *mw, const std::string &what)
{
  auto panes = shown_panes(mw);
  for (size_t i = 0; i < panes.size(); i++)
    for (size_t j = i + 1; j < panes.size(); j++)
      EXPECT_FALSE(panes[i].second.Intersects(panes[j].second))
          << what << ": " << panes[i].first << " overlaps " << panes[j].first;
}

// Each row switches one option off and on again while logged in; the pane
// follows, and where it is shown it stands where the layout puts it.
TEST_F(MainWindowPanes, DisplayOptionsWhileLoggedIn)
{
  struct row {
    const char *name;
    void (OvConfig::*set)(int);
    wxWindow *(*pane)(tesk_mw *);
    tesk_pane_place tesk_pane_layout::*place;  // null: no place of its own
  } rows[] = {
      {"status bar", &OvConfig::set_status_bar, [](tesk_mw *m) -> wxWindow * { return m->pane<status_pane>()->bar(); },
       &tesk_pane_layout::status_bar},
      {"sky", &OvConfig::set_sky_bar, [](tesk_mw *m) -> wxWindow * { return m->pane<status_pane>()->bar()->sky; }, nullptr},
      {"hp bar", &OvConfig::set_hpbar_enable, [](tesk_mw *m) -> wxWindow * { return m->pane<status_pane>()->vitals(); },
       &tesk_pane_layout::status_display},
      {"main scroll bar", &OvConfig::set_mw_scrollbar_enable,
       [](tesk_mw *m) -> wxWindow * { return m->main_display->scrollbar; }, nullptr},
  };
  log_in();
  // Only the health bar among the vital bars, so that its row alone decides.
  config->set_exp_display(0);
  config->set_enemy_hpbar_enable(0);
  for (const row &r : rows) {
    (config->*r.set)(0);
    EXPECT_FALSE(r.pane(mw)->IsShown()) << r.name << " off";
    expect_no_overlaps(mw, std::string(r.name) + " off");
    (config->*r.set)(1);
    EXPECT_TRUE(r.pane(mw)->IsShown()) << r.name << " on";
    if (r.place) {
      tesk_pane_place p = layout().*r.place;
      EXPECT_TRUE(p.placed) << r.name;
      EXPECT_EQ(rect_of(r.pane(mw)), rect_of(p)) << r.name;
    }
    EXPECT_EQ(rect_of(mw->main_display), rect_of(layout().main_display)) << r.name;
    expect_no_overlaps(mw, std::string(r.name) + " on");
  }
}

// Before a login the options change the settings and the layout only: the
// status panes stay hidden until the login shows them.
TEST_F(MainWindowPanes, StatusOptionsBeforeLoginLeaveThePanesHidden)
{
  status_pane *status = mw->pane<status_pane>();
  ASSERT_NE(status, nullptr);
  config->set_status_bar(0);
  config->set_status_bar(1);
  config->set_hpbar_enable(0);
  config->set_hpbar_enable(1);
  EXPECT_FALSE(status->bar()->IsShown());
  EXPECT_FALSE(status->vitals()->IsShown());
  log_in();
  EXPECT_TRUE(status->bar()->IsShown());
  EXPECT_TRUE(status->vitals()->IsShown());
}

// With every vital bar off at login the panel is hidden; one bar brings it
// back, one line high, where the layout made room for it.
TEST_F(MainWindowPanes, VitalBarAfterAllWereOffAtLogin)
{
  log_in();
  config->set_hpbar_enable(0);
  config->set_exp_display(0);
  config->set_enemy_hpbar_enable(0);
  EXPECT_FALSE(mw->pane<status_pane>()->vitals()->IsShown());
  // Logging in again with the bars off in the character's settings.
  log_in();
  EXPECT_FALSE(mw->pane<status_pane>()->vitals()->IsShown());
  const struct {
    void (OvConfig::*set)(int);
  } bars[] = {{&OvConfig::set_hpbar_enable}, {&OvConfig::set_exp_display}, {&OvConfig::set_enemy_hpbar_enable}};
  for (const auto &bar : bars) {
    (config->*bar.set)(1);
    ASSERT_TRUE(mw->pane<status_pane>()->vitals()->IsShown());
    EXPECT_EQ(mw->pane<status_pane>()->vitals()->GetSize().GetHeight(), 21);
    EXPECT_EQ(rect_of(mw->pane<status_pane>()->vitals()), rect_of(layout().status_display));
    EXPECT_EQ(mw->main_display->GetPosition().y + mw->main_display->GetSize().GetHeight(),
              mw->pane<status_pane>()->vitals()->GetPosition().y);
    (config->*bar.set)(0);
    EXPECT_FALSE(mw->pane<status_pane>()->vitals()->IsShown());
  }
}

TEST_F(MainWindowPanes, GroupDisplayOffHidesIt)
{
  config->set_current_layout(1);
  config->set_group_status_display(1);
  log_in();
  tag("group", "1\nWalda 100 100 100 100 100 100 .\n");
  mw->pane<group_pane>()->display()->Show();
  config->set_group_status_display(0);
  EXPECT_FALSE(mw->pane<group_pane>()->display()->IsShown());
  expect_no_overlaps(mw, "group off");
  config->set_current_layout(0);
}

TEST_F(MainWindowPanes, CompactFontTakesAPixelOffTheLineHeight)
{
  config->set_compact_mode(0);
  int normal = mw->main_display->text_window->line_height;
  ASSERT_GT(normal, 1);
  config->set_compact_mode(1);
  EXPECT_EQ(mw->main_display->text_window->line_height, normal - 1);
  EXPECT_EQ(mw->input_window != nullptr, true);
  config->set_compact_mode(0);
  EXPECT_EQ(mw->main_display->text_window->line_height, normal);
}

// A pixel inside the bevel of a button's shown face.
tesk_color face_pixel(const tesk_bitmap &face)
{
  const uint8_t *p = face.GetData() + 3 * face.GetStride() + 3 * 4;
  return tesk_color(p[0], p[1], p[2]);
}

template <class Button>
tesk_color shown_face_pixel(Button *b)
{
  return face_pixel(b->faces.pick(b->look.state, 0));
}

// The button's face as the switch left it, against the same face painted
// afresh in the theme now in force.
template <class Button>
void expect_face_in_theme(Button *b, const char *what)
{
  tesk_color got = shown_face_pixel(b);
  b->render_faces();
  tesk_color want = shown_face_pixel(b);
  EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
      << what << " in theme " << OvConfig::instance()->get_current_theme();
}

TEST_F(MainWindowPanes, ThemeReachesEveryButtonFace)
{
  log_in();
  config->set_popup_display(1);
  config->set_channel_window_enable(1);
  tag("window_create", "bag\nYour bag\n40 10\nlook bag\n");
  tag("chdiv", "gossip");
  tag("chudiv", "");
  ASSERT_NE(mw->popup_manager->buttons, nullptr);
  ASSERT_NE(mw->channel_window->channels, nullptr);
  const int themes[] = {40, 2, 90, 50, 60, 70, 1, 80, 0};
  config->set_current_theme(0);
  tesk_color last = shown_face_pixel(mw->pane<hint_pane>()->hints()->buttons[0]);
  for (int theme : themes) {
    config->set_current_theme(theme);
    ASSERT_EQ(current_button_theme, find_button_theme(theme));
    expect_face_in_theme(mw->pane<hint_pane>()->hints()->buttons[0], "hint button");
    expect_face_in_theme(mw->pane<direction_pad_pane>()->pad()->buttons[0], "direction button");
    expect_face_in_theme(mw->pane<fkey_pane>()->fkeys()->buttons[0], "function key");
    expect_face_in_theme(mw->popup_manager->buttons, "popup button");
    for (tesk_channel_node *n = mw->channel_window->channels; n; n = n->next)
      expect_face_in_theme(n->tab, "channel tab");
    // The themes differ where the test looks.
    tesk_color hint = shown_face_pixel(mw->pane<hint_pane>()->hints()->buttons[0]);
    EXPECT_FALSE(hint.r == last.r && hint.g == last.g && hint.b == last.b) << theme;
    last = hint;
  }
}

// Escape and Control+Q return a scroll-locked channel display to live once
// the main display is live; Escape then clears both selections.
TEST_F(MainWindowPanes, EscapeAndControlQReachTheChannelDisplay)
{
  config->set_channel_window_enable(1);
  log_in();
  tag("chdiv", "gossip");
  tag("chudiv", "");
  tesk_channel_window *cw = mw->channel_window;
  ASSERT_NE(cw->current, nullptr);
  tesk_ansi_display *channel = cw->current->display;
  ASSERT_TRUE(mw->is_main_display_live());
  const struct {
    int code, control;
  } keys[] = {{WXK_ESCAPE, 0}, {'Q', 1}};
  for (const auto &k : keys) {
    channel->lock_scroll();
    ASSERT_FALSE(channel->following);
    key(k.code, k.control);
    EXPECT_TRUE(channel->following) << k.code;
  }
  channel->text_window->selection_active = 1;
  mw->main_display->text_window->selection_active = 1;
  key(WXK_ESCAPE);
  EXPECT_FALSE(channel->text_window->has_selection());
  EXPECT_FALSE(mw->main_display->text_window->has_selection());
}

}  // namespace

// A main window started with the scroll bar off in the character's settings
// shows none.
TEST(MainWindowStart, ScrollBarOffInTheSettings)
{
  home();
  tesk_mw_first_connect_done = 1;
  OvConfig::instance()->setup_default_config(nullptr);
  OvConfig::instance()->current()->mw_scrollbar_enable = 0;
  tesk_mw *mw = new tesk_mw("Vandrel", wxDefaultPosition, wxSize(984, 728));
  mw->Show();
  EXPECT_FALSE(mw->main_display->scrollbar->IsShown());
  OvConfig::instance()->current()->mw_scrollbar_enable = 1;
  mw_test::destroy_window(mw);
}
