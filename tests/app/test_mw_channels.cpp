// The channel window on a real main window: "chdiv" makes "(all)" and the
// channel, diverted text reaches both and marks unselected tabs, tab and
// toggle box presses, pages, long names, routing to the main display by the
// options, clearing, and displays off screen keeping no bitmaps.
#include <gtest/gtest.h>

#include <string>

#include "channel_window.h"
#include "debug_level_guard.h"
#include "mw_test_support.h"
#include "panes.h"
#include "pane_channels.h"
#include "ov_config.h"
#include "session_test_support.h"
#include "textctrl.h"

namespace {

std::string text_of(tesk_ansi_display *d)
{
  std::string all;
  char line[8000];
  for (int i = 0; i < d->text_window->store.line_count(); i++) {
    d->text_window->store.line_text(i, line, sizeof line);
    all += line;
    all += "|";
  }
  return all;
}

struct ChannelWing : ::testing::Test {
  tesk_mw *mw = nullptr;
  OvConfig *config = OvConfig::instance();
  tesk_channel_window *cw = nullptr;
  void SetUp() override
  {
    config->setup_default_config(nullptr);
    mw = mw_test::make_window(false);
    cw = mw->context().panes.channels.window();
    ASSERT_NE(cw, nullptr);
    cw->set_geometry(0, 0, 600, 150);
    cw->set_visible(true);
  }
  void TearDown() override { mw->Destroy(); }
  void divert(const char *name, const char *text)
  {
    mw->context().wings.stream.process_tagged_data("chdiv", name, 0);
    mw->context().wings.stream.route_text(text, (int)strlen(text));
    mw->context().wings.stream.process_tagged_data("chudiv", "", 0);
  }
  std::vector<std::string> names()
  {
    std::vector<std::string> v;
    for (tesk_channel_node *n = cw->channels; n; n = n->next)
      v.push_back(n->name);
    return v;
  }
};

TEST_F(ChannelWing, FirstDivertMakesAllAndTheChannel)
{
  mw->context().wings.stream.process_tagged_data("chdiv", "gossip", 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"(all)", "gossip"}));
  ASSERT_NE(cw->current, nullptr);
  EXPECT_STREQ(cw->current->name, "(all)");
  ASSERT_NE(cw->divert, nullptr);
  EXPECT_STREQ(cw->divert->name, "gossip");
  mw->context().wings.stream.route_text("Bob gossips: hi\n", 16);
  tesk_channel_node *gossip = cw->find_channel("gossip");
  EXPECT_NE(text_of(gossip->display).find("Bob gossips: hi"), std::string::npos);
  EXPECT_NE(text_of(cw->all->display).find("Bob gossips: hi"), std::string::npos);
  // The unselected tab shows new text; the selected one does not.
  EXPECT_EQ(gossip->tab->look.state, TESK_BUTTON_DOWN);
  EXPECT_EQ(cw->all->tab->look.state, TESK_BUTTON_UP);
  // A press selects it and clears the mark.
  gossip->tab->press();
  EXPECT_EQ(cw->current, gossip);
  EXPECT_EQ(gossip->tab->new_text, 0);
  EXPECT_EQ(gossip->tab->look.state, TESK_BUTTON_UP);
  EXPECT_EQ(cw->all->tab->look.state, TESK_BUTTON_DISABLED);
}

TEST_F(ChannelWing, PagesAndToggleBoxes)
{
  divert("gossip", "a\n");
  divert("auction", "b\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"(all)", "auction", "gossip"}));
  tesk_channel_node *all = cw->find_channel("(all)");
  cw->select_channel("(all)");
  // Moving the selected tab to the other page hands the selection to the
  // first channel left on this page.
  all->tab->box->press();
  EXPECT_EQ(all->page, 1);
  EXPECT_STREQ(cw->current->name, "auction");
  EXPECT_FALSE(all->tab->IsShown());
  // The page toggle shows page 1 with "(all)" on it.
  cw->page_toggle->press();
  EXPECT_EQ(cw->page, 1);
  EXPECT_EQ(cw->current, all);
  EXPECT_FALSE(cw->blank_tab->IsShown());
  // Back, then move everything off page 0: the blank tab stands in.
  cw->page_toggle->press();
  cw->find_channel("auction")->tab->box->press();
  cw->find_channel("gossip")->tab->box->press();
  EXPECT_TRUE(cw->blank_tab->IsShown());
  EXPECT_TRUE(cw->blank_display->IsShown());
}

TEST_F(ChannelWing, LongNamesAreCutOnceOnEntry)
{
  std::string long_name(60, 'x');
  divert(long_name.c_str(), "one\n");
  divert(long_name.c_str(), "two\n");
  EXPECT_EQ(names().size(), 2u);  // "(all)" and one channel
  tesk_channel_node *n = cw->find_channel(std::string(39, 'x').c_str());
  ASSERT_NE(n, nullptr);
  n->tab->press();
  EXPECT_EQ(cw->current, n);
  EXPECT_NE(text_of(n->display).find("two"), std::string::npos);
}

TEST_F(ChannelWing, DivertToAllIsShownOnce)
{
  divert("(all)", "only once\n");
  std::string text = text_of(cw->all->display);
  EXPECT_EQ(text.find("only once"), text.rfind("only once"));
}

TEST_F(ChannelWing, AThousandChannelsMakeAtMostTheBound)
{
  debug_level_guard level(1);
  size_t windows_before = mw->GetChildren().size();
  std::string log = session_test::debug_log_of([&] {
    for (int i = 0; i < 1000; i++)
      divert(("chan" + std::to_string(i)).c_str(), ("said " + std::to_string(i) + "\n").c_str());
  });
  EXPECT_EQ(names().size(), (size_t)TESK_CHANNEL_MAX);
  EXPECT_EQ(cw->channel_count, (int)TESK_CHANNEL_MAX);
  // A tab (with its toggle box) and a display per channel, nothing more.
  EXPECT_LE(mw->GetChildren().size(), windows_before + 2 * TESK_CHANNEL_MAX);
  EXPECT_NE(log.find("channels already, text for 'chan"), std::string::npos);
  // Text past the bound still reaches "(all)"; known channels still work.
  EXPECT_NE(text_of(cw->all->display).find("said 999"), std::string::npos);
  divert("chan0", "again\n");
  EXPECT_NE(text_of(cw->find_channel("chan0")->display).find("again"), std::string::npos);
  // Clearing makes room again.
  mw->context().panes.channels.remove_all();
  divert("fresh", "hello\n");
  ASSERT_NE(cw->find_channel("fresh"), nullptr);
  EXPECT_EQ(cw->channel_count, 2);
}

TEST_F(ChannelWing, MainDisplayByTheOptions)
{
  struct row {
    int enable, dupe, in_main;
  } rows[] = {{1, 0, 0}, {1, 1, 1}, {0, 0, 1}};
  for (const row &r : rows) {
    config->set_channel_window_enable(r.enable);
    config->set_channel_window_dupe(r.dupe);
    std::string line = "line " + std::to_string(r.enable) + std::to_string(r.dupe) + "\n";
    divert("gossip", line.c_str());
    std::string main = mw_test::display_lines(mw);
    EXPECT_EQ(main.find(line.substr(0, line.size() - 1)) != std::string::npos, r.in_main != 0) << line;
  }
}

TEST_F(ChannelWing, ChudivTwiceAndClearing)
{
  debug_level_guard level(1);
  std::string log = session_test::debug_log_of([&] {
    mw->context().wings.stream.process_tagged_data("chdiv", "gossip", 0);
    mw->context().wings.stream.process_tagged_data("chudiv", "", 0);
    mw->context().wings.stream.process_tagged_data("chudiv", "", 0);
  });
  EXPECT_EQ(log, "Error in tesk_channel_window::clear_divert_channel(), null divert channel?\n");
  // "//cclear" removes every channel; text diverted afterwards starts them again.
  mw->process_input_line("//cclear", 0, TESK_LINE_TYPED);
  EXPECT_EQ(cw->channels, nullptr);
  EXPECT_TRUE(cw->blank_tab->IsShown());
  divert("gossip", "again\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"(all)", "gossip"}));
  EXPECT_NE(text_of(cw->find_channel("gossip")->display).find("again"), std::string::npos);
}

// Only the selected tab's display holds bitmaps. One that is shown again
// paints what a display painted whole would: the same face as before when
// nothing came, and the text that came while it was hidden.
TEST_F(ChannelWing, HiddenTabsHoldNoBitmapsAndShowTheirTextWhenSelected)
{
  divert("gossip", "Bob gossips: hi\n");
  tesk_channel_node *gossip = cw->find_channel("gossip");
  ASSERT_EQ(cw->current, cw->all);
  EXPECT_GT(cw->all->display->bitmap_bytes(), 0u);
  EXPECT_FALSE(gossip->display->IsShown());
  EXPECT_EQ(gossip->display->bitmap_bytes(), 0u);
  EXPECT_EQ(cw->blank_display->bitmap_bytes(), 0u);

  gossip->tab->press();
  ASSERT_TRUE(gossip->display->IsShown());
  EXPECT_EQ(cw->all->display->bitmap_bytes(), 0u);
  tesk_textctrl *text = gossip->display->text_window;
  EXPECT_EQ(wxSize(text->backing->GetWidth(), text->backing->GetHeight()), text->GetSize());
  std::vector<uint8_t> before = mw_test::painted_face(gossip->display);
  EXPECT_EQ(before, mw_test::fresh_face(gossip->display));

  // Hidden and shown again with nothing new: the same pixels.
  cw->all->tab->press();
  EXPECT_EQ(gossip->display->bitmap_bytes(), 0u);
  gossip->tab->press();
  EXPECT_EQ(mw_test::painted_face(gossip->display), before);

  // Text while hidden, and a narrower window: it makes no bitmap, and the
  // display shows it at its new size when selected.
  cw->all->tab->press();
  divert("gossip", "Ann gossips: later\n");
  cw->set_geometry(0, 0, 500, 120);
  EXPECT_EQ(gossip->display->bitmap_bytes(), 0u);
  gossip->tab->press();
  EXPECT_NE(text_of(gossip->display).find("Ann gossips: later"), std::string::npos);
  EXPECT_EQ(wxSize(text->backing->GetWidth(), text->backing->GetHeight()), text->GetSize());
  std::vector<uint8_t> after = mw_test::painted_face(gossip->display);
  EXPECT_EQ(after, mw_test::fresh_face(gossip->display));
}

// Hiding the whole window lets every display's bitmaps go; showing it again
// brings back the selected one's face.
TEST_F(ChannelWing, AHiddenChannelWindowHoldsNoBitmaps)
{
  divert("gossip", "Bob gossips: hi\n");
  divert("auction", "Cal auctions: a lamp\n");
  cw->find_channel("auction")->tab->press();
  tesk_ansi_display *shown = cw->current->display;
  std::vector<uint8_t> face = mw_test::painted_face(shown);
  cw->set_visible(false);
  for (tesk_channel_node *n = cw->channels; n; n = n->next)
    EXPECT_EQ(n->display->bitmap_bytes(), 0u) << n->name;
  EXPECT_EQ(cw->blank_display->bitmap_bytes(), 0u);
  cw->set_visible(true);
  EXPECT_GT(shown->bitmap_bytes(), 0u);
  EXPECT_EQ(mw_test::painted_face(shown), face);
}

} // namespace
