// Detached thread start with a heap start record owned by the new thread.
#include "thread.h"
#include "tesk_hooks.h"

#include <pthread.h>
#include <cstdlib>

namespace {
// Carries the function and its argument across pthread_create. It is malloc'ed by the creator and
// freed by the new thread.
struct thread_start {
  tesk_thread_function function;
  void *argument;
};
} // namespace

static void *tesk_thread_entry(void *record)
{
  thread_start *start = static_cast<thread_start *>(record);
  tesk_thread_function function = start->function;
  void *argument = start->argument;
  // The fields are copied out and the record freed before function runs, so the record is released
  // even if function never returns.
  free(start);
  if (function)
    function(argument);
  return nullptr;
}

// The name argument is ignored.
int tesk_thread_create(const char *, tesk_thread_function function, void *argument)
{
  thread_start *start = static_cast<thread_start *>(malloc(sizeof(thread_start)));
  if (!start) {
    library_log("Error in tesk_thread_create(), thread create failed?", 1, 7);
    return 0;
  }
  start->function = function;
  start->argument = argument;
  pthread_attr_t attr;
  pthread_t thread;
  int ok = pthread_attr_init(&attr) == 0;
  if (ok) {
    ok = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0 &&
         pthread_create(&thread, &attr, tesk_thread_entry, start) == 0;
    pthread_attr_destroy(&attr);
  }
  if (!ok) {
    library_log("Error in tesk_thread_create(), thread create failed?", 1, 7);
    // No thread took the record, so the creator frees it. After a successful create, the record
    // belongs to the new thread.
    free(start);
    return 0;
  }
  return 1;
}
