// Pointer hash table: growth at the half-full mark, collisions, duplicates,
// removal by identity and snapshots.
#include "pointer_hash_table.h"
#include "hash_functions.h"
#include "test_hooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {
struct item {
  char name[32];
};
// Both hashes hash the same name string, so a thing and the key that finds it land in the same
// bucket.
unsigned item_hash(const void *thing) { return tesk_string_hash(static_cast<const item *>(thing)->name); }
unsigned key_hash(const void *key) { return tesk_string_hash(static_cast<const char *>(key)); }
int item_match(const void *thing, const void *key)
{
  return strcmp(static_cast<const item *>(thing)->name, static_cast<const char *>(key)) == 0;
}
// Every thing lands in bucket 7.
unsigned same_hash(const void *) { return 7; }
// Used with same_hash so that every add piles onto one bucket and no key ever matches.
int never_match(const void *, const void *) { return 0; }

std::vector<item> make_items(int n)
{
  std::vector<item> items(n);
  for (int i = 0; i < n; i++)
    snprintf(items[i].name, sizeof items[i].name, "item-%d", i);
  return items;
}
} // namespace

TEST(PointerHashTable, GrowsOnTheHundredThirtiethAdd)
{
  std::vector<item> items = make_items(1000);
  // The table starts with 256 buckets.
  tesk_void_pointer_hash_table table(item_hash, key_hash, item_match);
  EXPECT_EQ(table.capacity, 256u);
  for (int i = 0; i < 129; i++)
    table.add(&items[i]);
  EXPECT_EQ(table.capacity, 256u);
  // With 129 stored, the 130th add doubles capacity to 512. The mask stays at capacity minus one,
  // which needs capacity to be a power of two.
  table.add(&items[129]);
  EXPECT_EQ(table.capacity, 512u);
  EXPECT_EQ(table.mask, 511u);
  for (int i = 130; i < 1000; i++)
    table.add(&items[i]);
  EXPECT_EQ(table.count, 1000u);
  // Going from 130 to 1000 items doubles capacity twice more, 512 to 1024 to 2048, and every item
  // is still found by name.
  EXPECT_EQ(table.capacity, 2048u);
  for (int i = 0; i < 1000; i++)
    EXPECT_EQ(table.find(items[i].name), &items[i]) << i;
  EXPECT_EQ(table.find("item-1000"), nullptr);
}

TEST(PointerHashTable, DuplicatesRemovalAndClear)
{
  std::vector<item> items = make_items(3);
  tesk_void_pointer_hash_table table(item_hash, key_hash, item_match);
  test_log_clear();
  table.add(&items[0]);
  // Adding the same pointer again is refused and logged, so the count stays 1.
  table.add(&items[0]);
  EXPECT_EQ(table.count, 1u);
  EXPECT_TRUE(test_log_has("Error in tesk_void_pointer_hash_table::add(), attempt to add duplicate thing.", 4, 1));
  // A different object with an equal name is a different thing.
  item twin = items[0];
  // Duplicates are judged by pointer identity, so a copy with an equal name is stored as a second
  // thing.
  table.add(&twin);
  EXPECT_EQ(table.count, 2u);
  // Removal is also by identity: a pointer never added, or one already removed, gives 0.
  EXPECT_EQ(table.remove(&items[1]), 0);
  EXPECT_EQ(table.remove(&items[0]), 1);
  EXPECT_EQ(table.remove(&items[0]), 0);
  // With the original gone, the lookup by name now finds the copy.
  EXPECT_EQ(table.find("item-0"), &twin);
  // After clear the table is empty but still usable.
  table.clear();
  EXPECT_EQ(table.count, 0u);
  EXPECT_EQ(table.find("item-0"), nullptr);
  table.add(&items[2]);
  EXPECT_EQ(table.find("item-2"), &items[2]);
}

TEST(PointerHashTable, LongChainIsReportedButStillAdded)
{
  std::vector<item> items = make_items(53);
  tesk_void_pointer_hash_table table(same_hash, key_hash, never_match);
  test_log_clear();
  for (int i = 0; i < 51; i++) // the 51st add finds 50 nodes: not yet long
    table.add(&items[i]);
  EXPECT_FALSE(test_log_contains("things in bucket"));
  // The 52nd add finds 51 things in bucket 7, more than the 50 allowed. It is logged with the
  // count and bucket, and the thing is still stored.
  table.add(&items[51]);
  EXPECT_TRUE(test_log_has("Error in tesk_void_pointer_hash_table::add(), found 51 things in bucket 7.", 8, 1));
  table.add(&items[52]);
  EXPECT_EQ(table.count, 53u);
  // Removal in the middle of a long chain.
  EXPECT_EQ(table.remove(&items[20]), 1);
  EXPECT_EQ(table.remove(&items[20]), 0);
  EXPECT_EQ(table.count, 52u);
}

TEST(PointerHashTable, ContentsSnapshot)
{
  std::vector<item> items = make_items(300);
  tesk_void_pointer_hash_table table(item_hash, key_hash, item_match);
  tesk_void_pointer_hash_table_contents contents;
  // A snapshot of an empty table has length 0 and no array.
  contents.add(&table);
  EXPECT_EQ(contents.length, 0);
  EXPECT_EQ(contents.things, nullptr);
  for (auto &i : items)
    table.add(&i);
  test_log_clear();
  contents.add(&table);
  ASSERT_EQ(contents.length, 300);
  // 300 distinct pointers show that each stored thing appears once and none twice.
  std::set<void *> seen(contents.things, contents.things + contents.length);
  EXPECT_EQ(seen.size(), 300u);
  EXPECT_FALSE(test_log_contains("cached table count"));
  // A count that disagrees with the chains is reported and never overrun.
  table.count = 299;
  contents.add(&table);
  EXPECT_EQ(contents.length, 299);
  EXPECT_TRUE(test_log_has("Error in tesk_void_pointer_hash_table_contents::add(), found 300 things but cached table count was 299.", 4, 1));
  // The real count is put back before the table is used again.
  table.count = 300;
  // tesk_buffer_free releases the snapshot and zeroes both fields.
  tesk_buffer_free(&contents);
  EXPECT_EQ(contents.things, nullptr);
  EXPECT_EQ(contents.length, 0);
}
