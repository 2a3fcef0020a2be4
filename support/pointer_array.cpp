// Pointer array: growth by doubling onto the heap, ordered removal.
#include "pointer_array.h"
#include "tesk_hooks.h"

#include <climits>
#include <cstdlib>
#include <cstring>

void tesk_pointer_array::init()
{
  count = 0;
  capacity = inline_slots;
  data = slots;
  slots[0] = nullptr;
}

void tesk_pointer_array::push(void *pointer)
{
  // A null data means free_storage ran; init puts the array back on the inline slots.
  if (!data)
    init();
  if (count >= capacity) {
    void **grown = nullptr;
    // The guard keeps capacity * 2 within int; growth runs 64, 128, 256 and so on.
    if (capacity <= INT_MAX / 2)
      grown = static_cast<void **>(malloc(sizeof(void *) * static_cast<size_t>(capacity) * 2));
    if (!grown) {
      library_log("Error in tesk_pointer_array::push(), unable to grow the array; pointer dropped.", 2, 1);
      return;
    }
    memcpy(grown, data, sizeof(void *) * static_cast<size_t>(count));
    // The inline slots are part of the object and must never be passed to free.
    if (data != slots)
      free(data);
    data = grown;
    capacity *= 2;
  }
  data[count++] = pointer;
}

void tesk_pointer_array::remove_at(int index)
{
  if (!data || index < 0 || index >= count)
    return;
  // Example: with count 5 and index 1, count becomes 4 and the 3 pointers after index move down
  // one place.
  count--;
  memmove(data + index, data + index + 1, sizeof(void *) * static_cast<size_t>(count - index));
}

void tesk_pointer_array::free_storage()
{
  if (data && data != slots)
    free(data);
  data = nullptr;
  count = 0;
  capacity = 0;
}
