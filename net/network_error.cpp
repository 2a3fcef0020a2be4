// Network error codes: the errno table and the texts of the codes.
#include "network_error.h"

#include <cerrno>

namespace {

// The highest system error number in the table. tesk_network_map_errno reports anything larger as
// unknown.
const int max_errno = 115;

// Code for each system error number 0..115; unlisted numbers stay -1.
struct errno_table {
  // A signed char is enough because every code lies between -44 and -1.
  signed char code[max_errno + 1];

  errno_table()
  {
    // Every slot starts as unknown. Each set call then overrides one slot, so a number that is
    // never set keeps -1.
    for (int i = 0; i <= max_errno; i++)
      code[i] = TESK_NETERR_UNKNOWN;
    set(0, TESK_NETERR_NO_ERROR);
    set(ENOTCONN, TESK_NETERR_NOT_CONNECTED);
    set(EISCONN, TESK_NETERR_ALREADY_CONNECTED);
    set(EALREADY, TESK_NETERR_ALREADY_DONE);
    set(ETIMEDOUT, TESK_NETERR_TIMEOUT);
    set(ECONNREFUSED, TESK_NETERR_CONNECTION_REFUSED);
    set(EINTR, TESK_NETERR_INTERRUPTED);
    set(EINPROGRESS, TESK_NETERR_IN_PROGRESS);
    set(EAGAIN, TESK_NETERR_WOULD_BLOCK);
    set(EWOULDBLOCK, TESK_NETERR_WOULD_BLOCK);
#ifdef ERESTART
    set(ERESTART, TESK_NETERR_WOULD_BLOCK);
#endif
    set(ENETRESET, TESK_NETERR_NETWORK_RESET);
    set(ENETUNREACH, TESK_NETERR_NETWORK_UNREACHABLE);
    set(ENETDOWN, TESK_NETERR_NETWORK_DOWN);
    set(EHOSTUNREACH, TESK_NETERR_HOST_UNREACHABLE);
    set(EHOSTDOWN, TESK_NETERR_HOST_DOWN);
    set(ECONNABORTED, TESK_NETERR_CONNECTION_RESET);
    set(ECONNRESET, TESK_NETERR_CONNECTION_RESET);
    set(EPIPE, TESK_NETERR_BROKEN_PIPE);
    set(ESHUTDOWN, TESK_NETERR_BROKEN_PIPE);
    set(EADDRINUSE, TESK_NETERR_ADDRESS_IN_USE);
    set(EMSGSIZE, TESK_NETERR_MESSAGE_SIZE);
    set(ENOMEM, TESK_NETERR_NO_MEMORY);
    set(ENOBUFS, TESK_NETERR_NO_MEMORY);
    set(ENFILE, TESK_NETERR_OUT_OF_DESCRIPTORS);
    set(EMFILE, TESK_NETERR_OUT_OF_DESCRIPTORS);
    set(EFAULT, TESK_NETERR_FAULT);
    set(EBADF, TESK_NETERR_BAD_ARGUMENT);
    set(EINVAL, TESK_NETERR_BAD_ARGUMENT);
#ifdef EBADFD
    set(EBADFD, TESK_NETERR_BAD_ARGUMENT);
#endif
    set(ENOTSOCK, TESK_NETERR_BAD_ARGUMENT);
  }

  void set(int error_number, int value)
  {
    // The bounds check skips any constant above 115 on a platform where it is larger. Such an
    // errno then maps to TESK_NETERR_UNKNOWN instead of writing past the array.
    if (error_number >= 0 && error_number <= max_errno)
      code[error_number] = (signed char)value;
  }
};

const errno_table &table()
{
  // A function-local static: it is built on the first call, and C++ makes that construction
  // thread-safe.
  static const errno_table t;
  return t;
}

// Texts of -44..-2, indexed by -code - 2; null entries are unknown.
const char *const code_texts[43] = {
  "no error",                               // -2
  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // -3..-9
  "network socket subsystem uninitialized", // -10
  "bad function argument",                  // -11
  "address/segmentation fault",             // -12
  "out of file descriptors",                // -13
  "oom or buffer space",                    // -14
  "data too big for operation",             // -15
  "address in use",                         // -16
  nullptr, nullptr, nullptr,                // -17..-19
  "broken network pipe",                    // -20
  "connection aborted/reset",               // -21
  "remote host down",                       // -22
  "remote host unreachable",                // -23
  "network down",                           // -24
  "network unreachable",                    // -25
  "network was reset",                      // -26
  nullptr, nullptr, nullptr,                // -27..-29
  "would block",                            // -30
  "in progress",                            // -31
  "interrupted",                            // -32
  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // -33..-39
  "connection refused",                     // -40
  "timeout",                                // -41
  "already done",                           // -42
  "already is connected",                   // -43
  "is not connected",                       // -44
};

} // namespace

tesk_network_error tesk_network_map_errno(int error_number)
{
  // Negative numbers and numbers above 115 return unknown without indexing the table.
  if (error_number < 0 || error_number > max_errno)
    return TESK_NETERR_UNKNOWN;
  return table().code[error_number];
}

tesk_network_error tesk_network_last_error()
{
  // Reads errno at call time. It must follow the failing call before anything else can change
  // errno.
  return tesk_network_map_errno(errno);
}

const char *tesk_network_error_name(tesk_network_error code)
{
  // -1 (unknown) and every result of 0 or above fall outside the table. For example, -30 indexes
  // entry 28 and gives "would block".
  if (code > -2 || code < -44)
    return "unknown error";
  const char *text = code_texts[-code - 2];
  return text ? text : "unknown error";
}

int tesk_network_is_retryable(tesk_network_error code)
{
  // NO_ERROR counts as retryable, so a call that failed with errno 0 is treated as "try again".
  return code == TESK_NETERR_IN_PROGRESS || code == TESK_NETERR_WOULD_BLOCK ||
         code == TESK_NETERR_INTERRUPTED || code == TESK_NETERR_NO_ERROR;
}
