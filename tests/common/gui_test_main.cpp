// Test entry for GUI tests: starts the GUI library (needs an X display) and runs GoogleTest.
// A test file may register its own application class; otherwise a plain one is used,
// so that frames and controls can be created. A toolkit assertion fails the test that
// raised it (or the run, when no test is running) instead of opening its dialog.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <cstdio>
#include <string>

namespace {
class gui_test_app : public wxApp {};

int toolkit_assertions = 0;

void fail_on_assertion(const wxString &file, int line, const wxString &function, const wxString &condition,
                       const wxString &message)
{
  toolkit_assertions++;
  std::string where(file.utf8_str().data());
  ADD_FAILURE_AT(where.c_str(), line) << "toolkit assertion in " << function.utf8_str().data() << "(): "
                                      << condition.utf8_str().data() << ": " << message.utf8_str().data();
}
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
  wxSetAssertHandler(fail_on_assertion);
  int result = RUN_ALL_TESTS();
  wxEntryCleanup();
  return result != 0 || toolkit_assertions > 0 ? 1 : 0;
}
