// Block allocation for the object pools, with process-wide totals.
#include "bulk_pool.h"
#include "library_log.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

static std::atomic<int> bulk_bytes_total{0};
static std::atomic<int> bulk_blocks_total{0};

static const char *pool_name(const char *type_name) { return type_name ? type_name : "(null)"; }

void *tesk_bulk_allocate(int object_size, const char *type_name, int block_bytes)
{
  // Sizes are worked out in 64 bits so that no int argument can overflow them.
  int64_t words = (static_cast<int64_t>(object_size) + 7) / 8;
  // A zero or negative object_size still gets one 8-byte word, which is room for the free-list
  // link.
  if (words <= 0)
    words = 1;
  int64_t rounded = words * 8;
  // For example, object_size 20 rounds to 24. With block_bytes 4096 that gives 170 objects and a
  // total of 4080 bytes.
  int64_t objects = block_bytes / rounded;
  // A block_bytes value smaller than one object still yields one object.
  if (objects < 1)
    objects = 1;
  int64_t total = objects * rounded;
  TESK_LOG(256, 9, "Allocating %6d objects of size %6d (%9d bytes), type '%s'", static_cast<int>(objects),
           static_cast<int>(rounded), static_cast<int>(total), pool_name(type_name));

  char *block = static_cast<char *>(malloc(static_cast<size_t>(total)));
  if (block) {
    bulk_bytes_total += static_cast<int>(total);
    bulk_blocks_total += 1;
    // Each object's first word points to the next object in address order, and the last one's is
    // null. take() walks this chain.
    for (int64_t i = 0; i < objects; i++) {
      char *object = block + i * rounded;
      *reinterpret_cast<void **>(object) = (i + 1 < objects) ? block + (i + 1) * rounded : nullptr;
    }
    return block;
  }

  TESK_LOG(1, 9,
           "Error in tesk_bulk_allocate(), malloc failed for %6d objects of size %6d (%9d bytes), type '%s'.  Trying "
           "single object.",
           static_cast<int>(objects), static_cast<int>(rounded), static_cast<int>(total), pool_name(type_name));
  // After the full block fails, a single rounded object is tried before giving up.
  block = static_cast<char *>(malloc(static_cast<size_t>(rounded)));
  if (!block) {
    TESK_LOG(1, 9,
             "Error in tesk_bulk_allocate(), malloc failed for %6d objects of size %6d (%9d bytes), type '%s'.  "
             "Failing and exiting.",
             1, static_cast<int>(rounded), static_cast<int>(rounded), pool_name(type_name));
    exit(1);
  }
  // The totals count the single object as one block of rounded bytes.
  bulk_bytes_total += static_cast<int>(rounded);
  bulk_blocks_total += 1;
  *reinterpret_cast<void **>(block) = nullptr;
  return block;
}

void tesk_bulk_allocate_stats(int *bytes, int *blocks)
{
  if (bytes)
    *bytes = bulk_bytes_total.load();
  if (blocks)
    *blocks = bulk_blocks_total.load();
}

void tesk_bulk_pool::refill()
{
  // take() calls this only when head is null, so overwriting head loses no free objects.
  head = tesk_bulk_allocate(object_size, type_name, block_bytes);
}
