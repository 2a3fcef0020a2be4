// Timed event queue: deferred calls posted from any thread with a delay, run
// by the main loop once they are due and then destroyed. Posting takes only
// the pending-list lock, so a callback may post further events; those run at
// the next run at the earliest.
#pragma once
#include <cstdint>
#include <mutex>

class tesk_event_base {
public:
  tesk_event_base *next = nullptr;
  int64_t due = 0; // microseconds on the tesk_gettimeofday_useconds clock
  void (*callback)() = nullptr;
  void *first_arg = nullptr;
  void *second_arg = nullptr;

  virtual void call() = 0;
  virtual ~tesk_event_base() { next = nullptr; }
};

// callback ()
class tesk_event_null : public tesk_event_base {
public:
  explicit tesk_event_null(void (*function)());
  void call() override;
};

// callback (pointer)
class tesk_event_v1 : public tesk_event_base {
public:
  tesk_event_v1(void (*function)(void *), void *argument);
  void call() override;
};

// callback (int)
class tesk_event_i1 : public tesk_event_base {
public:
  tesk_event_i1(void (*function)(int), int argument);
  void call() override;
};

// callback (text); the event keeps its own copy of the text.
class tesk_event_c1 : public tesk_event_base {
public:
  tesk_event_c1(void (*function)(const char *), const char *text);
  ~tesk_event_c1() override;
  void call() override;
};

// callback (text, text); the event keeps its own copies of both texts.
class tesk_event_c1_c2 : public tesk_event_base {
public:
  tesk_event_c1_c2(void (*function)(const char *, const char *), const char *first, const char *second);
  ~tesk_event_c1_c2() override;
  void call() override;
};

class tesk_event_queue {
public:
  tesk_event_queue() = default;
  // Deletes the events left in the run list.
  ~tesk_event_queue();
  tesk_event_queue(const tesk_event_queue &) = delete;
  tesk_event_queue &operator=(const tesk_event_queue &) = delete;

  // Takes ownership of event, due delay_ms from now. A null event is
  // reported and ignored.
  void post(tesk_event_base *event, int delay_ms);
  // Runs and destroys every due event.
  void run();
  // True while any event waits, due or not.
  bool has_events();

private:
  tesk_event_base *run_head = nullptr;
  std::mutex run_lock;
  tesk_event_base *pending_head = nullptr;
  tesk_event_base *pending_tail = nullptr;
  std::mutex pending_lock;
};

// The process-wide queue that the main loop runs.
tesk_event_queue &tesk_global_event_queue();
void tesk_post_event(tesk_event_base *event, int delay_ms);
void tesk_run_events();
// True while the process-wide queue holds an event.
bool tesk_events_waiting();
