// tesk_frame_inflate_worker: one thread that inflates a connection's received
// compressed frames beside the thread that reads and parses them. The reading
// thread hands whole frames over in arrival order and takes them back in the
// same order, inflated, while it parses the ones before. The frames in flight
// are bounded (a slot count and a byte cap); a full worker takes no more, and
// the reader stops reading until the parser has taken some back. Each
// finished frame is counted on an eventfd, which the main loop watches like a
// socket. Nothing here logs: a frame's outcome travels with it, and the
// parser reports it when it reaches that frame.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class tesk_frame_inflate_worker {
 public:
  enum {
    slot_count = 16,          // frames in flight at most
    byte_cap = 768 * 1024,    // wire bytes in flight at most (one frame always fits)
  };
  // One received frame. The reader fills size, crypto, cost and body; the
  // worker sets result and out_size (and fills out) for a compressed frame of
  // crypto type 0.
  struct slot {
    int size = 0;    // the header's length: the body's bytes (type byte first)
    int crypto = 0;  // the header's crypto byte
    int cost = 0;    // wire bytes counted against the cap
    std::vector<unsigned char> body;
    int inflated = 0;  // 1 when the worker inflated the body into out
    int result = 0;    // TESK_INFLATE_* of the inflating
    int out_size = 0;
    std::vector<unsigned char> out;
  };

  tesk_frame_inflate_worker() = default;
  // Stops and joins the thread; frames still in flight are dropped.
  ~tesk_frame_inflate_worker();
  tesk_frame_inflate_worker(const tesk_frame_inflate_worker &) = delete;
  tesk_frame_inflate_worker &operator=(const tesk_frame_inflate_worker &) = delete;

  // Makes the eventfd and starts the thread; false (logged) when either fails.
  bool start();
  int wake_descriptor() const { return event_fd; }

  // The reading thread's side. The free slot next in order when a frame of
  // cost bytes fits now, else none; push hands it to the worker.
  slot *back(int cost);
  void push();
  // The oldest slot once the worker has finished it, else none; with wait,
  // waits for the worker while it holds one. pop releases it.
  slot *front(bool wait);
  void pop();
  // Empties the eventfd's count (the main loop's wake-up was seen).
  void clear_wake();

 private:
  void run();
  void inflate(slot &s);

  std::mutex lock;
  std::condition_variable work_ready;  // a frame was pushed, or stop
  std::condition_variable frame_done;  // the worker finished a frame
  unsigned queued = 0, done = 0, taken = 0;  // counts since start: taken <= done <= queued
  int bytes = 0;                             // cost of the slots in flight
  bool stopping = false;
  slot ring[slot_count];
  std::thread thread;
  int event_fd = -1;
};
