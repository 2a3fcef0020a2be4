// Free-list pools of fixed-size objects carved from large blocks. Objects
// taken from a pool are always given back to the same pool, never to the
// heap, so a pool only grows. A pool takes no lock: each one belongs to one
// thread (or its owner guards it).
#pragma once

// Allocates one block of objects of object_size bytes (rounded up to a
// multiple of 8) and returns them chained through their first word in
// address order, the last one's next word null. Ends the process when not
// even one object can be had.
void *tesk_bulk_allocate(int object_size, const char *type_name, int block_bytes);

// Totals over every tesk_bulk_allocate call: bytes obtained and blocks.
void tesk_bulk_allocate_stats(int *bytes, int *blocks);

struct tesk_bulk_pool {
  void *head;            // first free object, null when empty
  const char *type_name; // names the object type in messages
  int block_bytes;       // bytes one refill should take
  int object_size;       // bytes per object

  constexpr tesk_bulk_pool(const char *name, int size, int block)
    : head(nullptr), type_name(name), block_bytes(block), object_size(size) {}
  // At exit the pool forgets its objects without freeing them.
  ~tesk_bulk_pool() { head = nullptr; type_name = nullptr; }
  tesk_bulk_pool(const tesk_bulk_pool &) = delete;
  tesk_bulk_pool &operator=(const tesk_bulk_pool &) = delete;

  void refill();

  // Takes one object; its contents are undefined, the caller initialises it.
  void *take()
  {
    if (!head)
      refill();
    void *object = head;
    head = *static_cast<void **>(object);
    return object;
  }
  // Gives an object back to this pool.
  void give(void *object)
  {
    if (!object)
      return;
    *static_cast<void **>(object) = head;
    head = object;
  }
  template <class T> T *take_as() { return static_cast<T *>(take()); }
};
