// Opening files that someone else may have planted or swapped: a file to
// write is taken only when it is this user's own regular file, and a file to
// read is taken only when it is a regular file, without ever blocking on a
// FIFO or a device.
#pragma once

// Opens path for writing (appending when append is set, else truncated once
// it has passed the checks), creating it with mode when it is missing. Never
// follows a link in the last component, and refuses anything but a regular
// file owned by this user with no second name. The descriptor (close-on-exec)
// or -1 with errno set (EPERM for a refused file).
int tesk_open_own_file(const char *path, int append, int mode);

// Reads a whole regular file of at most size bytes into buffer. 1 with
// *length set; 0 when the file does not exist; -1 when it cannot be read, is
// not a regular file (a FIFO, a device, a directory, also behind a link) or
// holds more than size bytes (then errno is EFBIG).
int tesk_read_regular_file(const char *path, char *buffer, int size, int *length);
