// The channel window's wing of the main window: creating the window and its
// hosts, routing diverted text, the "chdiv" and "chudiv" tags, clearing the
// channels, fonts, the layout's place for it and its height steps.
#include "mw.h"

#include "bitmap_font.h"
#include "channel_window.h"
#include "main_display.h"
#include "ov_config.h"
#include "textctrl.h"

void tesk_mw::create_channel_window()
{
  if (channel_window)
    return;
  channel_window = new tesk_channel_window(this);
  channel_window->display_host = text_display_host;
  channel_window->blank_display->host = text_display_host;
  if (main_text_font)
    channel_window->change_font(main_text_font);
}

void tesk_mw::destroy_channel_window()
{
  delete channel_window;
  channel_window = nullptr;
}

void tesk_mw::channel_text_begin()
{
  if (channel_window)
    channel_window->clear_update_flags();
}

void tesk_mw::channel_text_end()
{
  if (channel_window)
    channel_window->flush_updated_displays();
}

// Diverted text goes to its channel, and to the main display too unless the
// channel window is on without duplication.
void tesk_mw::route_to_channel(const char *text, int length)
{
  OvConfig *c = OvConfig::instance();
  if (channel_window)
    channel_window->display_socket_data(text, length);
  if ((!c->get_channel_window_enable() || c->get_channel_window_dupe()) && main_display)
    main_display->display_socket_data(text, length);
}

void tesk_mw::clear_channel_windows() { remove_all_channels(); }

void tesk_mw::remove_all_channels()
{
  if (!channel_window)
    return;
  if (channel_window->owns_display(current_text_target))
    current_text_target = main_display;
  channel_window->remove_all_channels();
}

void tesk_mw::tag_chdiv(const char *, const char *data)
{
  if (channel_window)
    channel_window->set_divert_channel(data);
  channel_divert = 1;
}

void tesk_mw::tag_chudiv(const char *, const char *)
{
  if (channel_window)
    channel_window->clear_divert_channel();
  channel_divert = 0;
}

void tesk_mw::channel_window_change_font()
{
  if (channel_window && main_text_font)
    channel_window->change_font(main_text_font);
}

void tesk_mw::channel_window_relayout()
{
  if (channel_window)
    channel_window->relayout();
}

void tesk_mw::place_channel_window(int placed, int x, int y, int width, int height)
{
  if (!channel_window)
    return;
  if (!placed) {
    channel_window->set_visible(false);
    return;
  }
  channel_window->set_geometry(x, y, width, height);
  channel_window->set_visible(true);
}

namespace {

// The current channel's display as the input line pages and unlocks it
// (Escape, Control+Q). Without a channel window there is nothing to return
// to live.
class current_channel_scrollback : public tesk_scrollback {
 public:
  explicit current_channel_scrollback(tesk_mw *owner) : mw(owner) {}
  int live() override { return mw->channel_window ? mw->channel_window->current_display_is_live() : 1; }
  void lock() override
  {
    if (mw->channel_window)
      mw->channel_window->set_current_display_live(0);
  }
  void unlock() override
  {
    if (mw->channel_window)
      mw->channel_window->set_current_display_live(1);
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
    tesk_ansi_display *d = mw->channel_window ? mw->channel_window->current_display() : nullptr;
    return d && d->text_window ? d->text_window->has_selection() : 0;
  }
  void clear_selection() override
  {
    if (mw->channel_window)
      mw->channel_window->clear_current_selection();
  }

 private:
  // The current display, its scrollback frozen first, as the main display's is.
  tesk_ansi_display *locked()
  {
    tesk_ansi_display *d = mw->channel_window ? mw->channel_window->current_display() : nullptr;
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

namespace {

// The channel window's height steps stop at the sizes the configuration keeps.
enum { CHANNEL_HEIGHT_MAX = 80, CHANNEL_HEIGHT_MIN = 10 };

} // namespace

void tesk_mw::grow_channel_window()
{
  OvConfig *c = OvConfig::instance();
  int height = c->get_channel_window_height() + 5;
  c->set_channel_window_height(height > CHANNEL_HEIGHT_MAX ? CHANNEL_HEIGHT_MAX : height);
  layout_panes();
}

void tesk_mw::shrink_channel_window()
{
  OvConfig *c = OvConfig::instance();
  int height = c->get_channel_window_height() - 5;
  c->set_channel_window_height(height < CHANNEL_HEIGHT_MIN ? CHANNEL_HEIGHT_MIN : height);
  layout_panes();
}
