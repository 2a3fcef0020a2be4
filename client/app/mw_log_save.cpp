// Saving the main display's text to a file the user chooses, as HTML or
// plain text. The dialog only collects the path and format; the writing is a
// plain operation tests call with them.
#include "mw.h"

#include <wx/filedlg.h>

#include "utf8_ascii.h"

void tesk_mw::save_logfile()
{
  wxFileDialog dialog(this, "Save Logfile", "", "", "Save as HTML|*.html|Save as Plain Text|*.txt",
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dialog.ShowModal() != wxID_OK)
    return;
  wxString path = dialog.GetPath();
  save_logfile_to(path.fn_str(), path.utf8_str(), dialog.GetFilterIndex() == 1);
}

int tesk_mw::save_logfile_to(const char *path, const char *path_utf8, int plain)
{
  if (!path)
    return 0;
  // The file is written where the user chose; the message shows the path
  // in plain ASCII.
  char shown[1024];
  utf8_to_ascii_buffer(path_utf8 ? path_utf8 : path, shown, sizeof shown);
  int saved = main_text->save_log(path, !plain);
  if (saved) {
    main_text->print(plain ? "\n\nPlain text log saved to file '" : "\n\nHTML log saved to file '");
    main_text->print(shown);
    main_text->print("'.\n\n");
  } else {
    main_text->print("\n\nError - unable to open file '");
    main_text->print(shown);
    main_text->print("'.\nLogfile was not saved!\n\n");
  }
  main_text->refresh();
  return saved;
}
