// The scrollback of an ANSI display: lock, then page.
#include "scrollback.h"

#include "ansi_display.h"
#include "textctrl.h"

int tesk_ansi_scrollback::live()
{
  tesk_ansi_display *d = scrolled_display();
  // Reads the display's following flag as it stands; only the case of no display at all is decided
  // here.
  return d ? d->following : 1;
}

// Goes through locked() and drops the display it returns, so locking with no display does nothing.
void tesk_ansi_scrollback::lock() { locked(); }

void tesk_ansi_scrollback::unlock()
{
  // Unlocks directly rather than through locked(), so unlocking never locks first.
  if (tesk_ansi_display *d = scrolled_display())
    d->unlock_scroll();
}

tesk_ansi_display *tesk_ansi_scrollback::locked()
{
  tesk_ansi_display *d = scrolled_display();
  if (d)
    d->lock_scroll();
  return d;
}

void tesk_ansi_scrollback::page_up()
{
  if (tesk_ansi_display *d = locked())
    d->half_page_up();
}

void tesk_ansi_scrollback::page_down()
{
  if (tesk_ansi_display *d = locked())
    d->half_page_down();
}

void tesk_ansi_scrollback::scroll_up(int lines)
{
  if (tesk_ansi_display *d = locked())
    d->scroll_up(lines);
}

void tesk_ansi_scrollback::scroll_down(int lines)
{
  if (tesk_ansi_display *d = locked())
    d->scroll_down(lines);
}

int tesk_ansi_scrollback::has_selection()
{
  tesk_ansi_display *d = scrolled_display();
  // Answers 0 both when no display is paged and when the display has no text window;
  // clear_selection below skips the same two cases.
  return d && d->text_window ? d->text_window->has_selection() : 0;
}

void tesk_ansi_scrollback::clear_selection()
{
  tesk_ansi_display *d = scrolled_display();
  if (d && d->text_window)
    d->text_window->clear_selection();
}
