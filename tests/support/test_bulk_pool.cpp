// Object pools: block carving, size rounding, reuse of given-back objects.
#include "bulk_pool.h"
#include "test_hooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>

static int chain_length(void *first, intptr_t *step)
{
  int n = 0;
  char *prev = nullptr;
  for (void *p = first; p; p = *static_cast<void **>(p)) {
    if (prev && step)
      *step = static_cast<char *>(p) - prev;
    prev = static_cast<char *>(p);
    n++;
  }
  return n;
}

TEST(BulkPool, AllocateCarvesBlockInAddressOrder)
{
  int bytes0, blocks0;
  tesk_bulk_allocate_stats(&bytes0, &blocks0);
  test_log_clear();
  void *first = tesk_bulk_allocate(48, "struct extra_desc", 65536);
  intptr_t step = 0;
  EXPECT_EQ(chain_length(first, &step), 1365);
  EXPECT_EQ(step, 48);
  EXPECT_TRUE(test_log_has("Allocating   1365 objects of size     48 (    65520 bytes), type 'struct extra_desc'", 256, 9));
  int bytes1, blocks1;
  tesk_bulk_allocate_stats(&bytes1, &blocks1);
  EXPECT_EQ(bytes1 - bytes0, 65520);
  EXPECT_EQ(blocks1 - blocks0, 1);
  tesk_bulk_allocate_stats(nullptr, nullptr);
  free(first); // a block is one malloc starting at its first object
}

TEST(BulkPool, RoundingAndSmallBlocks)
{
  struct {
    int size, block, objects, stride;
  } cases[] = {
    {10, 160, 10, 16},  // 10 rounds up to 16
    {0, 64, 8, 8},      // at least one word
    {-5, 16, 2, 8},
    {1056, 0, 1, 1056}, // a block size of 0 gives one object per refill
    {16016, 65536, 4, 16016},
  };
  for (auto &c : cases) {
    intptr_t step = c.stride;
    void *first = tesk_bulk_allocate(c.size, "t", c.block);
    EXPECT_EQ(chain_length(first, &step), c.objects) << c.size << "/" << c.block;
    EXPECT_EQ(step, c.stride) << c.size << "/" << c.block;
    free(first);
  }
}

TEST(BulkPool, TakeGiveReusesObjects)
{
  static tesk_bulk_pool pool("class tesk_textctrl_chunk", 32, 256);
  std::set<void *> taken;
  for (int i = 0; i < 8; i++)
    taken.insert(pool.take());
  EXPECT_EQ(taken.size(), 8u);
  EXPECT_EQ(pool.head, nullptr); // exactly one block used up
  void *last = *taken.begin();
  pool.give(last);
  EXPECT_EQ(pool.take(), last); // last given is first taken
  void *ninth = pool.take();    // refill
  EXPECT_EQ(taken.count(ninth), 0u);
  EXPECT_NE(pool.head, nullptr);
  for (void *p : taken)
    pool.give(p);
  for (int i = 0; i < 8; i++)
    EXPECT_EQ(taken.count(pool.take_as<char>()), 1u);
  pool.give(nullptr); // ignored
}
