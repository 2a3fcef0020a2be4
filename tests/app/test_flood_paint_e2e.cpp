// What a flood costs in drawing, counted on a real main window under Xvfb
// against testworld: with the channel window shown ("(all)" in front), a
// flood into four channels and one into two popups (one open, one closed)
// paint a shown display at most once per tick of the main window, whatever
// the number of packets, and a display that is not shown not at all. The
// tabs' faces are painted when their mark changes, not for every packet.
#include <gtest/gtest.h>

#include <map>

#include "ansi_display.h"
#include "channel_window.h"
#include "e2e_test_support.h"
#include "ov_config.h"
#include "pane_channels.h"
#include "panes.h"
#include "popup_windows.h"

class flood_paint_e2e_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(flood_paint_e2e_app);

namespace {

using namespace e2e;

const int channel_lines = 20000;
const int popup_lines = 3000;

std::string popup_flood(const char *name)
{
  std::string steps = std::string("tag append ") + name + "\n";
  for (int i = 0; i < popup_lines; i++)
    steps += std::string("line ") + name + " line " + std::to_string(i) + "\n";
  return steps;
}

std::string scenario()
{
  return "tag login Tester\n"
         "flood 8 channels 4\n"
         "tag window_create shown\\nShown\\n40 10\\nshowncmd\\n\n"
         "tag window_create closed\\nClosed\\n40 10\\nclosedcmd\\n\n"
         "line Ready.\n"
         "wait ovclwindow open shown\n"
         "wait go channels\n"
         "flood " + std::to_string(channel_lines) + " channels 4\n"
         "line Channel flood done.\n"
         "wait go popups\n" +
         popup_flood("shown") + popup_flood("closed") +
         // The open popup's text was shown before the append ends.
         "wait go on\n"
         "tag unappend\n"
         "line Popup flood done.\n";
}

bool shows(tesk_mw *mw, const char *text) { return shown_text(mw).find(text) != std::string::npos; }

// The paints of each display, the faces of each tab, from a moment on.
struct work_seen {
  std::map<const tesk_embedded_window *, unsigned long> paints;
  std::map<const tesk_channel_tab *, unsigned long> faces;

  static work_seen now(tesk_channel_window *cw, const std::vector<tesk_ansi_display *> &others)
  {
    work_seen w;
    for (tesk_channel_node *n = cw->channels; n; n = n->next) {
      w.paints[n->display] = n->display->text_window->paints;
      w.faces[n->tab] = n->tab->faces_painted;
    }
    w.paints[cw->blank_display] = cw->blank_display->text_window->paints;
    for (tesk_ansi_display *d : others)
      w.paints[d] = d->text_window->paints;
    return w;
  }
  unsigned long paints_since(const tesk_ansi_display *d) const { return d->text_window->paints - paints.at(d); }
  unsigned long faces_since(const tesk_channel_tab *t) const { return t->faces_painted - faces.at(t); }
};

}  // namespace

TEST(FloodPaintEndToEnd, ShownDisplaysPaintOncePerTickAndHiddenOnesNot)
{
  if (!on_private_x()) {
    run_on_private_x(300);
    return;
  }
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run -a)";
  world_run run;
  ASSERT_TRUE(run.start("flood_paint", scenario())) << run.world.seen;
  make_start_up_looks();
  OvConfig::instance()->setup_default_config(nullptr);
  OvConfig::instance()->set_channel_window_enable(1);

  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  tesk_mw *mw = show_main_window();
  long ticks = 0;
  ASSERT_TRUE(run_until(loop, mw, [&] { return shows(mw, "Ready."); }, 60, &ticks))
      << shown_text(mw) << "\nworld:\n" << run.world.seen;
  tesk_channel_window *cw = mw->context().panes.channels.window();
  tesk_popup_manager *popups = mw->context().panes.popups.manager();
  ASSERT_TRUE(cw && cw->all && popups);
  ASSERT_EQ(cw->current, cw->all) << "\"(all)\" is in front";
  tesk_popup_button *shown_button = popups->find("shown"), *closed_button = popups->find("closed");
  ASSERT_TRUE(shown_button && shown_button->target && closed_button && closed_button->target);
  left_click(shown_button);
  tesk_ansi_display *shown = shown_button->target->display, *closed = closed_button->target->display;
  tesk_main_display *main = mw_test::main_display(mw);
  // Everything shown has been painted once before the floods begin.
  ASSERT_TRUE(run_until(loop, mw, [&] {
    return run.saw("client: ovclwindow open shown\n") && shown->text_window->paints > 0 &&
           cw->all->display->text_window->paints > 0 && main->text_window->paints > 0;
  }, 30, &ticks)) << run.world.seen;
  run_until(loop, mw, [] { return false; }, 0.2, &ticks);

  // The channel flood, "(all)" in front.
  work_seen before = work_seen::now(cw, {shown, closed, main});
  long ticks_before = ticks;
  mw->send_line("go channels");
  ASSERT_TRUE(run_until(loop, mw, [&] { return shows(mw, "Channel flood done."); }, 120, &ticks))
      << run.world.seen;
  run_until(loop, mw, [] { return false; }, 0.2, &ticks);
  long flood_ticks = ticks - ticks_before;
  EXPECT_NE(mw_test::display_lines(cw->all->display).find("Tabbed display for all channels combined."),
            std::string::npos);
  std::vector<tesk_channel_node *> flood_channels;
  for (tesk_channel_node *n = cw->channels; n; n = n->next)
    if (n != cw->all)
      flood_channels.push_back(n);
  ASSERT_EQ(flood_channels.size(), 4u);
  EXPECT_GE(before.paints_since(cw->all->display), 1u);
  EXPECT_LE((long)before.paints_since(cw->all->display), flood_ticks + 1) << "the display in front";
  EXPECT_LE((long)before.paints_since(main), flood_ticks + 1) << "the main display, which has the lines too";
  for (tesk_channel_node *n : flood_channels) {
    EXPECT_FALSE(n->display->IsShown()) << n->name;
    EXPECT_EQ(before.paints_since(n->display), 0u) << n->name << " is not in front";
    EXPECT_EQ(n->tab->new_text, 1) << n->name;
    EXPECT_LE(before.faces_since(n->tab), 2u) << n->name << ": " << channel_lines / 4 << " packets";
  }
  EXPECT_EQ(before.paints_since(cw->blank_display), 0u);
  EXPECT_EQ(before.paints_since(closed), 0u);

  // The popup flood: the open popup shows its text while the append lasts,
  // the closed one draws nothing.
  before = work_seen::now(cw, {shown, closed, main});
  ticks_before = ticks;
  mw->send_line("go popups");
  std::string last = "shown line " + std::to_string(popup_lines - 1);
  ASSERT_TRUE(run_until(loop, mw, [&] {
    return closed->text_window->store.line_count() >= popup_lines &&
           shown->text_window->store.line_count() >= popup_lines && before.paints_since(shown) > 0;
  }, 60, &ticks)) << "the open popup is painted while the append lasts\n" << run.world.seen;
  run_until(loop, mw, [] { return false; }, 0.2, &ticks);
  long popup_ticks = ticks - ticks_before;
  EXPECT_NE(mw_test::display_lines(shown).find(last), std::string::npos);
  EXPECT_LE((long)before.paints_since(shown), popup_ticks + 1);
  EXPECT_EQ(before.paints_since(closed), 0u);
  for (tesk_channel_node *n : flood_channels)
    EXPECT_EQ(before.paints_since(n->display), 0u) << n->name;

  mw->send_line("go on");
  ASSERT_TRUE(run_until(loop, mw, [&] { return shows(mw, "Popup flood done."); }, 30, &ticks))
      << run.world.seen;
  EXPECT_EQ(before.paints_since(closed), 0u);
  mw->context().panes.popups.close_all();
  mw_test::destroy_window(mw);
}
