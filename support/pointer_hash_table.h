// Chained hash table of untyped pointers ("things") with hash and match
// functions supplied by its owner. The table owns its nodes and bucket array,
// never the things. 256 buckets at first, doubling whenever more than half as
// many things as buckets are stored. One thread at a time.
#pragma once
#include <cstdint>

typedef unsigned (*tesk_thing_hash_function)(const void *thing);
typedef unsigned (*tesk_key_hash_function)(const void *key);
typedef int (*tesk_thing_match_function)(const void *thing, const void *key);

struct tesk_void_pointer_hash_node {
  void *thing;
  tesk_void_pointer_hash_node *next;
  uint32_t hash; // the thing's hash when it was added
};

class tesk_void_pointer_hash_table {
public:
  tesk_thing_hash_function thing_hash;
  tesk_key_hash_function key_hash;
  tesk_thing_match_function match;
  tesk_void_pointer_hash_node **buckets;
  uint32_t capacity;
  uint32_t mask;
  uint32_t count;

  tesk_void_pointer_hash_table(tesk_thing_hash_function thing_hash_fn, tesk_key_hash_function key_hash_fn,
                               tesk_thing_match_function match_fn);
  ~tesk_void_pointer_hash_table();
  tesk_void_pointer_hash_table(const tesk_void_pointer_hash_table &) = delete;
  tesk_void_pointer_hash_table &operator=(const tesk_void_pointer_hash_table &) = delete;

  void add(void *thing);
  // The first thing in the key's bucket that matches the key, or null.
  void *find(const void *key) const;
  // Removes that very pointer: 1 if it was there, else 0.
  int remove(void *thing);
  void expand_hash_table();
  // Frees every node; the bucket array stays.
  void clear();
};

// Snapshot of a table's things: a heap array and its length.
struct tesk_void_pointer_hash_table_contents {
  void **things = nullptr;
  int length = 0;
  void add(const tesk_void_pointer_hash_table *table);
};

// Frees the snapshot's array; pointer null and length 0 afterwards.
void tesk_buffer_free(tesk_void_pointer_hash_table_contents *contents);
