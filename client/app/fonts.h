// The main and button fonts: a size step, the font dialogs and what the
// chosen font does, handing the fonts on to the panes; and the ANSI colour
// table future text uses. The main window owns one.
#pragma once

#include <vector>

#include "pane.h"

class wxFont;
class wxWindow;

class tesk_fonts {
 public:
  // parent: the dialogs' parent; panes: those whose face follows the fonts,
  // in the frame's order; main: the main display, which follows new text
  // again after a size step and shows the colour table's message.
  tesk_fonts(wxWindow *parent, const std::vector<tesk_font_pane *> &panes, tesk_scrollback &main,
             tesk_client_messages &messages);
  // The main font a point larger or smaller, within the sizes the
  // configuration keeps.
  void bigger();
  void smaller();
  // The font dialogs.
  void choose_main();
  void choose_buttons();
  // What the font dialogs do with the chosen font.
  void use_main(const wxFont &font);
  void use_buttons(const wxFont &font);
  // The fonts (and Compact Font) reach the panes and the record keeps them.
  void apply_main();
  void apply_buttons();
  // The ANSI colour table future text uses (0 default .. 3 GMud-style), and
  // a message saying so.
  void select_colors(int value);

 private:
  // Tells every pane of the fonts (TESK_FONT_MAIN or TESK_FONT_BUTTONS).
  void tell_panes(int which);
  wxWindow *parent;
  const std::vector<tesk_font_pane *> &panes;
  tesk_scrollback &main;
  tesk_client_messages &messages;
};
