// Byte FIFO over a chain of 4072-byte buffers, and the process-wide free list
// those buffers cycle through. The free list is shared by every queue on
// every thread, so it is guarded by a mutex held only while a buffer (or a
// whole chain) is pushed or popped.
#include "data_queue.h"

#include "fixed_string.h"
#include "tesk_hooks.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Guards free_list alone. It is held only for one pop, one splice or the count, and never across
// malloc.
std::mutex free_list_mutex;
// A stack of reusable buffers linked through next. Nothing here ever returns a buffer to the heap.
private_socket_queue_buffer *free_list = nullptr;

// Pops from the free list, or mallocs when the list is empty, with the lock already released. It
// then resets the positions and link, and returns null only when malloc fails.
private_socket_queue_buffer *get_buffer()
{
  private_socket_queue_buffer *buffer = nullptr;
  {
    std::lock_guard<std::mutex> lock(free_list_mutex);
    buffer = free_list;
    if (buffer)
      free_list = buffer->next;
  }
  if (!buffer)
    buffer = static_cast<private_socket_queue_buffer *>(malloc(sizeof(private_socket_queue_buffer)));
  if (!buffer)
    return nullptr;
  buffer->write_position = 0;
  buffer->read_position = 0;
  buffer->next = nullptr;
  buffer->data[0] = 0;
  return buffer;
}

// Returns a chain of buffers (linked through next) to the free list.
void put_chain(private_socket_queue_buffer *first)
{
  // Walks to the chain's end outside the lock, so the whole chain is spliced onto the free list
  // with a single locked push.
  if (!first)
    return;
  private_socket_queue_buffer *last = first;
  while (last->next)
    last = last->next;
  std::lock_guard<std::mutex> lock(free_list_mutex);
  last->next = free_list;
  free_list = first;
}

bool exhausted(const private_socket_queue_buffer *b)
{
  return b->read_position >= b->write_position;
}

bool full(const private_socket_queue_buffer *b)
{
  return b->write_position >= private_socket_queue_buffer::size;
}

} // namespace

// Walks the whole free list under the lock, so the cost grows with the number of free buffers.
int tesk_socket_data_queue_free_count()
{
  std::lock_guard<std::mutex> lock(free_list_mutex);
  int count = 0;
  for (private_socket_queue_buffer *b = free_list; b; b = b->next)
    count++;
  return count;
}

void tesk_socket_data_queue::init(int limit)
{
  head = nullptr;
  write_buffer = nullptr;
  buffer_limit = limit;
  buffer_count = 0;
  overflow_flag = 0;
}

int tesk_socket_data_queue::try_create_new_buffer()
{
  // A limit of zero or below means unlimited. A refusal sets overflow_flag, which the next buffer
  // creation or any head release clears.
  if (buffer_limit > 0 && buffer_count >= buffer_limit) {
    overflow_flag = 1;
    return 0;
  }
  private_socket_queue_buffer *buffer = get_buffer();
  if (!buffer) {
    library_log("Error in tesk_socket_data_queue::try_create_new_buffer(), memory allocation fail in "
                "private_socket_queue_buffer::get_buffer().",
                1, 2);
    return 0;
  }
  // The queue keeps no tail pointer, so a new buffer is linked at the end by walking from head.
  if (!head) {
    head = buffer;
  } else {
    private_socket_queue_buffer *tail = head;
    while (tail->next)
      tail = tail->next;
    tail->next = buffer;
  }
  write_buffer = buffer;
  buffer_count++;
  overflow_flag = 0;
  return 1;
}

int tesk_socket_data_queue::put_byte(unsigned char byte)
{
  if (!write_buffer && !try_create_new_buffer())
    return 0;
  // write_buffer always has room here, because it is dropped as soon as it fills.
  write_buffer->data[write_buffer->write_position++] = byte;
  if (full(write_buffer))
    write_buffer = nullptr;
  return 1;
}

int tesk_socket_data_queue::put_data(const void *bytes, int n)
{
  if (!bytes || n <= 0)
    return 0;
  const unsigned char *p = static_cast<const unsigned char *>(bytes);
  int stored = 0;
  while (stored < n) {
    // The copy stops early when the limit or memory refuses a buffer, so callers compare the
    // return with n. Example: on an empty queue with limit 1 and 5000 bytes, the first buffer
    // takes 4072 bytes, the second is refused, and 4072 is returned.
    if (!write_buffer && !try_create_new_buffer())
      break;
    // Copy as much as fits in the write buffer in one go.
    int room = private_socket_queue_buffer::size - write_buffer->write_position;
    int chunk = n - stored < room ? n - stored : room;
    memcpy(write_buffer->data + write_buffer->write_position, p + stored, (size_t)chunk);
    write_buffer->write_position += chunk;
    stored += chunk;
    if (full(write_buffer))
      write_buffer = nullptr;
  }
  return stored;
}

int tesk_socket_data_queue::put_string(const char *text)
{
  if (!text)
    return 0;
  return put_data(text, (int)strlen(text));
}

// Precondition: head is non-null. When write_buffer was the head, it is cleared so later writes
// never fill a buffer the free list now owns.
void tesk_socket_data_queue::release_head()
{
  private_socket_queue_buffer *b = head;
  head = b->next;
  if (write_buffer == b)
    write_buffer = nullptr;
  b->next = nullptr;
  put_chain(b);
  buffer_count--;
  overflow_flag = 0;
}

int tesk_socket_data_queue::read_block(void *dest, int n)
{
  if (!head || !dest || n <= 0)
    return 0;
  // An empty head with buffers behind it should not arise, because a read-out full head is
  // released at once. It is logged and nothing is read.
  if (exhausted(head)) {
    if (head->next)
      library_log("Warning in tesk_socket_data_queue::read_block(), top buffer empty in list of other buffers.", 4,
                  2);
    return 0;
  }
  unsigned char *out = static_cast<unsigned char *>(dest);
  int copied = 0;
  while (copied < n && head) {
    private_socket_queue_buffer *b = head;
    int available = b->write_position - b->read_position;
    int chunk = n - copied < available ? n - copied : available;
    memcpy(out + copied, b->data + b->read_position, (size_t)chunk);
    b->read_position += chunk;
    copied += chunk;
    // Stop once the request is met while this buffer still has unread bytes.
    if (!exhausted(b))
      break;
    // Only a full buffer is released once read out, because it can take no more bytes. Example: a
    // full head with 4072 unread and 10 bytes in the next buffer, with a request of 5000, copies
    // 4072, releases the head, then copies 10, returning 4082.
    if (full(b)) {
      release_head();
      continue;
    }
    // The partly filled last buffer stays; later bytes follow its read position.
    if (!head)
      library_log("Error in tesk_socket_data_queue::read_block(), null top buffer should be empty instead.", 4, 2);
    else if (head->next)
      library_log("Warning in tesk_socket_data_queue::read_block(), more buffers in list than expected.", 4, 2);
    break;
  }
  return copied;
}

// Subtracts each buffer's unread count until the offset falls inside one. Example: with 3 unread
// bytes in head, offset 5 is the third unread byte of the next buffer.
int tesk_socket_data_queue::peek_byte(int offset) const
{
  if (offset < 0)
    return -1;
  for (const private_socket_queue_buffer *b = head; b; b = b->next) {
    int available = b->write_position - b->read_position;
    if (offset < available)
      return b->data[b->read_position + offset];
    offset -= available;
  }
  return -1;
}

bool tesk_socket_data_queue::is_empty() const
{
  // A lone head that is fully read still counts as empty. It stays linked so that write_buffer can
  // keep filling it.
  return !head || (!head->next && exhausted(head));
}

int tesk_socket_data_queue::get_stored_bytes() const
{
  if (!head)
    return 0;
  // Reports 0 for this inconsistent state rather than summing the other buffers.
  if (exhausted(head) && head->next) {
    library_log("Warning in tesk_socket_data_queue::read_block(), top buffer empty in list of other buffers.", 4, 2);
    return 0;
  }
  int total = 0;
  for (const private_socket_queue_buffer *b = head; b; b = b->next)
    total += b->write_position - b->read_position;
  return total;
}

bool tesk_socket_data_queue::holds(int n) const
{
  // Stops at the first buffer where the remaining n reaches zero, without walking the rest of the
  // chain.
  for (const private_socket_queue_buffer *b = head; b && n > 0; b = b->next)
    n -= b->write_position - b->read_position;
  return n <= 0;
}

int tesk_socket_data_queue::get_remaining_space() const
{
  // Counts written bytes against the limit's full capacity, whether they are read or not, since
  // read space is reused only after its buffer is released. Example: limit 2 and one buffer with
  // 100 written and 50 read give 8144 - 100 = 8044.
  if (buffer_limit <= 0)
    return -1;
  int used = 0;
  for (const private_socket_queue_buffer *b = head; b; b = b->next)
    used += b->write_position;
  int space = buffer_limit * private_socket_queue_buffer::size - used;
  if (space < 0) {
    library_log("Warning in tesk_socket_data_queue::get_remaining_space(), negative available space?", 4, 2);
    return 0;
  }
  return space;
}

int tesk_socket_data_queue::get_line(tesk_fixed_string &dest)
{
  if (!head)
    return 0;
  if (exhausted(head)) {
    if (head->next)
      library_log("Warning in tesk_socket_data_queue::get_line(), top buffer empty in list of other buffers.", 4, 2);
    return 0;
  }
  // On the early returns above, dest keeps its previous contents.
  dest.clear();
  int taken = 0;
  while (head) {
    private_socket_queue_buffer *b = head;
    bool line_end = false;
    if (!exhausted(b)) {
      // Bytes move one at a time so the newline is consumed without being appended. Every other
      // byte, including '\r', is appended.
      unsigned char c = b->data[b->read_position++];
      if (c == '\n') {
        line_end = true;
      } else {
        dest.append_char((char)c);
        taken++;
      }
    }
    // A partly filled last buffer that runs out ends the call. A line with no newline yet is then
    // returned and removed anyway, and a lone newline also returns 0. So 0 can mean either an
    // empty line or no data.
    if (exhausted(b)) {
      if (full(b)) {
        release_head();
      } else {
        if (!head)
          library_log("Error in tesk_socket_data_queue::get_line(), null top buffer should be empty instead.", 4, 2);
        else if (head->next)
          library_log("Warning in tesk_socket_data_queue::get_line(), more buffers in list than expected.", 4, 2);
        return taken;
      }
    }
    if (line_end)
      return taken;
    // When dest reaches capacity, the call returns and the rest of the line stays queued for the
    // next call.
    if (dest.length() >= tesk_fixed_string::max_chars) {
      library_log("Warning in tesk_socket_data_queue::get_line(), dest buffer full.", 4, 2);
      return taken;
    }
  }
  return taken;
}

int tesk_socket_data_queue::copy_text_without_remove(tesk_fixed_string &dest) const
{
  dest.clear();
  if (!head)
    return 1;
  // Unlike is_empty, a lone read-out head makes this return 0 with dest empty. No buffers at all
  // returns 1.
  if (exhausted(head)) {
    if (head->next)
      library_log("Warning in tesk_socket_data_queue::copy_text_without_remove(), top buffer empty in list of "
                  "other buffers.",
                  4, 2);
    return 0;
  }
  for (const private_socket_queue_buffer *b = head; b; b = b->next) {
    for (int i = b->read_position; i < b->write_position; i++) {
      // A zero byte fails the copy with 0, and dest keeps the bytes before it.
      if (b->data[i] == 0) {
        library_log("Warning in tesk_socket_data_queue::copy_text_without_remove(), bailing on data zero.", 4, 2);
        return 0;
      }
      dest.append_char((char)b->data[i]);
      // Reaching capacity also returns 0, even when that byte was the last unread one.
      if (dest.length() >= tesk_fixed_string::max_chars) {
        library_log("Warning in tesk_socket_data_queue::copy_text_without_remove(), dest buffer full.", 4, 2);
        return 0;
      }
    }
  }
  return 1;
}

void tesk_socket_data_queue::clear()
{
  // The whole chain goes back in one locked splice. Resetting buffer_count lets the limit, which
  // is kept, admit buffers again.
  put_chain(head);
  head = nullptr;
  write_buffer = nullptr;
  buffer_count = 0;
  overflow_flag = 0;
}

void tesk_socket_data_queue::release_buffers()
{
  // Identical to clear; the destructor relies on it to hand every buffer back.
  clear();
}
