// The resize trace: indented start/end lines of window sizes on standard output.
#include "resize_debug.h"

#include <cstdio>
#include <wx/event.h>
#include <wx/window.h>

// depth is shared by every call, so each start needs its matching end. A start adds three spaces
// of indent, and an end takes them off before it prints.
static int depth = 0;

int resize_debug_depth() { return depth; }

void resize_debug_function(const char *label, int is_end, int width, int height)
{
  // Flushing every stream before and after keeps the trace lines in order with output written
  // elsewhere.
  fflush(nullptr);
  if (!label)
    label = "(null)";
  if (!is_end) {
    for (int i = 0; i < depth; i++)
      fputc(' ', stdout);
    printf("%s - start %4d, %4d\n", label, width, height);
    depth += 3;
  } else {
    depth -= 3;
    for (int i = 0; i < depth; i++)
      fputc(' ', stdout);
    printf("%s - end   %4d, %4d\n", label, width, height);
  }
  if (depth < 0)
    printf("Error in resize_debug_function(), negative depth %d?\n", depth);
  fflush(nullptr);
}

void resize_debug_window(const char *label, int is_end, wxWindow *window)
{
  // A null window is reported as 0, 0.
  wxSize size = window ? window->GetSize() : wxSize(0, 0);
  resize_debug_function(label, is_end, size.GetWidth(), size.GetHeight());
}

void resize_debug_event(const char *label, int is_end, const wxSizeEvent &event)
{
  wxSize size = event.GetSize();
  resize_debug_function(label, is_end, size.GetWidth(), size.GetHeight());
}
