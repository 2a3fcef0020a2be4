// Test entry for GUI tests: starts the GUI library (needs an X display) and runs GoogleTest.
// A test file may register its own application class; otherwise a plain one is used,
// so that frames and controls can be created.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <cstdio>

namespace {
class gui_test_app : public wxApp {};
}  // namespace

int main(int argc, char **argv)
{
  testing::InitGoogleTest(&argc, argv);
  if (!wxApp::GetInitializerFunction())
    wxApp::SetInstance(new gui_test_app);
  int wx_argc = 1;
  char *wx_argv[] = {argv[0], nullptr};
  if (!wxEntryStart(wx_argc, wx_argv)) {
    fprintf(stderr, "gui_test_main: cannot start the GUI library (no X display?)\n");
    return 1;
  }
  int result = RUN_ALL_TESTS();
  wxEntryCleanup();
  return result;
}
