// The frame base: window name and program icons.
#include "tesk_frame.h"

#include <wx/iconbndl.h>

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
