// The channel window and a popup window end to end under Xvfb against
// testworld on 127.0.0.1. The scenario logs the player in, diverts lines to
// two channels and defines a popup; the channel window shows a tab per
// channel with its text, and a click on a tab selects it. A click on the
// popup's button tells the server and sends the popup's command; the server
// fills the popup through a divert, and its close box tells the server again.
// Both windows are saved as screenshots.
#include <gtest/gtest.h>

#include <wx/image.h>

#include "ansi_display.h"
#include "channel_window.h"
#include "e2e_test_support.h"
#include "ov_config.h"
#include "pane_channels.h"
#include "panes.h"
#include "popup_windows.h"

class channels_popups_e2e_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(channels_popups_e2e_app);

namespace {

using namespace e2e;

const char *scenario =
    "tag login Tester\n"
    "tag chdiv gossip\n"
    "line Ann gossips: the lamp is lit.\n"
    "tag chudiv\n"
    "tag chdiv auction\n"
    "line Bob auctions: a brass lamp.\n"
    "tag chudiv\n"
    "line Not on any channel.\n"
    "tag window_create inv\\nInventory\\n40 10\\ninventory\\n\n"
    "line Channels and popup sent.\n"
    "wait ovclwindow open inv\n"
    "wait inventory\n"
    "tag divert inv\n"
    "line You carry:\n"
    "line   a brass lamp\n"
    "line   a coil of rope\n"
    "tag undivert\n"
    "line Inventory filled.\n"
    "wait ovclwindow close inv\n"
    "line Popup closed.\n";

std::vector<std::string> channel_names(tesk_channel_window *cw)
{
  std::vector<std::string> names;
  for (tesk_channel_node *n = cw->channels; n; n = n->next)
    names.push_back(n->name);
  return names;
}

bool shows(tesk_mw *mw, const char *text) { return shown_text(mw).find(text) != std::string::npos; }

}  // namespace

TEST(ChannelsPopupsEndToEnd, ChannelTabsFillAndAPopupOpensFilledByTheServer)
{
  if (!on_private_x()) {
    run_on_private_x();
    return;
  }
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run -a)";
  world_run run;
  ASSERT_TRUE(run.start("channels", scenario)) << run.world.seen;
  make_start_up_looks();
  // A new character's record with the channel window turned on.
  OvConfig::instance()->setup_default_config(nullptr);
  OvConfig::instance()->set_channel_window_enable(1);

  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  tesk_mw *mw = new tesk_mw("Vandrel", wxPoint(0, 0), wxSize(984, 728));
  mw->Show();
  mw->layout_panes();
  ASSERT_TRUE(run_until(loop, mw, [&] { return shows(mw, "Channels and popup sent."); }, 60))
      << shown_text(mw) << "\nworld:\n" << run.world.seen;

  // Channels: "(all)" first, then the channels by name, each with its text;
  // with duplication on (the default) the main display has them too.
  tesk_channel_window *cw = mw->context().panes.channels.window();
  ASSERT_NE(cw, nullptr);
  EXPECT_TRUE(cw->visible) << "shown while logged in";
  EXPECT_EQ(channel_names(cw), (std::vector<std::string>{"(all)", "auction", "gossip"}));
  tesk_channel_node *gossip = cw->find_channel("gossip"), *auction = cw->find_channel("auction");
  ASSERT_NE(gossip, nullptr);
  ASSERT_NE(auction, nullptr);
  std::string all = mw_test::display_lines(cw->all->display);
  EXPECT_NE(all.find("Ann gossips: the lamp is lit."), std::string::npos) << all;
  EXPECT_NE(all.find("Bob auctions: a brass lamp."), std::string::npos) << all;
  EXPECT_EQ(all.find("Not on any channel."), std::string::npos) << all;
  std::string gossip_text = mw_test::display_lines(gossip->display);
  EXPECT_NE(gossip_text.find("Ann gossips"), std::string::npos) << gossip_text;
  EXPECT_EQ(gossip_text.find("Bob auctions"), std::string::npos) << gossip_text;
  EXPECT_TRUE(shows(mw, "Ann gossips: the lamp is lit.")) << shown_text(mw);
  EXPECT_TRUE(shows(mw, "Not on any channel.")) << shown_text(mw);
  // The selected tab is "(all)"; the others are marked for new text.
  EXPECT_EQ(cw->all, cw->current);
  EXPECT_EQ(1, gossip->tab->new_text);
  EXPECT_TRUE(gossip->tab->IsShown());
  EXPECT_FALSE(gossip->display->IsShown()) << "only the selected channel's text shows";
  wxRect strip(cw->x, cw->y, cw->width, cw->height);
  EXPECT_TRUE(save_picture(mw, strip, "channels_e2e_window.png"));

  // A click on a tab selects its channel and clears the mark.
  left_click(gossip->tab);
  run_until(loop, mw, [&] { return cw->current == gossip; }, 30);
  EXPECT_EQ(gossip, cw->current);
  EXPECT_EQ(0, gossip->tab->new_text);
  EXPECT_TRUE(gossip->display->IsShown());
  EXPECT_EQ(1, auction->tab->new_text);

  // The popup: hidden with its button until opened.
  ASSERT_NE(mw->context().panes.popups.manager(), nullptr);
  tesk_popup_button *button = mw->context().panes.popups.manager()->find("inv");
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->target, nullptr);
  tesk_popup_window *popup = button->target;
  EXPECT_FALSE(popup->IsShown());
  EXPECT_TRUE(button->IsShown());
  EXPECT_EQ("Inventory", popup->GetTitle());
  // Its button opens it, says so to the server and asks for the contents,
  // which the server diverts into it.
  left_click(button);
  ASSERT_TRUE(run_until(loop, mw, [&] { return shows(mw, "Inventory filled."); }, 30))
      << shown_text(mw) << "\nworld:\n" << run.world.seen;
  EXPECT_TRUE(run.saw("client: ovclwindow open inv\nclient: inventory\n")) << run.world.seen;
  EXPECT_TRUE(popup->IsShown());
  EXPECT_EQ(TESK_BUTTON_DOWN, button->look.state);
  std::string inside = mw_test::display_lines(popup->display);
  EXPECT_NE(inside.find("You carry:|  a brass lamp|  a coil of rope|"), std::string::npos) << inside;
  EXPECT_FALSE(shows(mw, "a coil of rope")) << "diverted text stays out of the main display";
  EXPECT_FALSE(shows(mw, ">inventory<")) << "the popup's command is sent without echo";
  EXPECT_TRUE(save_picture(popup, wxRect(wxPoint(0, 0), popup->GetClientSize()), "popups_e2e_window.png"));

  // The close box hides it, keeps it, and tells the server.
  popup->Close();
  ASSERT_TRUE(run_until(loop, mw, [&] { return shows(mw, "Popup closed."); }, 30))
      << shown_text(mw) << "\nworld:\n" << run.world.seen;
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(popup, button->target);
  EXPECT_EQ(TESK_BUTTON_UP, button->look.state);
  mw->context().panes.popups.close_all();
  mw_test::destroy_window(mw);
}
