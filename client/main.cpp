// Program entry: hands control to the GUI library, whose application factory
// checks the library's build options and creates the tesk_app.
#include <wx/wx.h>

#include "app.h"

wxIMPLEMENT_APP_NO_MAIN(tesk_app);

int main(int argc, char **argv) { return wxEntry(argc, argv); }
