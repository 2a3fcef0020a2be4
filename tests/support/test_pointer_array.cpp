// Pointer array: inline slots, the move to the heap, ordered removal.
#include "pointer_array.h"

#include <gtest/gtest.h>

#include <cstdint>

static void *ptr(intptr_t i) { return reinterpret_cast<void *>(i); }

TEST(PointerArray, SixtyFifthPushMovesToHeap)
{
  // A fresh array starts with data pointing at its 64 inline slots.
  tesk_pointer_array a;
  EXPECT_EQ(a.capacity, 64);
  EXPECT_EQ(a.data, a.slots);
  for (int i = 1; i <= 64; i++)
    a.push(ptr(i));
  EXPECT_EQ(a.data, a.slots);
  // The 65th push moves the contents to the heap and doubles capacity to 128, keeping every
  // earlier pointer in place.
  a.push(ptr(65));
  EXPECT_NE(a.data, a.slots);
  EXPECT_EQ(a.capacity, 128);
  ASSERT_EQ(a.count, 65);
  for (int i = 0; i < 65; i++)
    EXPECT_EQ(a.data[i], ptr(i + 1));
  // Reaching 300 items doubles capacity again, 128 to 256 to 512.
  for (int i = 66; i <= 300; i++)
    a.push(ptr(i));
  EXPECT_EQ(a.capacity, 512);
  EXPECT_EQ(a.data[299], ptr(300));
}

TEST(PointerArray, RemoveAtKeepsOrder)
{
  tesk_pointer_array a;
  for (int i = 0; i < 5; i++)
    a.push(ptr(i + 1));
  // Index 5 equals the count and -1 is negative, so both removals are ignored.
  a.remove_at(5);
  a.remove_at(-1);
  EXPECT_EQ(a.count, 5);
  a.remove_at(1);
  // After index 1 is removed the values are 1, 3, 4, 5, so index 3 is the last one. Removing it
  // needs no shifting.
  a.remove_at(3); // the last one
  ASSERT_EQ(a.count, 3);
  EXPECT_EQ(a.data[0], ptr(1));
  EXPECT_EQ(a.data[1], ptr(3));
  EXPECT_EQ(a.data[2], ptr(4));
}

TEST(PointerArray, FreeStorageThenReuse)
{
  tesk_pointer_array a;
  for (int i = 0; i < 100; i++)
    a.push(ptr(i));
  // Freeing the storage leaves data null and count zero, and the array can still be used.
  a.free_storage();
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(a.count, 0);
  a.remove_at(0); // nothing to remove, no crash
  a.push(ptr(7));  // starts again on the inline slots
  EXPECT_EQ(a.data, a.slots);
  EXPECT_EQ(a.count, 1);
  // init resets the count and clears the inline slots.
  a.init();
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.slots[0], nullptr);
}
