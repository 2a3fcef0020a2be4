// The one placeholder for panes that are not part of the client yet: every
// call of the main window into such a pane and every handler of its tags
// stands here, grouped by the wing that will hold it. Each is empty, logs
// through tag_pending/input_pending, or keeps the plain fallback its comment
// names. Building a pane moves its group from here into its mw_<pane>.cpp.
#include "mw.h"

#include "debug_level.h"

void tesk_mw::tag_pending(const char *name, const char *)
{
  TESK_DEBUG(2, "tesk_mw::process_tagged_data() - no handler yet for tag '%s'.\n", name);
}

void tesk_mw::input_pending(const char *what)
{
  TESK_DEBUG(2, "tesk_mw::process_input_line() - no handler yet for '%s'.\n", what);
}
