// The process-wide debug level, 1 until the command line or a control command
// changes it.
#include "debug_level.h"

std::atomic<int> tesk_debug_level{1};
