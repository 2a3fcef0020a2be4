// The channel pane: making the window, its place from the layout, fonts and
// theme, the "chdiv" and "chudiv" tags, the routing of diverted text and the
// current display as the input line's scrollback.
#include "pane_channels.h"

#include "ansi_display.h"
#include "bitmap_font.h"
#include "channel_window.h"
#include "settings_view.h"
#include "pane_layout.h"

channel_pane::channel_pane(const channel_pane_needs &n) : displays(n.displays), routing(n.routing), settings(n.settings) {}

channel_pane::~channel_pane() { delete channels; }

void channel_pane::create(wxWindow *parent)
{
  channels = new tesk_channel_window(parent);
  channels->display_host = displays;
  channels->blank_display->host = displays;
  if (main_text_font)
    channels->change_font(main_text_font);
}

void channel_pane::measure(tesk_layout_input *in)
{
  in->channel_window_enable = settings.get_channel_window_enable();
  in->channel_window_height = settings.get_channel_window_height();
}

void channel_pane::place(const tesk_pane_layout &layout)
{
  if (!layout.channel_visible) {
    channels->set_visible(false);
    return;
  }
  const tesk_pane_place &p = layout.channel_window;
  channels->set_geometry(p.x, p.y, p.width, p.height);
  channels->set_visible(true);
}

void channel_pane::fonts_changed(int which)
{
  if (which == TESK_FONT_BUTTONS)
    channels->relayout();
  else if (main_text_font)
    channels->change_font(main_text_font);
}

void channel_pane::theme_changed(int) { channels->refresh(); }

void channel_pane::option_changed(int option)
{
  if (option == TESK_SETTING_CHANNEL_WINDOW)
    channels->set_visible(settings.get_channel_window_enable() != 0);
}


// Channels outlive a disconnect.

tesk_ansi_display *channel_pane::scrolled_display() { return channels ? channels->current_display() : nullptr; }

void channel_pane::tag_chdiv(const char *, const char *data)
{
  channels->set_divert_channel(data);
  divert = 1;
}

void channel_pane::tag_chudiv(const char *, const char *)
{
  channels->clear_divert_channel();
  divert = 0;
}

void channel_pane::text_begin() { channels->clear_update_flags(); }

void channel_pane::text_end() { channels->flush_updated_displays(); }

// Diverted text goes to its channel, and to the main display too unless the
// channel window is on without duplication.
void channel_pane::route(const char *text, int length)
{
  channels->display_socket_data(text, length);
  if (!settings.get_channel_window_enable() || settings.get_channel_window_dupe())
    routing.duplicate_to_main(text, length);
}

void channel_pane::remove_all()
{
  for (tesk_channel_node *n = channels->channels; n; n = n->next)
    if (n->display)
      routing.display_gone(n->display);
  routing.display_gone(channels->blank_display);
  channels->remove_all_channels();
}
