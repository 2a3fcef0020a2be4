// Network error codes: every failure of a socket call is reported as one of
// these small negative codes, each with a fixed text, so that callers can
// decide on retry, wait or failure without looking at errno.
#pragma once

// Results of 0 or above are successes (a byte count, a ready count or 1).
typedef int tesk_network_error;

enum {
  TESK_NETERR_NOT_CONNECTED = -44,
  TESK_NETERR_ALREADY_CONNECTED = -43,
  TESK_NETERR_ALREADY_DONE = -42,
  TESK_NETERR_TIMEOUT = -41,
  TESK_NETERR_CONNECTION_REFUSED = -40,
  TESK_NETERR_INTERRUPTED = -32,
  TESK_NETERR_IN_PROGRESS = -31,
  TESK_NETERR_WOULD_BLOCK = -30,
  TESK_NETERR_NETWORK_RESET = -26,
  TESK_NETERR_NETWORK_UNREACHABLE = -25,
  TESK_NETERR_NETWORK_DOWN = -24,
  TESK_NETERR_HOST_UNREACHABLE = -23,
  TESK_NETERR_HOST_DOWN = -22,
  TESK_NETERR_CONNECTION_RESET = -21,
  TESK_NETERR_BROKEN_PIPE = -20,
  TESK_NETERR_ADDRESS_IN_USE = -16,
  TESK_NETERR_MESSAGE_SIZE = -15,
  TESK_NETERR_NO_MEMORY = -14,
  TESK_NETERR_OUT_OF_DESCRIPTORS = -13,
  TESK_NETERR_FAULT = -12,
  TESK_NETERR_BAD_ARGUMENT = -11,
  TESK_NETERR_UNINITIALIZED = -10,
  TESK_NETERR_NO_ERROR = -2,
  TESK_NETERR_UNKNOWN = -1,
};

// The code for a system error number (0 gives "no error", unlisted ones -1).
tesk_network_error tesk_network_map_errno(int error_number);
// Maps the current errno.
tesk_network_error tesk_network_last_error();
// Fixed text of a code; "unknown error" for codes without one.
const char *tesk_network_error_name(tesk_network_error code);
// 1 for in progress, would block, interrupted and no error; else 0.
int tesk_network_is_retryable(tesk_network_error code);
