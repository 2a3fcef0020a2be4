// Include once in a GUI test: gives the test runner's start-up of the GUI library
// a GUI application object, so that GTK itself is initialised (fonts, windows).
#pragma once

#include <wx/app.h>

class draw_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(draw_test_app);
