// Saving the main display's text to a file the user chooses, as HTML or
// plain text. The dialog only collects the path and format; the writing is a
// plain operation tests call with them.
#pragma once

class main_display_pane;
class wxWindow;

// File > Save Logfile: the file dialog over parent, then the save.
void tesk_save_log_with_dialog(wxWindow *parent, main_display_pane &main);
// Writes the main display's log to path (in the file system's encoding;
// path_utf8 is the same path for the message) as plain text or HTML, and
// says so in the display; 1 when saved.
int tesk_save_log_to(main_display_pane &main, const char *path, const char *path_utf8, int plain);
