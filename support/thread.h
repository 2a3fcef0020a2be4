// Detached threads: the way the client starts its sound-pack updater.
#pragma once

typedef void (*tesk_thread_function)(void *argument);

// Starts a detached thread running function(argument): 1 on success. The
// name is for the caller's reading only; it is not applied to the thread.
int tesk_thread_create(const char *name, tesk_thread_function function, void *argument);
