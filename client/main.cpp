// Program entry: hands control to the GUI library, which creates the application object.
#include <wx/wx.h>

class tesk_app : public wxApp {
 public:
  bool OnInit() override
  {
    wxFrame *frame = new wxFrame(nullptr, -1, "Vandrel", wxDefaultPosition, wxSize(984, 728));
    frame->Show(true);
    SetTopWindow(frame);
    return true;
  }
};

wxIMPLEMENT_APP(tesk_app);
