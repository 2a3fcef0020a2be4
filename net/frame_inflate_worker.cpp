// tesk_frame_inflate_worker: the ring of frames in flight and the thread
// that inflates them.
#include "frame_inflate_worker.h"

#include "library_log.h"
#include "packet_framer.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

tesk_frame_inflate_worker::~tesk_frame_inflate_worker()
{
  {
    std::lock_guard<std::mutex> hold(lock);
    stopping = true;
  }
  work_ready.notify_one();
  if (thread.joinable())
    thread.join();
  if (event_fd >= 0)
    close(event_fd);
}

bool tesk_frame_inflate_worker::start()
{
  if (thread.joinable())
    return true;
  if (event_fd < 0)
    event_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (event_fd < 0) {
    TESK_LOG(2, 2, "Error in tesk_frame_inflate_worker::start(), eventfd failed, errno %d.", errno);
    return false;
  }
  try {
    thread = std::thread(&tesk_frame_inflate_worker::run, this);
  } catch (const std::system_error &e) {
    TESK_LOG(2, 2, "Error in tesk_frame_inflate_worker::start(), no thread: %s.", e.what());
    return false;
  }
  return true;
}

tesk_frame_inflate_worker::slot *tesk_frame_inflate_worker::back(int cost)
{
  std::lock_guard<std::mutex> hold(lock);
  if (queued - taken >= (unsigned)slot_count)
    return nullptr;
  if (queued != taken && bytes + cost > byte_cap)
    return nullptr;
  return &ring[queued % slot_count];
}

void tesk_frame_inflate_worker::push()
{
  {
    std::lock_guard<std::mutex> hold(lock);
    bytes += ring[queued % slot_count].cost;
    queued++;
  }
  work_ready.notify_one();
}

tesk_frame_inflate_worker::slot *tesk_frame_inflate_worker::front(bool wait)
{
  std::unique_lock<std::mutex> hold(lock);
  if (wait)
    frame_done.wait(hold, [this] { return done != taken || queued == taken; });
  return done != taken ? &ring[taken % slot_count] : nullptr;
}

void tesk_frame_inflate_worker::pop()
{
  std::lock_guard<std::mutex> hold(lock);
  if (done == taken)
    return;
  bytes -= ring[taken % slot_count].cost;
  taken++;
}

void tesk_frame_inflate_worker::clear_wake()
{
  uint64_t count;
  if (event_fd >= 0 && read(event_fd, &count, sizeof count) < 0 && errno != EAGAIN)
    TESK_LOG(2, 2, "Error in tesk_frame_inflate_worker::clear_wake(), read failed, errno %d.", errno);
}

// Only compressed frames of crypto type 0 are inflated; the reader checks the
// rest, and this frame's other faults, when it takes the frame back.
void tesk_frame_inflate_worker::inflate(slot &s)
{
  s.inflated = 0;
  s.result = TESK_INFLATE_OK;
  s.out_size = 0;
  if (s.crypto != 0 || s.size < 1 || !(s.body[0] & TESK_FRAME_COMPRESSED))
    return;
  if (s.out.size() < (size_t)TESK_FRAME_SCRATCH_SIZE)
    s.out.resize(TESK_FRAME_SCRATCH_SIZE);
  s.result = tesk_inflate_frame_body(s.body.data() + 1, s.size - 1, s.out.data(), &s.out_size);
  s.inflated = 1;
}

// The slot at done belongs to this thread from its push until done moves on.
void tesk_frame_inflate_worker::run()
{
  std::unique_lock<std::mutex> hold(lock);
  for (;;) {
    work_ready.wait(hold, [this] { return stopping || done != queued; });
    if (stopping)
      return;
    slot &s = ring[done % slot_count];
    hold.unlock();
    inflate(s);
    hold.lock();
    done++;
    frame_done.notify_one();
    // The count only grows until the reader empties it; a write refused for a
    // full count leaves the descriptor readable all the same.
    uint64_t one = 1;
    ssize_t written = write(event_fd, &one, sizeof one);
    (void)written;
  }
}
