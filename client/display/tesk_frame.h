// tesk_frame: the base of every top-level frame of the client (main window,
// map frame, popup windows). Names the window "tesk frame <title>" and gives
// it the program icons when there are any; a frame with a menu bar is given
// its size in the toolkit before it is first shown.
#pragma once

#include <wx/frame.h>

class wxIcon;
class wxIconBundle;

// Icons given to every frame; nothing in the client adds any.
extern wxIconBundle tesk_program_icons;
extern int tesk_program_has_icons;
void add_program_icon(const wxIcon &icon);

class tesk_frame : public wxFrame {
 public:
  tesk_frame(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position = wxDefaultPosition,
             const wxSize &size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE);
  ~tesk_frame() override;
  // Under a window manager the toolkit makes a frame's window 2 x 1 px while
  // it learns the decoration sizes, then lays out the menu bar (25 px) in
  // that and reports a critical error. Called before the first Show, this
  // gives the window the frame's size from the start; nothing once shown.
  void size_before_first_show();
};
