// Counting blocker: unblock adds, block waits and takes.
#include "blocker.h"
#include "tesk_hooks.h"

tesk_thread_blocker::tesk_thread_blocker() : counter(0)
{
  pthread_mutex_init(&mutex, nullptr);
  pthread_cond_init(&condition, nullptr);
}

tesk_thread_blocker::~tesk_thread_blocker()
{
  // When the counter is nonzero, the error is logged and the mutex and condition are left
  // undestroyed.
  if (counter != 0) {
    library_log("Error in ~tesk_thread_blocker(), unblock counter was nonzero on destruct?", 2, 7);
    return;
  }
  pthread_cond_destroy(&condition);
  pthread_mutex_destroy(&mutex);
}

void tesk_thread_blocker::unblock()
{
  pthread_mutex_lock(&mutex);
  // Signalling before the increment is fine: the woken waiter cannot re-test the counter until
  // this thread unlocks.
  pthread_cond_signal(&condition);
  counter++;
  pthread_mutex_unlock(&mutex);
}

void tesk_thread_blocker::block()
{
  pthread_mutex_lock(&mutex);
  // The loop re-tests the counter after every wake, which covers spurious wakeups and another
  // blocker taking the count first.
  while (counter <= 0)
    pthread_cond_wait(&condition, &mutex);
  counter--;
  pthread_mutex_unlock(&mutex);
}
