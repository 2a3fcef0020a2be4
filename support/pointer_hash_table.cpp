// Chained pointer hash table: insertion at the chain front, doubling growth,
// removal by pointer identity and snapshots of every stored thing.
#include "pointer_hash_table.h"
#include "library_log.h"

#include <cstdio>
#include <cstdlib>

// Must stay a power of two, because a bucket is found as hash & mask with mask = capacity - 1.
static const uint32_t initial_buckets = 256;
// Chains longer than this are logged but the thing is still added.
static const int long_chain = 50;

tesk_void_pointer_hash_table::tesk_void_pointer_hash_table(tesk_thing_hash_function thing_hash_fn,
                                                           tesk_key_hash_function key_hash_fn,
                                                           tesk_thing_match_function match_fn)
  : thing_hash(thing_hash_fn), key_hash(key_hash_fn), match(match_fn), buckets(nullptr),
    capacity(initial_buckets), mask(initial_buckets - 1), count(0)
{
  // When this allocation fails buckets stays null, and add, find, remove, expand and the snapshot
  // then do nothing.
  buckets = static_cast<tesk_void_pointer_hash_node **>(calloc(initial_buckets, sizeof *buckets));
  if (!buckets)
    library_log("Error in tesk_void_pointer_hash_table(), initial table alloc failed.", 1, 1);
}

tesk_void_pointer_hash_table::~tesk_void_pointer_hash_table()
{
  clear();
  free(buckets);
  buckets = nullptr;
  thing_hash = nullptr;
  key_hash = nullptr;
  match = nullptr;
  capacity = 0;
  mask = 0;
  count = 0;
}

void tesk_void_pointer_hash_table::clear()
{
  if (buckets)
    for (uint32_t b = 0; b < capacity; b++) {
      tesk_void_pointer_hash_node *node = buckets[b];
      while (node) {
        tesk_void_pointer_hash_node *next = node->next;
        free(node);
        node = next;
      }
      buckets[b] = nullptr;
    }
  count = 0;
}

void tesk_void_pointer_hash_table::add(void *thing)
{
  if (!buckets || !thing_hash)
    return;
  // Growth is checked before inserting: with 256 buckets it runs on the add that finds count at
  // 129, giving 512 buckets.
  if (count > capacity / 2)
    expand_hash_table();
  uint32_t hash = thing_hash(thing);
  uint32_t bucket = hash & mask;
  int chain = 0;
  // Duplicates are found only by pointer identity in the thing's own bucket; two distinct pointers
  // matching the same key are both stored.
  for (tesk_void_pointer_hash_node *node = buckets[bucket]; node; node = node->next, chain++)
    if (node->thing == thing) {
      library_log("Error in tesk_void_pointer_hash_table::add(), attempt to add duplicate thing.", 4, 1);
      return;
    }
  if (chain > long_chain) {
    TESK_LOG(8, 1, "Error in tesk_void_pointer_hash_table::add(), found %d things in bucket %d.", chain,
             static_cast<int>(bucket));
  }
  tesk_void_pointer_hash_node *node = static_cast<tesk_void_pointer_hash_node *>(malloc(sizeof *node));
  if (!node) {
    library_log("Error in tesk_void_pointer_hash_table::add(), node alloc failed.", 2, 1);
    return;
  }
  node->thing = thing;
  node->hash = hash;
  // New nodes go at the chain front, so find returns the most recently added match first.
  node->next = buckets[bucket];
  buckets[bucket] = node;
  count++;
}

void *tesk_void_pointer_hash_table::find(const void *key) const
{
  if (!buckets || !key_hash || !match)
    return nullptr;
  uint32_t hash = key_hash(key);
  // key_hash must give, for a key, the same value thing_hash gives for each thing matching it, or
  // find searches the wrong bucket.
  for (tesk_void_pointer_hash_node *node = buckets[hash & mask]; node; node = node->next)
    if (match(node->thing, key))
      return node->thing;
  return nullptr;
}

int tesk_void_pointer_hash_table::remove(void *thing)
{
  if (!buckets || !thing_hash)
    return 0;
  uint32_t hash = thing_hash(thing);
  // Walking a pointer to the link lets a node be unlinked the same way whether it is the chain
  // head or further along.
  tesk_void_pointer_hash_node **link = &buckets[hash & mask];
  for (; *link; link = &(*link)->next)
    if ((*link)->thing == thing) {
      tesk_void_pointer_hash_node *node = *link;
      *link = node->next;
      free(node);
      count--;
      return 1;
    }
  return 0;
}

void tesk_void_pointer_hash_table::expand_hash_table()
{
  if (!buckets)
    return;
  uint32_t new_capacity = capacity * 2;
  tesk_void_pointer_hash_node **fresh = nullptr;
  // Doubling a uint32_t wraps to 0 at 2^31 buckets; the comparison then leaves fresh null and the
  // old table stays in use.
  if (new_capacity > capacity)
    fresh = static_cast<tesk_void_pointer_hash_node **>(calloc(new_capacity, sizeof *fresh));
  if (!fresh) {
    TESK_LOG(2, 1,
             "Error in tesk_void_pointer_hash_table::expand_hash_table(), unable to allocate table of size %d.  Using "
             "old table.",
             static_cast<int>(new_capacity));
    return;
  }
  uint32_t new_mask = new_capacity - 1;
  for (uint32_t b = 0; b < capacity; b++) {
    tesk_void_pointer_hash_node *node = buckets[b];
    while (node) {
      tesk_void_pointer_hash_node *next = node->next;
      // The stored hash is reused, so thing_hash is not called again while rehashing; nodes land
      // at their new chain fronts.
      uint32_t target = node->hash & new_mask;
      node->next = fresh[target];
      fresh[target] = node;
      node = next;
    }
  }
  free(buckets);
  buckets = fresh;
  capacity = new_capacity;
  mask = new_mask;
}

void tesk_void_pointer_hash_table_contents::add(const tesk_void_pointer_hash_table *table)
{
  // Any earlier snapshot is released first, so repeated calls do not leak.
  tesk_buffer_free(this);
  if (!table || !table->buckets)
    return;
  uint32_t wanted = table->count;
  if (wanted > 0) {
    things = static_cast<void **>(malloc(wanted * sizeof *things));
    // If the array cannot be allocated, the walk still runs with wanted 0 to count things for the
    // check below, and the snapshot stays empty.
    if (!things)
      wanted = 0;
  }
  int found = 0;
  for (uint32_t b = 0; b < table->capacity; b++)
    for (tesk_void_pointer_hash_node *node = table->buckets[b]; node; node = node->next) {
      if (static_cast<uint32_t>(length) < wanted)
        things[length++] = node->thing;
      found++;
    }
  if (static_cast<uint32_t>(found) != table->count) {
    TESK_LOG(4, 1,
             "Error in tesk_void_pointer_hash_table_contents::add(), found %d things but cached table count was %d.",
             found, static_cast<int>(table->count));
  }
}

void tesk_buffer_free(tesk_void_pointer_hash_table_contents *contents)
{
  if (!contents)
    return;
  // free accepts a null pointer, so an empty or already freed snapshot can be passed again.
  free(contents->things);
  contents->things = nullptr;
  contents->length = 0;
}
