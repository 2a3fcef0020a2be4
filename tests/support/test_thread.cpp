// Detached threads and the counting blocker.
#include "blocker.h"
#include "thread.h"
#include "test_hooks.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {
// started counts the workers' check-ins with the test, and go releases waiting workers. runs
// counts each worker's passes before and after its wait.
struct shared_state {
  tesk_thread_blocker started;
  tesk_thread_blocker go;
  std::atomic<int> runs{0};
};

// Each worker bumps runs and signals started, then waits on go, then bumps runs and signals again.
// Each worker therefore adds exactly 2 to runs.
void worker(void *argument)
{
  shared_state *s = static_cast<shared_state *>(argument);
  s->runs++;
  s->started.unblock();
  s->go.block();
  s->runs++;
  s->started.unblock();
}
} // namespace

// Detached workers may still be leaving unblock() when the test goes on, so
// their shared state is never freed.
TEST(Thread, DetachedThreadRunsWithItsArgument)
{
  shared_state &s = *new shared_state;
  ASSERT_EQ(tesk_thread_create("soundpack updater", worker, &s), 1);
  s.started.block();
  EXPECT_EQ(s.runs.load(), 1);
  s.go.unblock();
  s.started.block();
  EXPECT_EQ(s.runs.load(), 2);
  // A counter of 0 shows the worker's block consumed the single unblock.
  EXPECT_EQ(s.go.counter, 0);
}

TEST(Thread, BlockerCountsUnblocksAhead)
{
  tesk_thread_blocker b;
  // Unblocks made before any block are counted ahead, and each block takes one of them.
  b.unblock();
  b.unblock();
  EXPECT_EQ(b.counter, 2);
  b.block();
  b.block();
  EXPECT_EQ(b.counter, 0);
}

TEST(Thread, ManyWaitersEachTakeOne)
{
  shared_state &s = *new shared_state;
  // A null thread name is accepted.
  for (int i = 0; i < 8; i++)
    ASSERT_EQ(tesk_thread_create(nullptr, worker, &s), 1);
  for (int i = 0; i < 8; i++)
    s.started.block();
  EXPECT_EQ(s.runs.load(), 8);
  for (int i = 0; i < 8; i++)
    s.go.unblock();
  for (int i = 0; i < 8; i++)
    s.started.block();
  EXPECT_EQ(s.runs.load(), 16);
}

TEST(Thread, DestructWithCountReports)
{
  test_log_clear();
  {
    tesk_thread_blocker b;
    // The blocker goes out of scope with one unblock still counted, which its destructor logs.
    b.unblock();
  }
  EXPECT_TRUE(test_log_has("Error in ~tesk_thread_blocker(), unblock counter was nonzero on destruct?", 2, 7));
}
