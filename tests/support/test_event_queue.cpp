// Timed event queue: due order, delays, posting from callbacks and threads,
// owned texts.
#include "event_queue.h"
#include "test_hooks.h"
#include "time_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {
std::vector<std::string> calls;
tesk_event_queue *current_queue = nullptr;

void note_null() { calls.push_back("null"); }
void note_int(int n) { calls.push_back("i" + std::to_string(n)); }
void note_ptr(void *p) { calls.push_back(p ? std::string(static_cast<const char *>(p)) : "nullptr"); }
void note_text(const char *t) { calls.push_back(t ? t : "(none)"); }
void note_two(const char *a, const char *b) { calls.push_back(std::string(a) + "+" + b); }
void repost(int n)
{
  calls.push_back("r" + std::to_string(n));
  if (n > 0)
    current_queue->post(new tesk_event_i1(repost, n - 1), 0);
}
} // namespace

TEST(EventQueue, DelayZeroRunsAtNextRunNewestFirst)
{
  calls.clear();
  tesk_event_queue q;
  q.post(new tesk_event_i1(note_int, 1), 0);
  q.post(new tesk_event_i1(note_int, 2), 0);
  EXPECT_TRUE(calls.empty());
  q.run();
  EXPECT_EQ(calls, (std::vector<std::string>{"i2", "i1"}));
  q.run();
  EXPECT_EQ(calls.size(), 2u);
}

TEST(EventQueue, DelayedEventWaitsThenRunsBehindNewerOnes)
{
  calls.clear();
  tesk_event_queue q;
  // The queue's own clock decides what is due; a run that the clock shows
  // came before the due time must leave the event waiting, however late a
  // busy machine lets this thread run.
  int64_t due = tesk_gettimeofday_useconds() + 100 * 1000;
  q.post(new tesk_event_i1(note_int, 100), 100);
  for (int pass = 0; pass < 2; pass++) {
    q.run();
    if (tesk_gettimeofday_useconds() < due) {
      EXPECT_TRUE(calls.empty()) << "pass " << pass;
    }
    tesk_sleep_ms(40);
  }
  while (tesk_gettimeofday_useconds() < due + 1000)
    tesk_sleep_ms(10);
  // Posted now and due together with the waiting one: runs ahead of it.
  // (A pass that came late above may have run it already.)
  if (calls.empty()) {
    q.post(new tesk_event_null(note_null), 0);
    q.run();
    EXPECT_EQ(calls, (std::vector<std::string>{"null", "i100"}));
  } else {
    EXPECT_EQ(calls, (std::vector<std::string>{"i100"}));
  }
}

TEST(EventQueue, KindsAndOwnedTexts)
{
  calls.clear();
  tesk_event_queue q;
  char text[] = "pointer";
  q.post(new tesk_event_v1(note_ptr, text), -5);
  std::string first = "first", second = "second";
  q.post(new tesk_event_c1_c2(note_two, first.c_str(), second.c_str()), 0);
  first = "changed"; // the event holds its own copies
  q.post(new tesk_event_c1(note_text, nullptr), 0);
  q.post(new tesk_event_c1(note_text, "one"), 0);
  q.run();
  EXPECT_EQ(calls, (std::vector<std::string>{"one", "(none)", "first+second", "pointer"}));
  // The destructors release the copies (checked by AddressSanitizer).
  tesk_event_c1_c2 *kept = new tesk_event_c1_c2(note_two, "a", "b");
  EXPECT_NE(kept->first_arg, nullptr);
  delete kept;
}

TEST(EventQueue, CallbacksMayPostForTheNextRun)
{
  calls.clear();
  tesk_event_queue q;
  current_queue = &q;
  q.post(new tesk_event_i1(repost, 2), 0);
  q.run();
  EXPECT_EQ(calls, (std::vector<std::string>{"r2"}));
  q.run();
  q.run();
  q.run();
  EXPECT_EQ(calls, (std::vector<std::string>{"r2", "r1", "r0"}));
  current_queue = nullptr;
}

TEST(EventQueue, NullEventIsReportedAndIgnored)
{
  tesk_event_queue q;
  test_log_clear();
  q.post(nullptr, 0);
  EXPECT_TRUE(test_log_has("Error in tesk_event_queue::post(), NULL event.", 2, 1));
  q.run();
}

TEST(EventQueue, PostingFromOtherThreads)
{
  calls.clear();
  tesk_event_queue q;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&q, t] {
      for (int i = 0; i < 250; i++)
        q.post(new tesk_event_i1(note_int, t * 1000 + i), 0);
    });
  for (auto &th : threads)
    th.join();
  q.run();
  EXPECT_EQ(calls.size(), 1000u);
}

TEST(EventQueue, LeftoverEventsFreedAtTeardownAndGlobalQueue)
{
  calls.clear();
  {
    tesk_event_queue q;
    q.post(new tesk_event_c1(note_text, "later"), 60000);
    q.run(); // now in the run list, not due
  }
  EXPECT_TRUE(calls.empty());
  tesk_post_event(new tesk_event_i1(note_int, 7), 0);
  tesk_run_events();
  EXPECT_EQ(calls, (std::vector<std::string>{"i7"}));
  // Due times far ahead stay in 64 bits.
  tesk_post_event(new tesk_event_i1(note_int, 8), 2147483647);
  tesk_run_events();
  EXPECT_EQ(calls.size(), 1u);
}
