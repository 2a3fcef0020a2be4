// The bound text stores share: flooded members stay within it together, the
// largest is cut first, a store outside it keeps its own share, each cut is
// logged once, and a cut member gives its memory back. On real widgets the
// channel and popup displays are members.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "channel_window.h"
#include "popup_windows.h"
#include "test_textctrl_font.h"
#include "textctrl.h"
#include "textctrl_budget.h"

namespace {

// The budget messages logged: lines gone, lines before, bytes of text, stores cut.
struct budget_message {
  int gone, before;
  size_t text;
  int cut;
};

std::vector<budget_message> budget_messages(size_t bound)
{
  std::vector<budget_message> v;
  std::string head = "tesk_textctrl: text displays past " + std::to_string(bound) + " bytes together, the oldest ";
  for (const std::string &l : textctrl_log_lines) {
    if (l.compare(0, head.size(), head) != 0)
      continue;
    budget_message m{};
    EXPECT_EQ(sscanf(l.c_str() + head.size(), "%d of %d lines (%zu bytes of text) of the %d largest dropped.\n", &m.gone,
                     &m.before, &m.text, &m.cut),
              4)
        << l;
    v.push_back(m);
  }
  return v;
}

struct budget_fixture : synthetic_store_fixture<800> {
  static constexpr size_t bound = 16384;
  tesk_textctrl_budget budget{bound};
  std::vector<std::unique_ptr<tesk_textctrl_store>> members;

  tesk_textctrl_store *add_member()
  {
    members.emplace_back(new tesk_textctrl_store);
    tesk_textctrl_store *s = members.back().get();
    s->set_font(&font);
    s->resize(800, 100);
    s->join_budget(&budget);
    return s;
  }
  size_t members_kept() const
  {
    size_t total = 0;
    for (const auto &s : members)
      total += s->kept_bytes();
    return total;
  }
  static std::string line(const char *who, int i)
  {
    char text[80];
    snprintf(text, sizeof text, "%s line %06d of the flood\n", who, i);
    return text;
  }
};

// Three members flooded at different rates, the main display's role (a
// store outside the budget) given everything: after every batch the members
// keep no more than the bound together and the running total is theirs;
// the one that takes the most is cut, the quiet one never; the store
// outside keeps all it was given; each cut is one message whose counts are
// what went, and no member's own bound spoke.
TEST_F(budget_fixture, flooded_members_stay_within_the_bound_largest_first)
{
  tesk_textctrl_store *loud = add_member(), *middle = add_member(), *quiet = add_member();
  tesk_textctrl_store outside;
  outside.set_font(&font);
  outside.resize(800, 100);
  std::string quiet_text;
  for (int batch = 0; batch < 200; batch++) {
    for (int i = 0; i < 10; i++) {
      std::string l = line("loud", batch * 10 + i);
      loud->append_text(l.c_str());
      outside.append_text(l.c_str());
    }
    std::string l = line("middle", batch);
    middle->append_text(l.c_str());
    outside.append_text(l.c_str());
    if (batch % 40 == 0) {
      l = line("quiet", batch);
      quiet->append_text(l.c_str());
      quiet_text += l;
    }
    ASSERT_LE(members_kept(), bound) << batch;
    ASSERT_EQ(budget.total(), members_kept()) << batch;
  }
  EXPECT_GT(loud->lines_dropped(), 0u);
  EXPECT_EQ(quiet->lines_dropped(), 0u);
  EXPECT_EQ(std::string(quiet->stored_text(), quiet->stored_length()), quiet_text);
  EXPECT_EQ(outside.lines_dropped(), 0u);
  EXPECT_EQ(outside.line_count(), 200 * 11 + 1);
  // The newest text of the cut ones stays whole.
  std::string last = line("loud", 1999);
  EXPECT_EQ(std::string(loud->stored_text() + loud->stored_length() - last.size(), last.size()), last);

  std::vector<budget_message> logged = budget_messages(bound);
  ASSERT_GE(logged.size(), 1u);
  // An eighth of the bound goes at a time: few cuts for what came.
  size_t appended = 0;
  for (int i = 0; i < 2000; i++)
    appended += line("loud", i).size() + 8;
  EXPECT_LE(logged.size(), appended / (bound / 8) + 1);
  size_t gone = 0, text = 0;
  for (const budget_message &m : logged) {
    EXPECT_GE(m.cut, 1);
    EXPECT_LE(m.gone, m.before);
    gone += (size_t)m.gone;
    text += m.text;
  }
  size_t members_gone = 0, members_text = 0;
  for (const auto &s : members) {
    members_gone += s->lines_dropped();
    members_text += s->bytes_dropped();
  }
  EXPECT_EQ(gone, members_gone);
  EXPECT_EQ(text, members_text);
  EXPECT_EQ(textctrl_log_count("scrollback past"), 0);
}

// Members of the same size are cut alike, in one cut logged once; one that
// leaves (cleared, then gone) no longer counts, and a smaller bound cuts at
// the next change.
TEST_F(budget_fixture, equal_members_leave_and_a_smaller_bound)
{
  tesk_textctrl_store *a = add_member(), *b = add_member();
  for (int i = 0; budget_messages(bound).empty(); i++) {
    std::string l = line("same", i);
    a->append_text(l.c_str());
    if (budget_messages(bound).empty())
      b->append_text(l.c_str());
  }
  std::vector<budget_message> logged = budget_messages(bound);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].cut, 2);
  EXPECT_GT(a->lines_dropped(), 0u);
  EXPECT_GT(b->lines_dropped(), 0u);
  EXPECT_LE(members_kept(), bound - bound / 8);

  a->clear();
  EXPECT_EQ(budget.total(), members_kept());
  members.erase(members.begin());  // a is gone
  EXPECT_EQ(budget.member_count(), 1u);
  EXPECT_EQ(budget.total(), b->kept_bytes());

  budget.set_bound(4096);
  b->append_text("one more line\n");
  EXPECT_LE(b->kept_bytes(), 4096u);
  EXPECT_EQ(budget_messages(4096).size(), 1u);
}

// A member cut by the budget hands the pages past what it keeps (and an
// eighth more) back: they are no longer resident, so another member growing into the freed share
// does not add to the memory of the first.
TEST_F(budget_fixture, a_cut_member_gives_its_pages_back)
{
  budget.set_bound((size_t)12 << 20);
  tesk_textctrl_store *first = add_member(), *second = add_member();
  std::string block;
  for (int i = 0; i < 4000; i++)
    block += line("first", i);
  while (first->stored_length() < ((size_t)6 << 20))
    first->append_bytes(block.data(), block.size());
  const char *text = first->stored_text();
  size_t before = first->stored_length();
  while (first->lines_dropped() == 0)
    second->append_bytes(block.data(), block.size());
  ASSERT_EQ(first->stored_text(), text);
  size_t page = (size_t)sysconf(_SC_PAGESIZE);
  size_t room = first->stored_length() / 8;  // kept to grow back into
  uintptr_t from = ((uintptr_t)text + first->stored_length() + room + page - 1) / page * page;
  uintptr_t to = ((uintptr_t)text + before) / page * page;
  ASSERT_GT(to, from + 16 * page);
  std::vector<unsigned char> resident((to - from) / page);
  ASSERT_EQ(mincore(reinterpret_cast<void *>(from), to - from, resident.data()), 0);
  size_t still = 0;
  for (unsigned char r : resident)
    still += r & 1;
  EXPECT_EQ(still, 0u);
}

// Real widgets: the channel displays ("(all)" among them) and a popup's
// display share the library's budget, so four flooded channels and a
// flooded popup keep no more than its bound together.
struct budget_widget_fixture : ::testing::Test {
  static constexpr size_t bound = 65536;
  wxFrame *frame = nullptr;
  tesk_channel_window *channels = nullptr;
  tesk_popup_window *popup = nullptr;
  size_t old_bound = 0;
  void SetUp() override
  {
    old_bound = tesk_textctrl_shared_budget().bound();
    tesk_textctrl_shared_budget().set_bound(bound);
    frame = new wxFrame(nullptr, wxID_ANY, "budget test", wxDefaultPosition, wxSize(900, 700));
    channels = new tesk_channel_window(frame);
    channels->set_geometry(0, 0, 600, 150);
    popup = new tesk_popup_window(frame, wxID_ANY, "flood");
  }
  void TearDown() override
  {
    delete channels;
    frame->Destroy();  // the popup with it
    tesk_textctrl_shared_budget().set_bound(old_bound);
  }
  size_t shown_kept()
  {
    size_t total = popup->display->text_window->store.kept_bytes();
    for (tesk_channel_node *n = channels->channels; n; n = n->next)
      total += n->display->text_window->store.kept_bytes();
    return total;
  }
};

TEST_F(budget_widget_fixture, channels_and_popups_share_one_bound)
{
  const char *names[] = {"gossip", "trade", "clan", "shout"};
  size_t most = 0;
  for (int i = 0; i < 4000; i++) {
    const char *name = names[i % 4];
    char text[80];
    snprintf(text, sizeof text, "%s says: line %06d of the flood\n", name, i);
    channels->set_divert_channel(name);
    channels->display_socket_data(text, (int)strlen(text));
    channels->clear_divert_channel();
    popup->display->display_socket_data(text, (int)strlen(text));
    most = std::max(most, shown_kept());
  }
  EXPECT_EQ(channels->channel_count, 5);
  EXPECT_LE(most, bound);
  // Each still ends in its newest text.
  tesk_channel_node *shout = channels->find_channel("shout");
  ASSERT_NE(shout, nullptr);
  const tesk_textctrl_store &s = shout->display->text_window->store;
  std::string last = "shout says: line 003999 of the flood\n";
  EXPECT_EQ(std::string(s.stored_text() + s.stored_length() - last.size(), last.size()), last);
}

}  // namespace
