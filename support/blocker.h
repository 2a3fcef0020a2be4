// tesk_thread_blocker: a counting semaphore over a mutex and a condition
// variable, the library's only waiting primitive.
#pragma once
#include <pthread.h>

class tesk_thread_blocker {
public:
  pthread_mutex_t mutex;
  pthread_cond_t condition;
  int counter;

  tesk_thread_blocker();
  ~tesk_thread_blocker();
  tesk_thread_blocker(const tesk_thread_blocker &) = delete;
  tesk_thread_blocker &operator=(const tesk_thread_blocker &) = delete;

  // Adds one to the counter and wakes a waiter.
  void unblock();
  // Waits until the counter is above 0, then takes one.
  void block();
};
