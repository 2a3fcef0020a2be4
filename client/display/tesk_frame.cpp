// The frame base: window name and program icons.
#include "tesk_frame.h"

#include <wx/iconbndl.h>

#include <dlfcn.h>

wxIconBundle tesk_program_icons;
int tesk_program_has_icons = 0;

void add_program_icon(const wxIcon &icon)
{
  tesk_program_icons.AddIcon(icon);
  tesk_program_has_icons = 1;
}

tesk_frame::tesk_frame(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
                       const wxSize &size, long style)
    : wxFrame(parent, id, title, position, size, style, title)
{
  SetName(wxString("tesk frame ") + title);
  if (tesk_program_has_icons)
    SetIcons(tesk_program_icons);
}

tesk_frame::~tesk_frame() {}

void tesk_frame::size_before_first_show()
{
#ifdef __WXGTK__
  // The toolkit's own calls, looked up at run time: its headers are not
  // needed for these two. Its allocation is four ints, as a rectangle.
  struct allocation {
    int x, y, width, height;
  };
  typedef int (*get_realized_t)(void *);
  typedef void (*set_allocation_t)(void *, const allocation *);
  auto get_realized = (get_realized_t)dlsym(RTLD_DEFAULT, "gtk_widget_get_realized");
  auto set_allocation = (set_allocation_t)dlsym(RTLD_DEFAULT, "gtk_widget_set_allocation");
  void *window = GetHandle();
  if (IsShown() || !window || !get_realized || !set_allocation || get_realized(window))
    return;
  // A window not yet realized takes its allocation as its first size.
  wxSize size = GetSize();
  allocation first = {0, 0, size.x > 0 ? size.x : 1, size.y > 0 ? size.y : 1};
  set_allocation(window, &first);
#endif
}
