// The ANSI display window: layout of text control and scroll bar, the frame,
// the border flash, and the scroll, wheel and focus events.
#include "ansi_display.h"

#include "ansi_display_layout.h"
#include "textctrl.h"

wxBEGIN_EVENT_TABLE(tesk_scrollbar, wxScrollBar)
  EVT_SET_FOCUS(tesk_scrollbar::OnSetFocus)
wxEND_EVENT_TABLE()

tesk_scrollbar::tesk_scrollbar(tesk_ansi_display *owner_display, wxWindowID id, const wxString &name)
  : wxScrollBar(owner_display, id, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL, wxDefaultValidator, name),
    owner(owner_display)
{
}

tesk_scrollbar::~tesk_scrollbar() {}

void tesk_scrollbar::OnSetFocus(wxFocusEvent &event)
{
  if (!owner || !owner->return_focus(this))
    event.Skip();
}

wxBEGIN_EVENT_TABLE(tesk_ansi_display, tesk_embedded_window)
  EVT_MOUSEWHEEL(tesk_ansi_display::OnMouseWheel)
  EVT_SET_FOCUS(tesk_ansi_display::OnSetFocus)
  EVT_SCROLL(tesk_ansi_display::OnScroll)
wxEND_EVENT_TABLE()

tesk_ansi_display::tesk_ansi_display(wxWindow *parent, wxWindowID id, const wxString &name)
  : tesk_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE),
    tesk_ansi_display_state(nullptr), text_window(nullptr), scrollbar(nullptr), host(nullptr),
    scrollbar_refresh_queued(0), laying_out(0)
{
  text_window = new tesk_textctrl(this, id, name, wxDefaultPosition, wxSize(16, 16), wxBORDER_NONE);
  text_window->owner = this;
  textctrl = &text_window->store;
  scrollbar = new tesk_scrollbar(this, id, "scrollBar");
  scrollbar->SetSize(scrollbar->GetBestSize());
  parser_state = tesk_ansi_parse_text;
  following = 1;
  framed = 1;
  scrollbar_shown = 1;
  suspended = 0;
  // A hidden display (a channel tab not selected) keeps no bitmaps.
  release_when_hidden = 1;
  reset_colors();
}

tesk_ansi_display::~tesk_ansi_display()
{
  // The child windows go with the window; nothing may reach them after this.
  text_window->owner = nullptr;
  scrollbar->owner = nullptr;
}

int tesk_ansi_display::return_focus(wxWindow *window) { return host ? host->return_focus(window) : 0; }

int tesk_ansi_display::scrollbar_width() { return scrollbar_shown ? scrollbar->GetSize().x : 0; }

void tesk_ansi_display::on_resize(bool) { lay_out(); }

void tesk_ansi_display::lay_out()
{
  laying_out = 1;
  wxSize size = GetClientSize();
  int sbw = scrollbar->GetSize().x;
  tesk_ansi_display_geometry g = tesk_ansi_display_layout(size.x, size.y, sbw, scrollbar_shown, framed);
  // The toolkit cannot lay out a scroll bar shorter than its own smallest
  // height (its arrows and thumb): a display that short (before the first
  // layout, or in a tiny window) clips a scroll bar of that height instead.
  int least = scrollbar->GetBestSize().y;
  int height = g.scrollbar.height < least ? least : g.scrollbar.height;
  scrollbar->SetSize(g.scrollbar.x, g.scrollbar.y, g.scrollbar.width, height);
  // A player reading back keeps their place through a layout that leaves
  // the text control at its size: a display shown again (its tab pressed;
  // a hidden display lets its bitmaps go and lays out for the new ones), a
  // theme, another page of tabs. A new size, hidden or not (the scroll-bar
  // setting may have changed meanwhile), lays the text out again for it
  // and ends the hold.
  wxSize text_size(g.text.width > 1 ? g.text.width : 1, g.text.height > 1 ? g.text.height : 1);
  if (!following && text_window->GetSize() != text_size)
    unlock_scroll();
  scrollbar->Show(scrollbar_shown != 0);
  text_window->set_geometry(g.text.x, g.text.y, g.text.width, g.text.height);
  laying_out = 0;
  refresh_scrollbar_later();
}

void tesk_ansi_display::render(tesk_bitmap *target)
{
  int w = target->GetWidth() - (scrollbar_shown ? scrollbar->GetSize().x : 0);
  int h = target->GetHeight();
  tesk_color inner, outer;
  tesk_ansi_display_frame_colors(flash_remaining, following, &inner, &outer);
  if (framed)
    tesk_ansi_display_draw_frame(target, w, h, inner, outer);
}

bool tesk_ansi_display::animation_callback(int elapsed_ms) { return advance_flash(elapsed_ms); }

void tesk_ansi_display::flash_redraw()
{
  redraw();
  refresh_scrollbar();
}

void tesk_ansi_display::redraw_all()
{
  redraw();
  text_window->redraw();
}

// A layout may run inside the toolkit's own size allocation: the size event
// of a popup resized by the window manager, or of the first popup shown under
// one, comes from there. A scroll bar set there asks for a new layout of its
// thumb, which the toolkit drops while it allocates, and it leaves the scroll
// bar and the display marked as waiting for one; every later request stops
// at that mark, so the thumb keeps its old length, or stays where it was
// while the text scrolls. The scroll bar is therefore never set during a
// layout: the layout, and anything it asks for, sets it when the current
// event is done.
void tesk_ansi_display::refresh_scrollbar()
{
  if (laying_out) {
    refresh_scrollbar_later();
    return;
  }
  scrollbar_refresh_queued = 0;
  if (!scrollbar || !text_window)
    return;
  int position = 0, range = 0, page = 0;
  text_window->store.get_scroll_range(&position, &range, &page);
  scrollbar->SetScrollbar(position - 1, page, range, page);
  scrollbar->SetScrollbar(position, page, range, page);
}

void tesk_ansi_display::scroll_lock_changed()
{
  if (host)
    host->scroll_lock_changed(this, following ? 0 : 1);
}

void tesk_ansi_display::set_font(tesk_bitmap_font *font)
{
  // Text laid out again for the new font has lost the place a held view
  // kept (the re-wrap starts it at the first line): the view follows the
  // newest text again, as after a resize.
  if (text_window->store.set_font(font) && !following)
    unlock_scroll();
  last_flags = -1;
  last_code = -1;
  process_ansi_color();
  refresh_scrollbar();
  redraw_all();
}

void tesk_ansi_display::set_textctrl_font(tesk_bitmap_font *font) { text_window->store.set_font(font); }

void tesk_ansi_display::show_scrollbar(int show)
{
  if (show == scrollbar_shown)
    return;
  scrollbar_shown = show;
  force_layout();
}

void tesk_ansi_display::refresh()
{
  text_window->redraw();
  refresh_scrollbar_later();
}

// Text may arrive many times in one tick: the scroll bar follows once, when
// the current event is done.
void tesk_ansi_display::refresh_scrollbar_later()
{
  if (scrollbar_refresh_queued)
    return;
  scrollbar_refresh_queued = 1;
  CallAfter([this] {
    if (scrollbar_refresh_queued)
      refresh_scrollbar();
  });
}

void tesk_ansi_display::flash() { start_flash(); }

void tesk_ansi_display::OnMouseWheel(wxMouseEvent &event) { mouse_wheel(event.GetWheelRotation()); }

void tesk_ansi_display::OnSetFocus(wxFocusEvent &event)
{
  if (!return_focus(this))
    event.Skip();
}

void tesk_ansi_display::OnScroll(wxScrollEvent &event)
{
  scroll_event(event.GetPosition());
  if (!return_focus(this))
    SetFocus();
}
