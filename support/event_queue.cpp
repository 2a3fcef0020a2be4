// The event kinds and the queue: posting under the pending-list lock, runs
// under the run-list lock (taking the pending-list lock inside it).
#include "event_queue.h"
#include "tesk_hooks.h"
#include "time_helpers.h"

#include <cstdint>

// Each event keeps its callback as this type, and each typed event's call() casts it back to the
// signature its constructor took.
typedef void (*plain_callback)();

tesk_event_null::tesk_event_null(void (*function)()) { callback = function; }
void tesk_event_null::call()
{
  if (callback)
    callback();
}

tesk_event_v1::tesk_event_v1(void (*function)(void *), void *argument)
{
  callback = reinterpret_cast<plain_callback>(function);
  first_arg = argument;
}
void tesk_event_v1::call()
{
  if (callback)
    reinterpret_cast<void (*)(void *)>(callback)(first_arg);
}

tesk_event_i1::tesk_event_i1(void (*function)(int), int argument)
{
  callback = reinterpret_cast<plain_callback>(function);
  // The int travels in the pointer field by way of intptr_t, and call() reverses both casts, so -5
  // comes back as -5.
  first_arg = reinterpret_cast<void *>(static_cast<intptr_t>(argument));
}
void tesk_event_i1::call()
{
  if (callback)
    reinterpret_cast<void (*)(int)>(callback)(static_cast<int>(reinterpret_cast<intptr_t>(first_arg)));
}

tesk_event_c1::tesk_event_c1(void (*function)(const char *), const char *text)
{
  callback = reinterpret_cast<plain_callback>(function);
  // The event owns this copy and its destructor frees it, so the caller's text need not outlive
  // the post.
  first_arg = safe_strdup(text);
}
tesk_event_c1::~tesk_event_c1()
{
  char *text = static_cast<char *>(first_arg);
  free_and_null(&text);
  first_arg = nullptr;
}
void tesk_event_c1::call()
{
  if (callback)
    reinterpret_cast<void (*)(const char *)>(callback)(static_cast<const char *>(first_arg));
}

tesk_event_c1_c2::tesk_event_c1_c2(void (*function)(const char *, const char *), const char *first,
                                   const char *second)
{
  callback = reinterpret_cast<plain_callback>(function);
  first_arg = safe_strdup(first);
  second_arg = safe_strdup(second);
}
tesk_event_c1_c2::~tesk_event_c1_c2()
{
  char *text = static_cast<char *>(first_arg);
  free_and_null(&text);
  first_arg = nullptr;
  text = static_cast<char *>(second_arg);
  free_and_null(&text);
  second_arg = nullptr;
}
void tesk_event_c1_c2::call()
{
  if (callback)
    reinterpret_cast<void (*)(const char *, const char *)>(callback)(static_cast<const char *>(first_arg),
                                                                    static_cast<const char *>(second_arg));
}

tesk_event_queue::~tesk_event_queue()
{
  std::lock_guard<std::mutex> hold(run_lock);
  while (run_head) {
    tesk_event_base *event = run_head;
    run_head = event->next;
    delete event;
  }
}

void tesk_event_queue::post(tesk_event_base *event, int delay_ms)
{
  if (!event) {
    library_log("Error in tesk_event_queue::post(), NULL event.", 2, 1);
    return;
  }
  // The delay is widened before multiplying so that a long one cannot overflow int: 250 ms posted
  // at 1,000,000 µs is due at 1,250,000.
  event->due = tesk_gettimeofday_useconds() + static_cast<int64_t>(delay_ms) * 1000;
  std::lock_guard<std::mutex> hold(pending_lock);
  // Pushing at the head keeps pending_tail on the oldest pending event, which is where run()
  // attaches the run list.
  event->next = pending_head;
  pending_head = event;
  if (!pending_tail)
    pending_tail = event;
}

void tesk_event_queue::run()
{
  // The clock is read once, before locking, so an event not yet due at this moment waits for a
  // later run.
  int64_t now = tesk_gettimeofday_useconds();
  std::lock_guard<std::mutex> hold(run_lock);
  {
    // Wherever both locks are held, pending_lock is taken second, here and in has_events, so the
    // two cannot deadlock. The whole pending chain goes ahead of the run list in one step.
    std::lock_guard<std::mutex> hold_pending(pending_lock);
    if (pending_head) {
      pending_tail->next = run_head;
      run_head = pending_head;
      pending_head = nullptr;
      pending_tail = nullptr;
    }
  }
  // link is the pointer that leads to the current event, so a due event is unlinked without a
  // previous-node variable.
  tesk_event_base **link = &run_head;
  while (*link) {
    tesk_event_base *event = *link;
    if (event->due <= 0 || event->due <= now) {
      *link = event->next;
      event->next = nullptr;
      // run_lock is held while the callback runs, so the callback may post but must not call run
      // or has_events on this queue.
      event->call();
      delete event;
    } else {
      link = &event->next;
    }
  }
}

tesk_event_queue &tesk_global_event_queue()
{
  static tesk_event_queue queue;
  return queue;
}

void tesk_post_event(tesk_event_base *event, int delay_ms) { tesk_global_event_queue().post(event, delay_ms); }

bool tesk_event_queue::has_events()
{
  std::lock_guard<std::mutex> hold(run_lock);
  std::lock_guard<std::mutex> hold_pending(pending_lock);
  return run_head || pending_head;
}

void tesk_run_events() { tesk_global_event_queue().run(); }
bool tesk_events_waiting() { return tesk_global_event_queue().has_events(); }
