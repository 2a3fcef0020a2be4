// The text control window: sizing, painting from its text store, and the
// mouse events it passes to its owner display.
#include "textctrl.h"

#include "ansi_display.h"
#include "bitmap_font.h"
#include "bitmap_log.h"
#include "fixed_string.h"
#include "url_detect.h"

wxBEGIN_EVENT_TABLE(tesk_textctrl, tesk_embedded_window)
  EVT_SET_FOCUS(tesk_textctrl::OnSetFocus)
  EVT_MOUSE_EVENTS(tesk_textctrl::OnMouse)
  EVT_MOUSE_CAPTURE_LOST(tesk_textctrl::mouse_event_handler)
wxEND_EVENT_TABLE()

tesk_textctrl::tesk_textctrl(wxWindow *parent, wxWindowID id, const wxString &name, const wxPoint &pos,
                             const wxSize &size, long style)
  : tesk_embedded_window(parent, id, name, pos, size, style), owner(nullptr), autoscroll_speed(0),
    url_click_latch(0), mouse_captured(0), drag_end_held(0)
{
  partial_updates = 1;
  store.set_window(this);
  store.set_colors(tesk_color::white, tesk_color::black);
  store.set_font(main_text_font);
  store.reset_row_table();
}

// A control going while it holds the pointer lets it go first: the toolkit
// would otherwise hand the pointer back to it, deleted, once the next holder
// lets go.
tesk_textctrl::~tesk_textctrl()
{
  if (HasCapture())
    ReleaseMouse();
}

void tesk_textctrl::store_redraw() { redraw(); }

// The scroll bar follows the view that moved back with its text, also in a
// display that got no text (and so no refresh) when the shared bound cut it.
void tesk_textctrl::store_lines_dropped()
{
  redraw();
  if (owner)
    owner->refresh_scrollbar_later();
}

void tesk_textctrl::on_resize(bool)
{
  wxSize size = GetClientSize();
  store.resize(size.x, size.y);
  redraw();
}

void tesk_textctrl::render(tesk_bitmap *target)
{
  store.repaint_internal(target);
  if (target != backing)
    return;
  int dy = 0, top = 0, bottom = 0;
  store.take_paint_changes(&dy, &top, &bottom);
  note_scrolled(dy);
  note_changed_rows(top, bottom);
}

bool tesk_textctrl::animation_callback(int elapsed_ms)
{
  flash_elapsed += elapsed_ms;
  if (flash_elapsed >= flash_interval) {
    flash_remaining--;
    flash_elapsed = elapsed_ms < flash_interval ? flash_elapsed - flash_interval : 0;
  }
  if (!flashes.empty() && !tesk_textctrl_color_flashes_allowed) {
    // The player turned flashes off: the background is itself again.
    flashes.clear();
    store.set_background(store.base_background());
    if (autoscroll_speed == 0)
      flash_remaining = 0;
    redraw();
  } else if (!flashes.empty()) {
    store.set_background(flashes.step(store.base_background()));
  }
  if (autoscroll_speed != 0 && !store.selection().dragging)
    autoscroll_speed = 0;  // the drag ended under it (a re-wrap or a clear)
  if (autoscroll_speed != 0 && flash_remaining % 4 == 1) {
    if (flash_remaining <= 3) {
      flash_shown = 0;
      flash_remaining = 4;
      flash_elapsed = 0;
      flash_interval = 15;
    }
    if (owner) {
      owner->lock_scroll();
      if (autoscroll_speed < 0)
        owner->scroll_up(-autoscroll_speed);
      else
        owner->scroll_down(autoscroll_speed);
    }
    tesk_text_selection sel = store.selection();
    translate_xy_to_line_and_offset(0, autoscroll_speed < 0 ? 0 : 4 * store.window_height(), &sel.drag_line,
                                    &sel.drag_offset);
    store.set_selection(sel);
    update_selection();
  }
  if (flash_remaining != flash_shown) {
    flash_shown = flash_remaining;
    redraw();
  }
  return flash_remaining > 0;
}

void tesk_textctrl::OnSetFocus(wxFocusEvent &event)
{
  if (!owner || !owner->return_focus(this))
    event.Skip();
}

void tesk_textctrl::clear_selection()
{
  store.set_selection(tesk_text_selection());
  redraw();
}

void tesk_textctrl::translate_xy_to_line_and_offset(int x, int y, int *line, int *offset)
{
  tesk_text_position(store, x, y, line, offset);
}

int tesk_textctrl::get_char_from_line_and_offset(int line, int offset)
{
  std::string text;
  if (!tesk_line_joined_text(store, line, &text)) {
    TESK_DRAW_LOG(2, "Error in get_char_from_line_and_offset(), null line %d.\n", line);
    return 'x';
  }
  if (offset < 0 || (size_t)offset >= text.size()) {
    TESK_DRAW_LOG(2, "Error in get_char_from_line_and_offset(), remaining offset was %d for line %d.\n",
                  offset - (int)text.size(), line);
    return 'x';
  }
  return (unsigned char)text[(size_t)offset];
}

void tesk_textctrl::copy_selection_to_clipboard()
{
  std::string text;
  if (!tesk_selection_text(store, &text))
    return;
  if (owner && owner->host)
    owner->host->copy_to_primary(text);
}

void tesk_textctrl::update_selection()
{
  tesk_text_selection s = store.selection();
  bool anchor_first = s.anchor_line < s.drag_line || (s.anchor_line == s.drag_line && s.anchor_offset <= s.drag_offset);
  s.start_line = anchor_first ? s.anchor_line : s.drag_line;
  s.start_offset = anchor_first ? s.anchor_offset : s.drag_offset;
  s.end_line = anchor_first ? s.drag_line : s.anchor_line;
  s.end_offset = anchor_first ? s.drag_offset : s.anchor_offset;
  store.set_selection(s);
  copy_selection_to_clipboard();
  redraw();
}

int tesk_textctrl::url_clicked_on(int line, int offset)
{
  tesk_display_host *host = owner ? owner->host : nullptr;
  if (!host || !host->url_hotlinking())
    return 0;
  std::string text;
  if (!tesk_line_joined_text(store, line, &text)) {
    if (line != 0)
      TESK_DRAW_LOG(2, "Error in url_clicked_on(), null line %d.\n", line);
    return 0;
  }
  tesk_fixed_string url;
  int start = 0, end = 0;
  if (!tesk_find_url_at_position(&url, text.c_str(), offset, &start, &end))
    return 0;
  host->open_url(url.text());
  store.select(line, start, line, end);
  copy_selection_to_clipboard();
  redraw();
  url_click_latch = 1;
  return 1;
}

void tesk_textctrl::parse_colorflash(const char *text)
{
  int total = flashes.parse(text);
  if (total <= 0)
    return;
  store.set_background(flashes.step(store.base_background()));
  if (flash_remaining <= 0) {
    flash_shown = 0;
    flash_remaining = total;
    flash_elapsed = 0;
    flash_interval = 15;
    add_to_animation_list();
  } else if (flash_remaining < total) {
    flash_shown = 0;
    flash_remaining = total;
    flash_elapsed = 0;
    flash_interval = 15;
  }
  if (flash_remaining != flash_shown)
    redraw();
}

void tesk_textctrl::start_autoscroll()
{
  if (flash_remaining <= 0) {
    flash_shown = 0;
    flash_remaining = 15;
    flash_elapsed = 0;
    flash_interval = 15;
    add_to_animation_list();
  } else if (flash_remaining <= 14) {
    flash_shown = 0;
    flash_remaining = 15;
    flash_elapsed = 0;
    flash_interval = 15;
  }
}

void tesk_textctrl::OnMouse(wxMouseEvent &event) { mouse(event); }

void tesk_textctrl::mouse(const wxMouseEvent &event)
{
  autoscroll_speed = 0;
  wxEventType type = event.GetEventType();
  bool wheel = type == wxEVT_MOUSEWHEEL && event.GetWheelRotation() != 0;
  bool left_up = type == wxEVT_LEFT_UP;
  if (!event.LeftIsDown() && !event.MiddleIsDown() && !event.RightIsDown() && !wheel && !left_up)
    return;
  // A click on an address is ignored up to its left release. A left press,
  // or any event with the left button up, means that release went elsewhere
  // (a menu opened or the display hidden with the button held): the click
  // is over and this event is handled as usual.
  bool left_press = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK;
  if (url_click_latch && (left_press || (!left_up && !event.LeftIsDown())))
    url_click_latch = 0;
  if (url_click_latch) {
    if (left_up)
      url_click_latch = 0;
    return;
  }
  if (wheel) {
    if (owner)
      owner->mouse_wheel(event.GetWheelRotation());
    return;
  }
  if (event.RightIsDown()) {
    if (owner)
      owner->unlock_scroll();
    // The view may have jumped to the end under the pointer: the drag keeps
    // its end until the pointer moves. A left release with the right button
    // down still ends the drag below and frees the pointer.
    if (store.selection().dragging)
      drag_end_held = 1;
    if (!left_up)
      return;
  }
  if (type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_DCLICK) {
    if (owner && owner->host)
      owner->host->paste_clipboard();
    return;
  }
  if (!event.LeftIsDown() && !left_up)
    return;
  int x = event.GetX(), y = event.GetY();
  int window_height = store.window_height(), line_height = store.line_height();
  if (x < 0) {
    x = store.window_width();
    y -= line_height;
  }
  int line = 0, offset = 0;
  translate_xy_to_line_and_offset(x, y, &line, &offset);
  tesk_text_selection s = store.selection();
  if (left_up && mouse_captured) {
    mouse_captured = 0;
    if (HasCapture())
      ReleaseMouse();
  }
  if (left_press) {
    drag_end_held = 0;
    if (url_clicked_on(line, offset))
      return;
    s.active = 0;
    s.dragging = 1;
    s.anchor_line = s.drag_line = line;
    s.anchor_offset = s.drag_offset = offset;
    if (!mouse_captured && IsShownOnScreen()) {
      CaptureMouse();
      mouse_captured = 1;
    }
    redraw();
  } else if (!s.dragging) {
    // No drag under way, or one a re-wrap or a clear ended: nothing moves
    // until the button is pressed again.
    return;
  } else if (type == wxEVT_MOTION) {
    drag_end_held = 0;
    s.drag_line = line;
    s.drag_offset = offset;
    int h = window_height > 0 ? window_height : 1;
    if (event.GetY() < 0) {
      autoscroll_speed = (int)((2LL * event.GetY() * line_height) / h);
      translate_xy_to_line_and_offset(0, 0, &s.drag_line, &s.drag_offset);
      start_autoscroll();
    } else if (event.GetY() > window_height) {
      autoscroll_speed = (int)((2LL * (event.GetY() - window_height) * line_height) / h);
      translate_xy_to_line_and_offset(0, 2 * window_height, &s.drag_line, &s.drag_offset);
      start_autoscroll();
    } else if ((s.drag_line != s.anchor_line || s.drag_offset != s.anchor_offset) && owner) {
      owner->lock_scroll();
    }
  } else if (left_up) {
    if (!drag_end_held) {
      s.drag_line = line;
      s.drag_offset = offset;
    }
    drag_end_held = 0;
    s.dragging = 0;
  }
  if (s.drag_line != s.anchor_line || s.drag_offset != s.anchor_offset)
    s.active = 1;
  store.set_selection(s);
  if (s.active)
    update_selection();
}

// A lost capture always ends the drag: the flag clears even without a
// selection, so no release is ever attempted without a capture.
void tesk_textctrl::mouse_event_handler(wxMouseCaptureLostEvent &)
{
  TESK_DRAW_LOG(2, "tesk_textctrl::mouse_event_handler()\n");
  if (store.selection().active)
    update_selection();
  store.reset_selection();
  mouse_captured = 0;
}
