// Giving the focus back to the input line: the walk up from a clicked window.
#include "focus.h"

#include <wx/frame.h>
#include <wx/window.h>

#include "debug_level.h"

int transfer_focus_main(wxWindow *window)
{
  if (!window) {
    TESK_DEBUG(2, "Error in transfer_focus_main() - null w?\n");
    return 0;
  }
  wxWindow *parent = window->GetParent();
  for (wxWindow *w = window; w; w = w->GetParent()) {
    if (tesk_focus_home *home = dynamic_cast<tesk_focus_home *>(w)) {
      home->return_focus();
      return 1;
    }
    // Only a frame's style holds this flag: a vertical scroll bar's has the same bit.
    if (w->IsTopLevel() && (w->GetWindowStyleFlag() & wxFRAME_FLOAT_ON_PARENT))
      return 0;
  }
  if (parent) {
    parent->SetFocus();
    return 1;
  }
  return 0;
}
