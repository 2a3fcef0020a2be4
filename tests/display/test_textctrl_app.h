// Include once in a text-pane test that creates windows: gives the test
// runner's start-up of the GUI library an application object, so that GTK
// itself is initialised.
#pragma once

#include <wx/app.h>

class text_pane_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(text_pane_test_app);
