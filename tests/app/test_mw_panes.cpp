// What fans out to the panes, on a real main window logged in: every display
// option set shows or hides its pane where the layout puts it, with no two
// panes overlapping; every theme reaches every button face and the panels'
// frames; Compact Font changes the line height; the paging keys move the
// main display; Escape and Control+Q reach a scroll-locked channel display.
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
#include "map_frame.h"
#include "menu_ids.h"
#include "mw_test_support.h"
#include "panes.h"
#include "pane_channels.h"
#include "pane_buttons.h"
#include "pane_group.h"
#include "pane_layout.h"
#include "pane_main_display.h"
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
    mw = mw_test::make_shown_window();
  }
  void TearDown() override
  {
    mw->context().panes.popups.close_all();
    mw_test::destroy_window(mw);
  }
  void tag(const char *name, const char *data) { mw->context().wings.stream.process_tagged_data(name, data, (int)strlen(data)); }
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
    int passed = mw->context().panes.input.window()->line_edit->keys.key_down(k);
    mw->context().panes.input.window()->line_edit->keys.key_up();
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
  add("status bar", mw->context().panes.status.bar());
  add("status display", mw->context().panes.status.vitals());
  add("input window", mw->context().panes.input.window());
  add("main display", mw_test::main_display(mw));
  add("group display", mw->context().panes.group.display());
  add("automap", (wxWindow *)mw->context().panes.automap.window());
  for (tesk_command_button *b : mw->context().panes.hints.hints()->buttons)
    add("hint button", b);
  for (tesk_command_button *b : mw->context().panes.direction.pad()->buttons)
    add("direction button", b);
  for (tesk_fkey_button *b : mw->context().panes.fkeys.fkeys()->buttons)
    add("function key", b);
  for (tesk_popup_button *b = mw->context().panes.popups.manager()->buttons; b; b = b->next)
    add("popup button", b);
  tesk_channel_window *cw = mw->context().panes.channels.window();
  if (cw->visible)
    panes.push_back({"channel window", wxRect(cw->x, cw->y, cw->width, cw->height)});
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

// What a row looks at: whether the pane shows, and where it stands.
struct pane_view {
  bool shown;
  wxRect rect;
};
pane_view view_of(wxWindow *w) { return {w->IsShown(), rect_of(w)}; }
pane_view view_of(const tesk_layout_group *g) { return {g->visible != 0, wxRect(g->x, g->y, g->width, g->height)}; }

// Each step sets one display option while logged in; the pane shows or
// hides by it and, shown, stands where the layout puts it. The steps run in
// order, each on the window the ones before it left.
TEST_F(MainWindowPanes, DisplayOptionsWhileLoggedIn)
{
  struct step {
    const char *name;
    int value;
    bool shown;
    void (*set)(tesk_mw *, OvConfig *, int);
    pane_view (*look)(tesk_mw *);
    tesk_pane_place tesk_pane_layout::*place;  // null: no place of its own
  };
  auto status_bar = [](tesk_mw *m) { return view_of(m->context().panes.status.bar()); };
  auto sky = [](tesk_mw *m) { return view_of(m->context().panes.status.bar()->sky); };
  auto vitals = [](tesk_mw *m) { return view_of(m->context().panes.status.vitals()); };
  auto scroll_bar = [](tesk_mw *m) { return view_of(mw_test::main_display(m)->scrollbar); };
  auto pad = [](tesk_mw *m) { return view_of(m->context().panes.direction.pad()); };
  auto hints = [](tesk_mw *m) { return view_of(m->context().panes.hints.hints()); };
  auto fkeys = [](tesk_mw *m) { return view_of(m->context().panes.fkeys.fkeys()); };
  auto popups = [](tesk_mw *m) { return view_of(m->context().panes.popups.manager()); };
  auto channels = [](tesk_mw *m) { return view_of(m->context().panes.channels.window()); };
  auto group = [](tesk_mw *m) { return view_of(m->context().panes.group.display()); };
  auto automap = [](tesk_mw *m) { return view_of((wxWindow *)m->context().panes.automap.window()); };
  auto map_frame = [](tesk_mw *m) { return pane_view{((wxWindow *)m->context().panes.automap.frame_window())->IsShown(), wxRect()}; };
  auto group_mode = [](tesk_mw *m, OvConfig *c, int v) {
    c->set_group_status_display(v);
    // A mode shows the display with the next "group" tag.
    const char members[] = "10 20 5 10 30 40 Walda\n10 20 5 10 30 40 -Rex";
    m->context().wings.stream.process_tagged_data("group", members, (int)sizeof members - 1);
  };
  auto docked = [](tesk_mw *m, OvConfig *c, int v) {
    if (c->get_automap_docked() != v)
      m->context().panes.automap.toggle_docked();
  };
  using P = tesk_pane_layout;
  const step steps[] = {
      {"status bar", 0, false, [](tesk_mw *, OvConfig *c, int v) { c->set_status_bar(v); }, status_bar, nullptr},
      {"status bar", 1, true, [](tesk_mw *, OvConfig *c, int v) { c->set_status_bar(v); }, status_bar, &P::status_bar},
      {"sky", 0, false, [](tesk_mw *, OvConfig *c, int v) { c->set_sky_bar(v); }, sky, nullptr},
      {"sky", 1, true, [](tesk_mw *, OvConfig *c, int v) { c->set_sky_bar(v); }, sky, nullptr},
      {"health bar", 0, false, [](tesk_mw *, OvConfig *c, int v) { c->set_hpbar_enable(v); }, vitals, nullptr},
      {"health bar", 1, true, [](tesk_mw *, OvConfig *c, int v) { c->set_hpbar_enable(v); }, vitals, &P::status_display},
      {"enemy bar", 1, true, [](tesk_mw *, OvConfig *c, int v) { c->set_enemy_hpbar_enable(v); }, vitals,
       &P::status_display},
      {"experience bar", 1, true, [](tesk_mw *, OvConfig *c, int v) { c->set_exp_display(v); }, vitals,
       &P::status_display},
      {"main scroll bar", 0, false, [](tesk_mw *, OvConfig *c, int v) { c->set_mw_scrollbar_enable(v); }, scroll_bar,
       nullptr},
      {"main scroll bar", 1, true, [](tesk_mw *, OvConfig *c, int v) { c->set_mw_scrollbar_enable(v); }, scroll_bar,
       nullptr},
      {"direction pad", 0, false, [](tesk_mw *, OvConfig *c, int v) { c->set_direction_button_enable(v); }, pad, nullptr},
      {"direction pad", 1, true, [](tesk_mw *, OvConfig *c, int v) { c->set_direction_button_enable(v); }, pad,
       &P::direction_buttons},
      {"hint buttons", 0, false, [](tesk_mw *, OvConfig *c, int v) { c->set_hint_button_enable(v); }, hints, nullptr},
      {"hint buttons", 1, true, [](tesk_mw *, OvConfig *c, int v) { c->set_hint_button_enable(v); }, hints,
       &P::hint_buttons},
      {"function keys", 0, false, [](tesk_mw *, OvConfig *c, int v) { c->set_fkey_button_display(v); }, fkeys, nullptr},
      {"function keys", 1, true, [](tesk_mw *, OvConfig *c, int v) { c->set_fkey_button_display(v); }, fkeys,
       &P::fkey_buttons},
      {"popup buttons", 0, false, [](tesk_mw *, OvConfig *c, int v) { c->set_popup_display(v); }, popups, nullptr},
      {"popup buttons", 1, true, [](tesk_mw *, OvConfig *c, int v) { c->set_popup_display(v); }, popups,
       &P::popup_buttons},
      {"channel window", 0, false, [](tesk_mw *, OvConfig *c, int v) { c->set_channel_window_enable(v); }, channels,
       nullptr},
      {"channel window", 1, true, [](tesk_mw *, OvConfig *c, int v) { c->set_channel_window_enable(v); }, channels,
       &P::channel_window},
      {"layout 1", 1, true, [](tesk_mw *, OvConfig *c, int v) { c->set_current_layout(v); }, pad, &P::direction_buttons},
      {"group display off", 0, false, group_mode, group, nullptr},
      {"group display vertical", 1, true, group_mode, group, &P::group_display},
      {"group display horizontal", 2, true, group_mode, group, &P::group_display},
      {"automap docked", 1, true, [](tesk_mw *m, OvConfig *, int v) { m->context().panes.automap.set_display(v); }, automap, &P::automap},
      {"automap floating", 0, true, docked, map_frame, nullptr},
      {"automap docked again", 1, true, docked, automap, &P::automap},
      {"automap off", 0, false, [](tesk_mw *m, OvConfig *, int v) { m->context().panes.automap.set_display(v); }, automap, nullptr},
      {"layout 2", 2, true, [](tesk_mw *, OvConfig *c, int v) { c->set_current_layout(v); }, group, &P::group_display},
      {"layout 0", 0, true, [](tesk_mw *, OvConfig *c, int v) { c->set_current_layout(v); }, pad, &P::direction_buttons},
  };
  log_in();
  tag("window_create", "bag\nYour bag\n40 10\nlook bag\n");
  tag("chdiv", "gossip");
  tag("chudiv", "");
  config->set_exp_display(0);
  config->set_enemy_hpbar_enable(0);
  for (const step &st : steps) {
    std::string what = std::string(st.name) + " " + std::to_string(st.value);
    st.set(mw, config, st.value);
    pane_view v = st.look(mw);
    EXPECT_EQ(v.shown, st.shown) << what;
    if (st.place) {
      tesk_pane_place p = layout().*st.place;
      EXPECT_TRUE(p.placed) << what;
      EXPECT_EQ(v.rect, rect_of(p)) << what;
    }
    EXPECT_EQ(rect_of(mw_test::main_display(mw)), rect_of(layout().main_display)) << what;
    EXPECT_EQ(rect_of(mw->context().panes.input.window()), rect_of(layout().input_window)) << what;
    expect_no_overlaps(mw, what);
  }
}

// Before a login the options change the settings and the layout only: the
// status panes stay hidden until the login shows them.
TEST_F(MainWindowPanes, StatusOptionsBeforeLoginLeaveThePanesHidden)
{
  status_pane *status = &mw->context().panes.status;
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
  EXPECT_FALSE(mw->context().panes.status.vitals()->IsShown());
  // Logging in again with the bars off in the character's settings.
  log_in();
  EXPECT_FALSE(mw->context().panes.status.vitals()->IsShown());
  void (*const bars[])(OvConfig *, int) = {
      [](OvConfig *c, int v) { c->set_hpbar_enable(v); },
      [](OvConfig *c, int v) { c->set_exp_display(v); },
      [](OvConfig *c, int v) { c->set_enemy_hpbar_enable(v); },
  };
  for (auto set : bars) {
    set(config, 1);
    ASSERT_TRUE(mw->context().panes.status.vitals()->IsShown());
    EXPECT_EQ(mw->context().panes.status.vitals()->GetSize().GetHeight(), 21);
    EXPECT_EQ(rect_of(mw->context().panes.status.vitals()), rect_of(layout().status_display));
    EXPECT_EQ(mw_test::main_display(mw)->GetPosition().y + mw_test::main_display(mw)->GetSize().GetHeight(),
              mw->context().panes.status.vitals()->GetPosition().y);
    set(config, 0);
    EXPECT_FALSE(mw->context().panes.status.vitals()->IsShown());
  }
}

TEST_F(MainWindowPanes, GroupDisplayOffHidesIt)
{
  config->set_current_layout(1);
  config->set_group_status_display(1);
  log_in();
  tag("group", "1\nWalda 100 100 100 100 100 100 .\n");
  mw->context().panes.group.display()->Show();
  config->set_group_status_display(0);
  EXPECT_FALSE(mw->context().panes.group.display()->IsShown());
  expect_no_overlaps(mw, "group off");
  config->set_current_layout(0);
}

// Group Display turned off and on again shows the group it last had at once,
// without waiting for the next "group" tag: in every layout, and whichever
// way it comes back on (either menu item, Use Default Preferences, the login
// of a character who has it on). An empty group stays hidden.
TEST_F(MainWindowPanes, GroupDisplayTurnedOnAgainShowsItsGroupAtOnce)
{
  struct way {
    const char *name;
    void (*turn_on)(tesk_mw *, OvConfig *);
  };
  static auto menu = [](tesk_mw *m, int id) {
    wxCommandEvent click(wxEVT_MENU, id);
    m->GetEventHandler()->ProcessEvent(click);
  };
  const way ways[] = {
      {"Vertical from the menu", [](tesk_mw *m, OvConfig *) { menu(m, MENU_GROUP_VERTICAL); }},
      {"Horizontal from the menu", [](tesk_mw *m, OvConfig *) { menu(m, MENU_GROUP_HORIZONTAL); }},
      {"Use Default Preferences", [](tesk_mw *m, OvConfig *) { menu(m, MENU_DEFAULT_PREFERENCES); }},
      {"the login of a character who has it on",
       [](tesk_mw *m, OvConfig *c) {
         single_config other;
         OvConfig::copy_char_config(&other, c->current());
         OvConfig::set_name(&other, "Hild");
         other.group_status_display = 2;
         c->add(other);
         m->context().wings.stream.process_tagged_data("login", "Hild\n", 5);
       }},
  };
  tesk_group_display *group = mw->context().panes.group.display();
  const char members[] = "10 20 5 10 30 40 Walda\n10 20 5 10 30 40 -Rex";
  for (int layout_number : {0, 1, 2}) {
    for (const way &w : ways) {
      std::string what = std::string(w.name) + ", layout " + std::to_string(layout_number);
      log_in();
      config->set_current_layout(layout_number);
      config->set_group_status_display(1);
      tag("group", members);
      ASSERT_TRUE(group->IsShownOnScreen()) << what;
      menu(mw, MENU_GROUP_OFF);
      EXPECT_FALSE(group->IsShown()) << what;
      w.turn_on(mw, config);
      EXPECT_NE(config->get_group_status_display(), 0) << what;
      EXPECT_TRUE(group->IsShownOnScreen()) << what;
      EXPECT_EQ(group->rows.count(), 2) << what;
      EXPECT_EQ(group->GetSize().y, group->get_height()) << what;
      if (config->get_current_layout() != 0)
        EXPECT_EQ(rect_of(group), rect_of(layout().group_display)) << what;
      else
        EXPECT_EQ(group->GetParent(), mw_test::main_display(mw)->text_window) << what;
      expect_no_overlaps(mw, what);
    }
  }
  log_in();
  tag("group", "");
  menu(mw, MENU_GROUP_OFF);
  menu(mw, MENU_GROUP_VERTICAL);
  EXPECT_EQ(group->rows.count(), 0);
  EXPECT_FALSE(group->IsShown()) << "no members";
  config->set_current_layout(0);
}

TEST_F(MainWindowPanes, CompactFontTakesAPixelOffTheLineHeight)
{
  config->set_compact_mode(0);
  int normal = mw_test::main_display(mw)->text_window->store.line_height();
  ASSERT_GT(normal, 1);
  config->set_compact_mode(1);
  EXPECT_EQ(mw_test::main_display(mw)->text_window->store.line_height(), normal - 1);
  EXPECT_EQ(mw->context().panes.input.window() != nullptr, true);
  config->set_compact_mode(0);
  EXPECT_EQ(mw_test::main_display(mw)->text_window->store.line_height(), normal);
}

// A login switches to the character's record, whose Compact Font the line
// height follows, both ways.
TEST_F(MainWindowPanes, CharacterSwitchAppliesItsCompactFont)
{
  config->set_compact_mode(0);
  int normal = mw_test::main_display(mw)->text_window->store.line_height();
  ASSERT_GT(normal, 1);
  tag("login", "Compacta\n");
  config->set_compact_mode(1);
  tag("login", "Roomya\n");  // a new record starts as a copy of the current one
  config->set_compact_mode(0);
  ASSERT_EQ(mw_test::main_display(mw)->text_window->store.line_height(), normal);
  const struct {
    const char *who;
    int compact;
  } switches[] = {{"Compacta", 1}, {"Roomya", 0}, {"Compacta", 1}};
  for (const auto &s : switches) {
    tag("login", (std::string(s.who) + "\n").c_str());
    EXPECT_EQ(config->get_compact_mode(), s.compact) << s.who;
    EXPECT_EQ(mw_test::main_display(mw)->text_window->store.line_height(), normal - s.compact) << s.who;
  }
  config->set_compact_mode(0);
}

// A pixel inside the bevel of a button's shown face.
tesk_color face_pixel(const tesk_bitmap &face)
{
  if (!face.IsOk())
    return tesk_color(-1, -1, -1);
  int x = face.GetWidth() > 3 ? 3 : face.GetWidth() - 1, y = face.GetHeight() > 3 ? 3 : face.GetHeight() - 1;
  const uint8_t *p = face.GetData() + y * face.GetStride() + x * 4;
  return tesk_color(p[0], p[1], p[2]);
}

template <class Button>
tesk_color shown_face_pixel(Button *b)
{
  return face_pixel(b->faces.pick(b->look.state, 0));
}

// Every pixel of a face (none when it has no pixels).
std::vector<uint8_t> face_pixels(const tesk_bitmap &face)
{
  if (!face.IsOk())
    return {};
  return std::vector<uint8_t>(face.GetData(), face.GetData() + (size_t)face.GetStride() * (size_t)face.GetHeight());
}

// The button's face as the switch left it, against the same face painted
// afresh in the theme now in force, pixel for pixel.
template <class Button>
void expect_face_in_theme(Button *b, const char *what)
{
  std::vector<uint8_t> got = face_pixels(b->faces.pick(b->look.state, 0));
  b->render_faces();
  std::vector<uint8_t> want = face_pixels(b->faces.pick(b->look.state, 0));
  EXPECT_FALSE(want.empty()) << what;
  EXPECT_TRUE(got == want) << what << " in theme " << OvConfig::instance()->get_current_theme();
}

TEST_F(MainWindowPanes, ThemeReachesEveryPaneFace)
{
  log_in();
  config->set_popup_display(1);
  config->set_channel_window_enable(1);
  tag("window_create", "bag\nYour bag\n40 10\nlook bag\n");
  tag("chdiv", "gossip");
  tag("chudiv", "");
  ASSERT_NE(mw->context().panes.popups.manager()->buttons, nullptr);
  ASSERT_NE(mw->context().panes.channels.window()->channels, nullptr);
  // The group display in the left column, drawn with the panel frame's colour.
  config->set_current_layout(1);
  config->set_group_status_display(1);
  tag("group", "10 20 5 10 30 40 Walda");
  tesk_group_display *group = mw->context().panes.group.display();
  ASSERT_TRUE(group->IsShown());
  const int themes[] = {40, 2, 90, 50, 60, 70, 1, 80, 0};
  config->set_current_theme(0);
  tesk_color last = shown_face_pixel(mw->context().panes.hints.hints()->buttons[0]);
  for (int theme : themes) {
    config->set_current_theme(theme);
    ASSERT_EQ(current_button_theme, find_button_theme(theme));
    expect_face_in_theme(mw->context().panes.hints.hints()->buttons[0], "hint button");
    expect_face_in_theme(mw->context().panes.direction.pad()->buttons[0], "direction button");
    expect_face_in_theme(mw->context().panes.fkeys.fkeys()->buttons[0], "function key");
    expect_face_in_theme(mw->context().panes.popups.manager()->buttons, "popup button");
    tesk_channel_window *cw = mw->context().panes.channels.window();
    for (tesk_channel_node *n = cw->channels; n; n = n->next) {
      expect_face_in_theme(n->tab, "channel tab");
      expect_face_in_theme(n->tab->box, "channel tab's toggle box");
    }
    expect_face_in_theme(cw->page_toggle, "page toggle");
    expect_face_in_theme(cw->blank_tab, "blank channel tab");
    group->render(group->backing);
    const uint8_t *edge = group->backing->GetData() + 4;  // (1, 0), on the frame
    const tesk_color &frame = current_button_theme->colors[TESK_THEME_PANEL_FRAME];
    EXPECT_TRUE(edge[0] == frame.r && edge[1] == frame.g && edge[2] == frame.b) << "group display in theme " << theme;
    // The themes differ where the test looks.
    tesk_color hint = shown_face_pixel(mw->context().panes.hints.hints()->buttons[0]);
    EXPECT_FALSE(hint.r == last.r && hint.g == last.g && hint.b == last.b) << theme;
    last = hint;
  }
  config->set_current_layout(0);
}

// A theme switch repaints the channel tabs' toggle boxes and the page toggle
// with the tabs, in the channel window where the layout puts it.
TEST_F(MainWindowPanes, ThemeReachesTheChannelTogglesInPlace)
{
  // The tabs take their height from the large button font, which this
  // test alone sets.
  static tesk_bitmap_font font(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  struct font_guard {
    tesk_bitmap_font *saved = large_button_font;
    ~font_guard() { large_button_font = saved; }
  } guard;
  large_button_font = &font;
  log_in();
  config->set_channel_window_enable(1);
  tag("chdiv", "gossip");
  tag("chudiv", "");
  tesk_channel_window *cw = mw->context().panes.channels.window();
  ASSERT_TRUE(cw->visible);
  tesk_toggle_box *box = cw->find_channel("gossip")->tab->box;
  ASSERT_GT(box->GetClientSize().x, 3);
  ASSERT_GT(cw->page_toggle->GetClientSize().x, 3);
  const int themes[] = {40, 2, 90, 0};
  for (int theme : themes) {
    config->set_current_theme(theme);
    for (tesk_channel_node *n = cw->channels; n; n = n->next)
      expect_face_in_theme(n->tab->box, "channel tab's toggle box");
    expect_face_in_theme(cw->page_toggle, "page toggle");
  }
}

// The main display is a pane the frame's walks reach: a theme switch lays it
// out again, where the layout puts it and following the newest text; a font
// step re-measures its lines.
TEST_F(MainWindowPanes, ThemeAndFontsReachTheMainDisplay)
{
  main_display_pane *main = &mw->context().panes.main;
  ASSERT_NE(main, nullptr);
  tesk_main_display *display = main->display();
  for (int i = 0; i < 200; i++)
    main->print("a line of game text\n");
  const int themes[] = {40, 0};
  for (int theme : themes) {
    main->page_up();
    ASSERT_FALSE(main->live()) << theme;
    config->set_current_theme(theme);
    EXPECT_TRUE(main->live()) << theme;
    EXPECT_EQ(rect_of(display), rect_of(layout().main_display)) << theme;
  }
  int before = display->text_window->store.line_height();
  mw->context().wings.fonts.bigger();
  EXPECT_GT(display->text_window->store.line_height(), before);
  mw->context().wings.fonts.smaller();
  EXPECT_EQ(display->text_window->store.line_height(), before);
}

// Every key of the input line that pages, locks or unlocks the main display
// does so on the real window: from the newest text (live) or from half a
// page back (paged up), where the display ends up and whether it follows the
// newest text again.
TEST_F(MainWindowPanes, PagingKeysMoveTheMainDisplay)
{
  main_display_pane &main = mw_test::main_pane(mw);
  tesk_main_display *display = main.display();
  for (int i = 0; i < 200; i++)
    main.print("a line of game text\n");
  enum { same, up, down };
  const struct {
    const char *what;
    int paged_up;       // starts half a page back
    int code, control;  // the key, or 0 for the wheel
    int wheel;          // the wheel's rotation
    int locking;        // the locking_scrollback option
    int follows;        // follows the newest text afterwards
    int moved;
  } cases[] = {
      {"PageUp", 0, WXK_PAGEUP, 0, 0, 0, 0, up},
      {"PageUp again", 1, WXK_PAGEUP, 0, 0, 0, 0, up},
      {"Control+Up", 0, WXK_UP, 1, 0, 0, 0, up},
      {"PageDown at the newest text", 0, WXK_PAGEDOWN, 0, 0, 0, 1, same},
      {"PageDown back to the newest text", 1, WXK_PAGEDOWN, 0, 0, 0, 1, down},
      {"Control+Down back to the newest text", 1, WXK_DOWN, 1, 0, 0, 1, down},
      {"Control+S", 0, 'S', 1, 0, 0, 0, same},
      {"Control+Z", 0, 'Z', 1, 0, 0, 0, same},
      {"Control+Q", 1, 'Q', 1, 0, 0, 1, down},
      {"Escape", 1, WXK_ESCAPE, 0, 0, 0, 1, down},
      {"Enter", 1, WXK_RETURN, 0, 0, 0, 1, down},
      {"typing", 1, 'A', 0, 0, 0, 1, down},
      {"typing with locking scrollback", 1, 'A', 0, 0, 1, 0, same},
      {"wheel away", 0, 0, 0, 120, 0, 0, up},
      {"wheel toward, paged up", 1, 0, 0, -120, 0, 0, down},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    config->set_locking_scrollback(c.locking);
    main.lock();
    main.unlock(); // at the newest text, where it counts from
    if (c.paged_up)
      main.page_up();
    ASSERT_EQ(main.live(), c.paged_up ? 0 : 1);
    int before = display->text_window->store.view_line();
    tesk_line_edit *edit = mw->context().panes.input.window()->line_edit;
    if (c.code) {
      key(c.code, c.control);
    } else {
      edit->keys.wheel_accumulator = 0;
      edit->keys.mouse_wheel(c.wheel, 120);
    }
    EXPECT_EQ(main.live(), c.follows);
    EXPECT_EQ(display->following, c.follows);
    int after = display->text_window->store.view_line();
    EXPECT_EQ(after < before ? up : after > before ? down : same, c.moved) << before << " to " << after;
    edit->set_text("");
  }
  config->set_locking_scrollback(0);
}

// Escape and Control+Q return a scroll-locked channel display to live once
// the main display is live; Escape then clears both selections.
TEST_F(MainWindowPanes, EscapeAndControlQReachTheChannelDisplay)
{
  config->set_channel_window_enable(1);
  log_in();
  tag("chdiv", "gossip");
  tag("chudiv", "");
  tesk_channel_window *cw = mw->context().panes.channels.window();
  ASSERT_NE(cw->current, nullptr);
  tesk_ansi_display *channel = cw->current->display;
  ASSERT_TRUE(mw_test::main_pane(mw).live());
  const struct {
    int code, control;
  } keys[] = {{WXK_ESCAPE, 0}, {'Q', 1}};
  for (const auto &k : keys) {
    channel->lock_scroll();
    ASSERT_FALSE(channel->following);
    key(k.code, k.control);
    EXPECT_TRUE(channel->following) << k.code;
  }
  channel->text_window->store.select(0, 0, 0, 0);
  mw_test::main_display(mw)->text_window->store.select(0, 0, 0, 0);
  key(WXK_ESCAPE);
  EXPECT_FALSE(channel->text_window->has_selection());
  EXPECT_FALSE(mw_test::main_display(mw)->text_window->has_selection());
}

}  // namespace

// A main window started with the scroll bar off in the character's settings
// shows none.
TEST(MainWindowStart, ScrollBarOffInTheSettings)
{
  home();
  OvConfig::instance()->setup_default_config(nullptr);
  OvConfig::instance()->current()->mw_scrollbar_enable = 0;
  tesk_mw *mw = new tesk_mw("Vandrel", wxDefaultPosition, wxSize(984, 728));
  mw->due.connect = 0;
  mw->Show();
  EXPECT_FALSE(mw_test::main_display(mw)->scrollbar->IsShown());
  OvConfig::instance()->current()->mw_scrollbar_enable = 1;
  mw_test::destroy_window(mw);
}
