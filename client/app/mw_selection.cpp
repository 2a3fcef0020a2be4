// Text selection, web-address clicks and colour flashes in the text displays:
// what the displays' text controls ask of the main window (the hot-linking
// setting, opening a link, pasting, the X primary selection) and the
// server's colour flashes.
#include "mw.h"

#include "control_commands.h"
#include "input_window.h"
#include "line_edit.h"
#include "main_display.h"
#include "mw_display_host.h"
#include "ov_config.h"
#include "textctrl.h"
#include "words.h"

void tesk_mw::create_text_display_host()
{
  if (!text_display_host)
    text_display_host = new mw_display_host<tesk_display_host>(this);
}

void tesk_mw::destroy_text_display_host()
{
  delete text_display_host;
  text_display_host = nullptr;
}

int tesk_mw::url_hotlinking() { return OvConfig::instance()->get_url_hotlinking(); }

void tesk_mw::paste_clipboard()
{
  if (input_line_pane *input = pane<input_line_pane>())
    input->paste_clipboard();
}

void tesk_mw::copy_to_primary(const std::string &text)
{
  set_clipboard_data(wxString(text.data(), wxConvISO8859_1, text.size()));
}

int tesk_mw::main_display_has_selection()
{
  return main_display && main_display->text_window ? main_display->text_window->has_selection() : 0;
}

void tesk_mw::clear_main_display_selection()
{
  if (main_display && main_display->text_window)
    main_display->text_window->clear_selection();
}

// The "event" tag's "colorflash": the rest after the first word goes to the
// current text target, when the player allows colour flashes.
void tesk_mw::start_color_flash(const char *data)
{
  if (!OvConfig::instance()->get_colorflash_enable())
    return;
  tesk_ansi_display *target = current_text_target ? current_text_target : main_display;
  const char *rest = data ? next_arg(data) : nullptr;
  if (target && target->text_window)
    target->text_window->parse_colorflash(rest ? rest : "");
}
