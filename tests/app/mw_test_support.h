// Shared by the tests that drive a real main window: making one that never
// connects, and reading back what its main display shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/gdicmn.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "bitmap_font.h"
#include "color_theme.h"
#include "fonts.h"
#include "input_line.h"
#include "main_display.h"
#include "menu_bar.h"
#include "menu_ids.h"
#include "mw.h"
#include "panes.h"
#include "ov_config.h"
#include "pane_main_display.h"
#include "panes.h"
#include "text_routing.h"
#include "textctrl.h"

namespace mw_test {

// A main window at its default size over a new character's settings; the
// first tick's connect counts as done, so it never connects. The window
// makes its input line itself, with_input or not.
inline tesk_mw *make_window(bool with_input)
{
  (void)with_input;
  OvConfig::instance()->setup_default_config(nullptr);
  tesk_mw *mw = new tesk_mw("Vandrel", wxDefaultPosition, wxSize(984, 728));
  mw->due.connect = 0;
  return mw;
}

// The main font as the client starts with it, made by the first caller.
inline tesk_bitmap_font *start_main_font()
{
  if (!main_text_font)
    main_text_font = new tesk_bitmap_font(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  return main_text_font;
}

// How the player changes the main font: Bigger Font (the menu, or Control
// with the keypad's +), Smaller Font, Change Font (what the font dialog does
// with a choice of another size, or of first itself), Compact Font.
enum main_font_change { font_bigger, font_bigger_key, font_smaller, font_chosen_size, font_chosen_same, font_compact };

inline void change_main_font(tesk_mw *mw, main_font_change change, const wxFont &first)
{
  switch (change) {
    case font_bigger:
      mw->context().wings.menus.command(MENU_FONT_BIGGER);
      break;
    case font_bigger_key:
      mw->control_key_command('+', 0);
      break;
    case font_smaller:
      mw->context().wings.menus.command(MENU_FONT_SMALLER);
      break;
    case font_chosen_size: {
      wxFont chosen = first;
      chosen.SetPointSize(first.GetPointSize() + 3);
      mw->context().wings.fonts.use_main(chosen);
      break;
    }
    case font_chosen_same:
      mw->context().wings.fonts.use_main(first);
      break;
    case font_compact:
      mw->context().wings.menus.command(MENU_COMPACT_FONT);
      break;
  }
}

// A main window as make_window makes it, shown, with the colour themes
// and a main font as the client starts with them.
inline tesk_mw *make_shown_window()
{
  create_color_themes();
  start_main_font();
  tesk_mw *mw = make_window(true);
  mw->Show();
  return mw;
}

// Destroys a window made by make_window at once, so the next test starts
// with a fresh one.
inline void destroy_window(tesk_mw *mw)
{
  mw->Destroy();
  if (wxTheApp)
    wxTheApp->ProcessPendingEvents();
}

// Runs the toolkit until done holds, 15 s at most (room for a loaded machine).
inline bool run_until(const std::function<bool()> &done)
{
  wxStopWatch clock;
  while (!done()) {
    if (clock.Time() > 15000)
      return false;
    wxYield();
    wxMilliSleep(5);
  }
  return true;
}

// A turn of the mouse wheel over a display's text, as the toolkit sends it.
inline void turn_wheel(tesk_ansi_display *d, int rotation)
{
  wxMouseEvent turn(wxEVT_MOUSEWHEEL);
  turn.m_wheelRotation = rotation;
  turn.SetEventObject(d->text_window);
  d->text_window->GetEventHandler()->ProcessEvent(turn);
}

// The main display's pane, and its widget.
inline main_display_pane &main_pane(tesk_mw *mw) { return mw->context().panes.main; }
inline tesk_main_display *main_display(tesk_mw *mw) { return main_pane(mw).display(); }

// Bytes from the game server, as the session hands them on.
inline void feed(tesk_mw *mw, const std::string &bytes)
{
  mw->context().wings.stream.socket_process_rx_text(bytes.data(), (int)bytes.size());
}

// A character plays, with the channel window on.
inline void play_with_channel_window(tesk_mw *mw)
{
  feed(mw, ";slogin;Tester;elogin;");
  OvConfig::instance()->set_channel_window_enable(1);
  mw->layout_panes();
}

// Lines "gossip says: line N" on gossip, in one packet, and "main display
// line N" printed on the main display.
inline void fill_displays(tesk_mw *mw, int gossip_lines, int main_lines)
{
  std::string said = ";schdiv;gossip;echdiv;";
  for (int i = 0; i < gossip_lines; i++)
    said += "gossip says: line " + std::to_string(i) + "\n";
  feed(mw, said + ";tchudiv;");
  for (int i = 0; i < main_lines; i++)
    main_pane(mw).print(("main display line " + std::to_string(i) + "\n").c_str());
}

// A display's finished lines, each followed by separator.
inline std::string display_lines(tesk_ansi_display *display, const char *separator = "|")
{
  std::string all;
  char line[8000];
  tesk_textctrl *t = display->text_window;
  for (int i = 0; i < t->store.line_count(); i++) {
    t->store.line_text(i, line, sizeof line);
    all += line;
    all += separator;
  }
  return all;
}

// The main display's finished lines, each followed by separator.
inline std::string display_lines(tesk_mw *mw, const char *separator = "|")
{
  return display_lines(main_display(mw), separator);
}

// What the next paint of display draws: its own face (the frame) and its text
// control's, rendered into their bitmaps as a paint does, pixel for pixel.
// Call it before fresh_face, which draws anew.
inline std::vector<uint8_t> painted_face(tesk_ansi_display *display)
{
  std::vector<uint8_t> face;
  for (tesk_embedded_window *w : {(tesk_embedded_window *)display, (tesk_embedded_window *)display->text_window}) {
    w->render(w->backing);
    const tesk_bitmap &b = *w->backing;
    if (b.IsOk())
      face.insert(face.end(), b.GetData(), b.GetData() + (size_t)b.GetStride() * (size_t)b.GetHeight());
  }
  return face;
}

// The same faces drawn whole into new bitmaps of the windows' sizes,
// keeping nothing of an earlier paint.
inline std::vector<uint8_t> fresh_face(tesk_ansi_display *display)
{
  std::vector<uint8_t> face;
  for (tesk_embedded_window *w : {(tesk_embedded_window *)display, (tesk_embedded_window *)display->text_window}) {
    wxSize size = w->GetSize();
    tesk_bitmap b(size.x, size.y);
    w->render(&b);
    if (b.IsOk())
      face.insert(face.end(), b.GetData(), b.GetData() + (size_t)b.GetStride() * (size_t)b.GetHeight());
  }
  return face;
}

}  // namespace mw_test
