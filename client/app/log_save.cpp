// Saving the main display's text to a file the user chooses, as HTML or
// plain text. The dialog only collects the path and format; the writing is a
// plain operation tests call with them.
#include "log_save.h"

#include <wx/filedlg.h>

#include "pane_main_display.h"
#include "utf8_ascii.h"

void tesk_save_log_with_dialog(wxWindow *parent, main_display_pane &main)
{
  wxFileDialog dialog(parent, "Save Logfile", "", "", "Save as HTML|*.html|Save as Plain Text|*.txt",
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dialog.ShowModal() != wxID_OK)
    return;
  wxString path = dialog.GetPath();
  tesk_save_log_to(main, path.fn_str(), path.utf8_str(), dialog.GetFilterIndex() == 1);
}

int tesk_save_log_to(main_display_pane &main, const char *path, const char *path_utf8, int plain)
{
  if (!path)
    return 0;
  // The file is written where the user chose; the message shows the path
  // in plain ASCII.
  char shown[1024];
  utf8_to_ascii_buffer(path_utf8 ? path_utf8 : path, shown, sizeof shown);
  int saved = main.save_log(path, !plain);
  if (saved) {
    main.print(plain ? "\n\nPlain text log saved to file '" : "\n\nHTML log saved to file '");
    main.print(shown);
    main.print("'.\n\n");
  } else {
    main.print("\n\nError - unable to open file '");
    main.print(shown);
    main.print("'.\nLogfile was not saved!\n\n");
  }
  main.refresh();
  return saved;
}
