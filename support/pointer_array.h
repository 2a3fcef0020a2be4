// Growable array of pointers whose first 64 slots live inside the object.
// The data pointer refers to the inline slots until the array first grows,
// so an array must not be copied byte-wise once in use.
#pragma once

struct tesk_pointer_array {
  enum { inline_slots = 64 };
  void *slots[inline_slots];
  void **data;
  int capacity;
  int count;

  tesk_pointer_array() { init(); }
  tesk_pointer_array(const tesk_pointer_array &) = delete;
  tesk_pointer_array &operator=(const tesk_pointer_array &) = delete;
  ~tesk_pointer_array() { free_storage(); }

  // Empty, capacity 64, data on the inline slots.
  void init();
  // Appends, doubling the capacity when full; a pointer that finds no room is
  // dropped with a logged error.
  void push(void *pointer);
  // Removes the entry at index keeping the order; a bad index is ignored.
  void remove_at(int index);
  // Frees the heap storage if the array has grown; data null and the array
  // empty afterwards (a later push starts it again on the inline slots).
  void free_storage();
};
