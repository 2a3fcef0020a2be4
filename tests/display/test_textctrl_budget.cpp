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
#include "ansi_display_state.h"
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

// Pages of [from, to) of the address space still resident.
size_t resident_pages(uintptr_t from, uintptr_t to)
{
  size_t page = (size_t)sysconf(_SC_PAGESIZE);
  from = (from + page - 1) / page * page;
  to = to / page * page;
  if (to <= from)
    return 0;
  std::vector<unsigned char> resident((to - from) / page);
  EXPECT_EQ(mincore(reinterpret_cast<void *>(from), to - from, resident.data()), 0);
  size_t n = 0;
  for (unsigned char r : resident)
    n += r & 1;
  return n;
}

// A member cut by the budget keeps the pages of what it dropped, to grow
// back into without a fault a page: they are still resident after the cut,
// and no more (those of a larger size before an earlier cut go back). At
// the next cut that leaves it alone it hands back all past what it keeps
// and an eighth, so another member growing into the freed share does not
// add to the memory of the first.
TEST_F(budget_fixture, a_cut_member_gives_its_pages_back_at_the_next_cut)
{
  budget.set_bound((size_t)12 << 20);
  tesk_textctrl_store *first = add_member(), *second = add_member();
  std::string block;
  for (int i = 0; i < 4000; i++)
    block += line("first", i);
  while (first->stored_length() < ((size_t)6 << 20))
    first->append_bytes(block.data(), block.size());
  const char *text = first->stored_text();
  size_t page = (size_t)sysconf(_SC_PAGESIZE);
  // Pages of what the last cut of first dropped, past what it keeps and an
  // eighth.
  uintptr_t from = 0, to = 0, largest = (uintptr_t)text + first->stored_length();
  int left_alone = 0, cut_again = 0;
  for (int cut = 0; cut < 10 && !left_alone; cut++) {
    size_t before = first->stored_length(), dropped = first->lines_dropped();
    size_t cuts = budget_messages(budget.bound()).size();
    while (budget_messages(budget.bound()).size() == cuts)
      second->append_bytes(block.data(), block.size());
    ASSERT_EQ(first->stored_text(), text);
    if (first->lines_dropped() != dropped) {
      size_t kept = first->stored_length();
      from = ((uintptr_t)text + kept + kept / 8 + 2 * page - 1) / page * page;
      to = ((uintptr_t)text + before) / page * page;
      if (to > from) {
        EXPECT_EQ(resident_pages(from, to), (to - from) / page) << cut;
      }
      if (largest > to + 16 * page) {
        EXPECT_EQ(resident_pages(to + page, largest), 0u) << cut;
        cut_again = 1;
      }
    } else if (to > from + 16 * page) {
      EXPECT_EQ(resident_pages(from, to), 0u) << cut;
      left_alone = 1;
    }
  }
  EXPECT_EQ(left_alone, 1);
  EXPECT_EQ(cut_again, 1);
}

// A popup refreshed the way a game replaces its text (diverted again while
// diverted, then undiverted: the old text goes in the rebuild) hands the
// pages of the text it dropped back, as a cut by the budget does.
TEST_F(budget_fixture, a_refreshed_member_gives_its_pages_back)
{
  budget.set_bound((size_t)64 << 20);
  tesk_textctrl_store *popup = add_member();
  popup->set_top_down(1);
  tesk_ansi_display_state display(popup);
  std::string block;
  for (int i = 0; i < 4000; i++)
    block += line("old", i);
  display.suspend_updates();
  display.clear();
  while (popup->stored_length() < ((size_t)6 << 20))
    display.display_socket_data(block.data(), (int)block.size());
  display.resume_updates();
  const char *text = popup->stored_text();
  size_t before = popup->stored_length();
  ASSERT_GT(resident_pages((uintptr_t)text + (1 << 20), (uintptr_t)text + before), 1000u);

  display.suspend_updates();
  display.clear();
  display.suspend_updates();
  display.clear();
  std::string fresh = line("new", 1);
  display.display_socket_data(fresh.data(), (int)fresh.size());
  display.resume_updates();
  ASSERT_EQ(popup->stored_text(), text);
  ASSERT_EQ(std::string(popup->stored_text(), popup->stored_length()), fresh);
  EXPECT_EQ(budget.total(), popup->kept_bytes());
  EXPECT_EQ(resident_pages((uintptr_t)text + 2 * fresh.size(), (uintptr_t)text + before), 0u);
}

// An unfinished line in a member where text does not wrap (a "nowrap"
// popup, or a display not shown, which has no width) counts and is cut at
// its front: the members keep no more than the bound at any time, the line
// kept is the newest text in its own colours, and what follows it is laid
// out as in a fresh store given the same text.
TEST_F(budget_fixture, an_unfinished_line_counts_and_is_cut)
{
  struct unfinished_case {
    const char *name;
    int wrap, width;
  } cases[] = {{"nowrap", 0, 800}, {"not shown", 1, 0}};
  for (const unfinished_case &c : cases) {
    SCOPED_TRACE(c.name);
    members.clear();
    textctrl_log_lines.clear();
    tesk_textctrl_store *quiet = add_member(), *long_line = add_member();
    quiet->append_text("a quiet line\n");
    long_line->set_wrap(c.wrap);
    long_line->resize(c.width, 100);
    std::string appended;
    size_t most = 0;
    for (int i = 0; i < 60; i++) {
      std::string head = std::to_string(i) + ":";
      std::string piece = head + std::string(4999 - head.size(), (char)('a' + i % 26)) + " ";
      long_line->append_run(piece.data(), piece.size(), 0x100000u * (uint32_t)(i % 15 + 1), 0, 0, 1);
      appended += piece;
      most = std::max(most, members_kept());
      ASSERT_EQ(budget.total(), members_kept());
    }
    EXPECT_LE(most, bound + 5000 + 2 * 8);
    EXPECT_GE(budget_messages(bound).size(), 1u);
    EXPECT_EQ(long_line->line_count(), 1);
    std::string kept(long_line->stored_text(), long_line->stored_length());
    ASSERT_GT(kept.size(), 1000u);
    EXPECT_EQ(kept, appended.substr(appended.size() - kept.size()));
    EXPECT_EQ(long_line->bytes_dropped(), appended.size() - kept.size());
    // The first byte kept is in the colour its piece was sent in.
    size_t piece_of_first = long_line->bytes_dropped() / 5000;
    EXPECT_EQ(long_line->rgb_at(0, 0), 0x100000u * (uint32_t)(piece_of_first % 15 + 1));
    EXPECT_EQ(std::string(quiet->stored_text(), quiet->stored_length()), "a quiet line\n");

    long_line->append_text(" and its end\nthe next line\n");
    tesk_textctrl_store fresh;
    fresh.set_font(&font);
    fresh.set_wrap(c.wrap);
    fresh.resize(c.width, 100);
    for (size_t at = 0; at < long_line->stored_length(); at += 4000)
      fresh.append_bytes(long_line->stored_text() + at, std::min((size_t)4000, long_line->stored_length() - at));
    ASSERT_EQ(long_line->line_count(), fresh.line_count());
    for (int i = 0; i < fresh.line_count(); i++) {
      tesk_textctrl_line a = line_record(*long_line, i), b = line_record(fresh, i);
      EXPECT_EQ(a.start, b.start) << i;
      EXPECT_EQ(a.length, b.length) << i;
      EXPECT_EQ(a.hard_newline, b.hard_newline) << i;
    }
  }
}

// A selection in the part of an unfinished line that is cut ends; one past
// it keeps its text.
TEST_F(budget_fixture, a_selection_in_a_cut_unfinished_line)
{
  struct selection_case {
    int from, to, active;
  } cases[] = {{10, 20, 0}, {15000, 15010, 1}};
  for (const selection_case &c : cases) {
    members.clear();
    tesk_textctrl_store *s = add_member();
    s->set_wrap(0);
    s->rewrap_all();
    std::string text;
    for (int i = 0; (int)text.size() < 16000; i++)
      text += std::to_string(i) + " ";
    s->append_bytes(text.data(), 5000);
    s->append_bytes(text.data() + 5000, 5000);
    s->append_bytes(text.data() + 10000, 6000);
    ASSERT_EQ(s->bytes_dropped(), 0u);
    s->select(0, c.from, 0, c.to);
    std::string more(4000, 'z');
    s->append_bytes(more.data(), more.size());
    size_t gone = s->bytes_dropped();
    ASSERT_GT(gone, 20u);
    ASSERT_LT(gone, 15000u);
    EXPECT_EQ(s->selection().active, c.active) << c.from;
    if (c.active) {
      EXPECT_EQ(s->selection().start_offset, c.from - (int)gone);
      EXPECT_EQ(std::string(s->stored_text() + s->selection().start_offset, 11), text.substr(c.from, 11));
    }
  }
}

// Cuts come with the text that goes, not with the appends: members given
// long unfinished lines (twice the bound together) while others take many
// short appends are cut once per an eighth of the bound appended at most;
// and where the members' own records hold the budget over its bound (more
// members than it has room for, each with its one empty line), a cut that
// cannot free an eighth waits until they grew by an eighth.
TEST_F(budget_fixture, cuts_follow_the_text_dropped_not_the_appends)
{
  struct cuts_case {
    const char *name;
    size_t bound;
    int unfinished, idle, flooded;
  } cases[] = {{"unfinished lines", bound, 8, 0, 2}, {"records over the bound", 1024, 0, 140, 1}};
  for (const cuts_case &c : cases) {
    SCOPED_TRACE(c.name);
    members.clear();
    budget.set_bound(c.bound);
    for (int m = 0; m < c.unfinished; m++) {
      tesk_textctrl_store *s = add_member();
      s->set_wrap(0);
      s->rewrap_all();
      std::string part(c.bound / 4 / 2, 'u');
      s->append_bytes(part.data(), part.size());
      s->append_bytes(part.data(), part.size());
    }
    for (int m = 0; m < c.idle; m++)
      add_member();
    std::vector<tesk_textctrl_store *> flooded;
    for (int m = 0; m < c.flooded; m++)
      flooded.push_back(add_member());
    textctrl_log_lines.clear();
    size_t appended = 0;
    for (int i = 0; i < 2000; i++) {
      std::string l = line("short", i);
      flooded[(size_t)i % flooded.size()]->append_text(l.c_str());
      appended += l.size() + 2 * 8;  // its text, its line and at most one run
    }
    size_t cuts = budget_messages(c.bound).size();
    EXPECT_GE(cuts, 1u);
    EXPECT_LE(cuts, appended / (c.bound / 8) + 2);
    EXPECT_LE(members_kept(), c.unfinished ? c.bound : c.bound + c.bound / 8 + (size_t)c.idle * 8);
  }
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
  tesk_draw_log_sink old_sink = tesk_set_draw_log_sink(textctrl_log_capture);
  textctrl_log_lines.clear();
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
  tesk_set_draw_log_sink(old_sink);
  EXPECT_EQ(channels->channel_count, 5);
  EXPECT_LE(most, bound);
  // The cuts follow the text that went, not the 8,000 packets: each frees
  // an eighth of the bound of what was appended (text, lines, a run a line).
  size_t appended = 0;
  std::vector<const tesk_textctrl_store *> stores = {&popup->display->text_window->store};
  for (tesk_channel_node *n = channels->channels; n; n = n->next)
    stores.push_back(&n->display->text_window->store);
  for (const tesk_textctrl_store *s : stores)
    appended += s->bytes_dropped() + s->stored_length() + 16 * (s->lines_dropped() + (size_t)s->line_count());
  size_t cuts = budget_messages(bound).size();
  EXPECT_GE(cuts, 1u);
  EXPECT_LE(cuts, appended / (bound / 8) + 1);
  // Each still ends in its newest text.
  tesk_channel_node *shout = channels->find_channel("shout");
  ASSERT_NE(shout, nullptr);
  const tesk_textctrl_store &s = shout->display->text_window->store;
  std::string last = "shout says: line 003999 of the flood\n";
  EXPECT_EQ(std::string(s.stored_text() + s.stored_length() - last.size(), last.size()), last);
}

}  // namespace
