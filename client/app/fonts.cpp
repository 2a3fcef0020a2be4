// The main and button fonts: a size step, the font dialogs and what the
// chosen font does, handing the fonts on to the panes; and the ANSI colour
// table future text uses.
#include "fonts.h"

#include <wx/fontdlg.h>

#include "bitmap_font.h"
#include "input_window.h"
#include "line_edit.h"
#include "ov_config.h"
#include "textctrl_store.h"

namespace {

OvConfig *config() { return OvConfig::instance(); }

// The largest font size the configuration reader keeps.
enum { FONT_SIZE_MAX = 150, FONT_SIZE_MIN = 3 };

// A chosen font held to the sizes the client keeps, so a saved size reads
// back as the size shown.
wxFont kept_font_size(const wxFont &font)
{
  wxFont kept(font);
  int size = font.GetPointSize();
  if (size > FONT_SIZE_MAX)
    kept.SetPointSize(FONT_SIZE_MAX);
  else if (size < FONT_SIZE_MIN)
    kept.SetPointSize(FONT_SIZE_MIN);
  return kept;
}

// The modal font dialog starting at initial; 1 with the chosen font on OK.
int choose_font(wxWindow *parent, const wxFont &initial, wxFont *chosen)
{
  wxFontData data;
  data.SetInitialFont(initial);
  wxFontDialog dialog(parent, data);
  if (dialog.ShowModal() != wxID_OK)
    return 0;
  *chosen = dialog.GetFontData().GetChosenFont();
  return 1;
}

} // namespace

tesk_fonts::tesk_fonts(wxWindow *parent_, const std::vector<tesk_font_pane *> &panes_, tesk_scrollback &main_,
                       tesk_client_messages &messages_)
    : parent(parent_), panes(panes_), main(main_), messages(messages_)
{
}

void tesk_fonts::tell_panes(int which)
{
  for (tesk_font_pane *p : panes)
    p->fonts_changed(which);
}

void tesk_fonts::bigger()
{
  if (tesk_main_font_size >= FONT_SIZE_MAX)
    return;
  tesk_main_font_size++;
  if (main_text_font)
    main_text_font->SetPointSize(tesk_main_font_size);
  main.unlock();
  apply_main();
}

void tesk_fonts::smaller()
{
  tesk_main_font_size--;
  if (tesk_main_font_size < FONT_SIZE_MIN) {
    tesk_main_font_size = FONT_SIZE_MIN;
    return;
  }
  if (main_text_font)
    main_text_font->SetPointSize(tesk_main_font_size);
  main.unlock();
  apply_main();
}

void tesk_fonts::choose_main()
{
  wxFont chosen;
  if (main_text_font && choose_font(parent, *main_text_font, &chosen))
    use_main(chosen);
}

void tesk_fonts::use_main(const wxFont &chosen)
{
  if (!main_text_font || !chosen.IsOk())
    return;
  wxFont font = kept_font_size(chosen);
  tesk_main_font_size = font.GetPointSize();
  main_text_font->SetFamily(font.GetFamily());
  main_text_font->copy_attributes(font);
  apply_main();
}

void tesk_fonts::choose_buttons()
{
  wxFont chosen;
  if (button_font && choose_font(parent, *button_font, &chosen))
    use_buttons(chosen);
}

void tesk_fonts::use_buttons(const wxFont &chosen)
{
  if (!button_font || !chosen.IsOk())
    return;
  wxFont font = kept_font_size(chosen);
  button_font->copy_attributes(font);
  if (large_button_font) {
    large_button_font->copy_attributes(font);
    large_button_font->SetPointSize(font.GetPointSize() + 2);
  }
  apply_buttons();
}

void tesk_fonts::apply_main()
{
  // Compact Font takes a pixel off the line height of every text control the font reaches.
  tesk_textctrl_compact_mode = config()->get_compact_mode() ? 1 : 0;
  tell_panes(TESK_FONT_MAIN);
  if (main_text_font)
    config()->remember_main_font(*main_text_font);
}

void tesk_fonts::apply_buttons()
{
  if (button_font)
    config()->remember_button_font(*button_font);
  tell_panes(TESK_FONT_BUTTONS);
}

void tesk_fonts::select_colors(int value)
{
  static const char *const names[4] = {"default", "bright", "ZMud-style", "GMud-style"};
  // The setting's change selects the colour table.
  config()->set_font_colors_setting(value);
  if (value < 0 || value > 3)
    return;
  messages.begin_message();
  messages.print("\n");
  messages.print("\n");
  messages.print("Future text will now use ");
  messages.print(names[value]);
  messages.print(" ansi colors.\n");
  messages.print("\n");
  messages.refresh();
}
