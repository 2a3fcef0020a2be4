// Lock files: an exclusive lockf lock taken without waiting. They exclude
// other processes only, never other threads of this process.
#pragma once

// Opens or creates path (mode 0600) and locks it: the descriptor, or -1.
int tesk_lock_file(const char *path);
// Releases and closes: 1 if the release succeeded; a negative fd gives 0.
int tesk_unlock_file(int fd);
// The process-wide lock: 1 when taken.
int tesk_global_lock(const char *path);
// 0 if not held; else the release result. The lock counts as released.
int tesk_global_unlock();
