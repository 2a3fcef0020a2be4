// The input line's native text box as the toolkit sees it: what keeps hidden
// input inside it (its selection never becomes the X primary selection) and the scroll bar it may show at a given height.
#pragma once

#include <wx/window.h>

class tesk_native_seal {
 public:
  tesk_native_seal() {}
  ~tesk_native_seal() { release(); }
  // text: the text control whose native text view is sealed.
  void attach(wxWindow *text);
  // While sealed the view's selection is never offered to other X clients;
  // unsealed it behaves as the toolkit's own.
  void set_sealed(bool on);
  bool sealed() const { return on; }
  // Gives the view back as the toolkit made it and forgets it.
  void release();

  // For the toolkit's signal handlers.
  void realized();
  void unrealizing();

 private:
  void take_primary();
  void give_primary();
  void *view = nullptr;
  bool on = false;
  bool primary_taken = false;  // the view's buffer no longer serves PRIMARY
  unsigned long handlers[2] = {0, 0};
};

// The vertical scroll bar of the multi-line text control text is shown when
// its text overflows only at heights that hold the bar; at a lower height the
// text still scrolls to the caret, without a bar.
void tesk_fit_scroll_bar(wxWindow *text, int height);
