// The frame's side of the channel window: the text routing the channel pane
// asks for and the current channel display as a scrollback for the input
// line.
#include "mw.h"

#include "bitmap_font.h"
#include "channel_window.h"
#include "ov_config.h"
#include "textctrl.h"

namespace {

// The current channel's display as the input line pages and unlocks it
// (Escape, Control+Q). Without a channel window there is nothing to return
// to live.
class current_channel_scrollback : public tesk_scrollback {
 public:
  explicit current_channel_scrollback(tesk_mw *owner) : mw(owner) {}
  int live() override { return window() ? window()->current_display_is_live() : 1; }
  void lock() override
  {
    if (window())
      window()->set_current_display_live(0);
  }
  void unlock() override
  {
    if (window())
      window()->set_current_display_live(1);
  }
  void page_up() override
  {
    if (tesk_ansi_display *d = locked())
      d->half_page_up();
  }
  void page_down() override
  {
    if (tesk_ansi_display *d = locked())
      d->half_page_down();
  }
  void scroll_up(int lines) override
  {
    if (tesk_ansi_display *d = locked())
      d->scroll_up(lines);
  }
  void scroll_down(int lines) override
  {
    if (tesk_ansi_display *d = locked())
      d->scroll_down(lines);
  }
  int has_selection() override
  {
    tesk_ansi_display *d = window() ? window()->current_display() : nullptr;
    return d && d->text_window ? d->text_window->has_selection() : 0;
  }
  void clear_selection() override
  {
    if (window())
      window()->clear_current_selection();
  }

 private:
  tesk_channel_window *window()
  {
    channel_pane *pane = mw->pane<channel_pane>();
    return pane ? pane->window() : nullptr;
  }
  // The current display, its scrollback frozen first, as the main display's is.
  tesk_ansi_display *locked()
  {
    tesk_ansi_display *d = window() ? window()->current_display() : nullptr;
    if (d)
      d->lock_scroll();
    return d;
  }
  tesk_mw *mw;
};

} // namespace

std::unique_ptr<tesk_scrollback> tesk_mw::make_channel_scrollback()
{
  return std::make_unique<current_channel_scrollback>(this);
}
