// Text selection, web-address clicks and colour flashes in the text displays:
// what every display asks of the main window (focus back to the input line,
// the scroll-lock icon, the hot-linking setting, opening a link, pasting, the
// X primary selection).
#include "mw.h"
#include "panes.h"

#include "ansi_display.h"
#include "control_commands.h"
#include "input_window.h"
#include "line_edit.h"
#include "ov_config.h"
#include "pane_status.h"
#include "textctrl.h"
#include "words.h"

namespace {

class mw_text_display_host : public tesk_display_host {
 public:
  mw_text_display_host(tesk_mw &owner, const std::unique_ptr<tesk_panes> &p) : mw(&owner), panes(p) {}
  int return_focus(wxWindow *window) override { return transfer_focus_main(window); }
  // The status bar's icon shows the main display's lock only.
  void scroll_lock_changed(tesk_ansi_display *display, int) override
  {
    if (panes && display && display == panes->main.text_target())
      panes->status.scroll_lock_changed();
  }
  int url_hotlinking() override { return OvConfig::instance()->get_url_hotlinking(); }
  void open_url(const char *url) override { mw->open_url(url); }
  void paste_clipboard() override
  {
    if (panes)
      panes->input.paste_clipboard();
  }
  void copy_to_primary(const std::string &text) override
  {
    set_clipboard_data(wxString(text.data(), wxConvISO8859_1, text.size()));
  }

 private:
  tesk_mw *mw;
  // The frame's panes: made after this host, which every text display is
  // handed; nothing reaches them before.
  const std::unique_ptr<tesk_panes> &panes;
};

} // namespace

std::unique_ptr<tesk_display_host> tesk_mw_display_host(tesk_mw &mw, const std::unique_ptr<tesk_panes> &panes)
{
  return std::make_unique<mw_text_display_host>(mw, panes);
}
