// Giving the keyboard focus back to the input line after a click on a pane:
// the window that holds the input line says it is the focus's home, and a
// click anywhere inside it hands the focus there.
#pragma once

class wxWindow;

// The window the focus goes back to (the main window).
struct tesk_focus_home {
  virtual ~tesk_focus_home() = default;
  // The input line takes the focus now and again at the next tick.
  virtual void return_focus() = 0;
};

// Walks up from window to the focus's home and hands it the focus; a
// floating frame on the way keeps it. Without a home, window's parent takes
// the focus. 1 when the focus was moved.
int transfer_focus_main(wxWindow *window);
