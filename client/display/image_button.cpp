// Image, text and command buttons (see image_button.h).
#include "image_button.h"

#include <wx/event.h>

#include <cstdio>
#include <cstring>

#include "bitmap_log.h"
#include "color_theme.h"

namespace {

// The button's kind of a mouse event, or -1 for one it does not know.
int mouse_kind(const wxMouseEvent &event)
{
  // Any event type outside this list returns -1, and OnMouse then passes it on without touching
  // the button.
  wxEventType t = event.GetEventType();
  if (t == wxEVT_LEFT_DOWN)
    return TESK_MOUSE_LEFT_DOWN;
  if (t == wxEVT_LEFT_UP)
    return TESK_MOUSE_LEFT_UP;
  if (t == wxEVT_MIDDLE_DOWN || t == wxEVT_RIGHT_DOWN || t == wxEVT_AUX1_DOWN || t == wxEVT_AUX2_DOWN)
    return TESK_MOUSE_OTHER_DOWN;
  if (t == wxEVT_MIDDLE_UP || t == wxEVT_RIGHT_UP || t == wxEVT_AUX1_UP || t == wxEVT_AUX2_UP)
    return TESK_MOUSE_OTHER_UP;
  if (t == wxEVT_LEFT_DCLICK || t == wxEVT_MIDDLE_DCLICK || t == wxEVT_RIGHT_DCLICK || t == wxEVT_AUX1_DCLICK ||
      t == wxEVT_AUX2_DCLICK)
    return TESK_MOUSE_DOUBLE_CLICK;
  if (t == wxEVT_MOTION)
    return TESK_MOUSE_MOTION;
  if (t == wxEVT_ENTER_WINDOW)
    return TESK_MOUSE_ENTER;
  if (t == wxEVT_LEAVE_WINDOW)
    return TESK_MOUSE_LEAVE;
  if (t == wxEVT_MOUSEWHEEL)
    return TESK_MOUSE_WHEEL;
  return -1;
}

void copy_text(char *out, size_t size, const char *text)
{
  // Null counts as an empty string; a text longer than the buffer is cut.
  snprintf(out, size, "%s", text ? text : "");
}

} // namespace

tesk_image_button::tesk_image_button(wxWindow *parent, wxWindowID id)
    : tesk_embedded_window(parent, id, "image button", wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE),
      host(nullptr)
{
  // Every mouse event is bound, so the button itself tracks the pressed and hover state for all of
  // them.
  for (const auto &t : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                        wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_AUX1_DOWN,
                        wxEVT_AUX1_UP, wxEVT_AUX1_DCLICK, wxEVT_AUX2_DOWN, wxEVT_AUX2_UP, wxEVT_AUX2_DCLICK,
                        wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
    Bind(t, &tesk_image_button::OnMouse, this);
  Bind(wxEVT_BUTTON, &tesk_image_button::OnClick, this);
}

tesk_image_button::~tesk_image_button() {}

void tesk_image_button::set_enabled(int flag)
{
  // Hover is cleared so that a button enabled again does not come back showing the hover face.
  look.hover = 0;
  look.state = flag ? TESK_BUTTON_UP : TESK_BUTTON_DISABLED;
  redraw();
}

void tesk_image_button::set_state(int state)
{
  look.state = state;
  redraw();
}

void tesk_image_button::assign_face(tesk_bitmap *face, const tesk_bitmap &from, int *has_face)
{
  face->CopyFrom(from);
  // Only the hover faces have a flag, as set_up_hover_face and set_down_hover_face pass; the other
  // faces pass null.
  if (has_face)
    *has_face = 1;
  redraw();
}

void tesk_image_button::set_up_face(const tesk_bitmap &face) { assign_face(&faces.up, face, nullptr); }
void tesk_image_button::set_up_hover_face(const tesk_bitmap &face) { assign_face(&faces.up_hover, face, &faces.has_up_hover); }
void tesk_image_button::set_down_face(const tesk_bitmap &face) { assign_face(&faces.down, face, nullptr); }
void tesk_image_button::set_down_hover_face(const tesk_bitmap &face)
{
  assign_face(&faces.down_hover, face, &faces.has_down_hover);
}
void tesk_image_button::set_disabled_face(const tesk_bitmap &face) { assign_face(&faces.disabled, face, nullptr); }

void tesk_image_button::flash() { start_flash(); }

bool tesk_image_button::Show(bool show)
{
  // Hover is cleared on each show or hide, since a hidden button gets no leave event.
  look.hover = 0;
  return tesk_embedded_window::Show(show);
}

void tesk_image_button::render(tesk_bitmap *target)
{
  wxSize size = GetClientSize();
  tesk_button_render(target, size.x, size.y, faces, look.state, look.hover, flash_remaining);
}

// Only the flash drives animation; its result comes from advance_flash.
bool tesk_image_button::animation_callback(int elapsed_ms) { return advance_flash(elapsed_ms); }

void tesk_image_button::draw_bevel(tesk_bitmap *bitmap, int width, int height, const tesk_color &colour, int style)
{
  tesk_button_draw_bevel(bitmap, width, height, colour, style);
}

void tesk_image_button::fill_and_bevel(tesk_bitmap *bitmap, const tesk_color &colour, int style)
{
  wxSize size = GetClientSize();
  tesk_button_fill_and_bevel(bitmap, size.x, size.y, colour, style);
}

void tesk_image_button::mouse(int kind)
{
  // tesk_button_mouse moves the look through its states and says whether to redraw and whether
  // this event completes a click.
  tesk_button_mouse_result r = tesk_button_mouse(&look, kind);
  if (r.redraw)
    redraw();
  if (!r.fire)
    return;
  // The click handler runs once this mouse event has been handled.
  wxCommandEvent *click = new wxCommandEvent(wxEVT_BUTTON, GetId());
  click->SetEventObject(this);
  // A queued event is handled after the current one returns, so on_click never runs inside the
  // mouse handler; the click sound plays at once.
  GetEventHandler()->QueueEvent(click);
  if (host)
    host->play_click();
}

void tesk_image_button::OnMouse(wxMouseEvent &event)
{
  int kind = mouse_kind(event);
  if (kind >= 0)
    mouse(kind);
  // Skipped so that other handlers of the window still see the event.
  event.Skip();
}

void tesk_image_button::OnClick(wxCommandEvent &event)
{
  // Command events travel up to parent windows, so only a click this button queued for itself runs
  // on_click.
  if (event.GetEventObject() == this)
    on_click();
  event.Skip();
}

tesk_text_button::tesk_text_button(wxWindow *parent, wxWindowID id) : tesk_image_button(parent, id), highlight(1)
{
  // Highlight starts on; the label starts empty.
  label[0] = 0;
}

void tesk_text_button::set_label(const char *text)
{
  copy_text(label, sizeof label, text);
  render_faces();
}

void tesk_text_button::set_highlight(int flag)
{
  highlight = flag;
  render_faces();
}

void tesk_text_button::on_resize(bool size_changed)
{
  // Faces are repainted only when the size really changed, as they are bitmaps of the client size.
  if (size_changed)
    render_faces();
}

void tesk_text_button::render_faces()
{
  // Without a theme the faces stay as they were, and only a log line tells it.
  if (!current_button_theme) {
    TESK_DRAW_LOG(3, "tesk_text_button::render_faces() - no button theme yet.\n");
    return;
  }
  wxSize size = GetClientSize();
  tesk_text_button_paint_faces(&faces, size.x, size.y, *current_button_theme, label, look.toggle_mode, highlight);
  redraw();
}

void tesk_text_button::draw_label(tesk_bitmap *bitmap, const char *text, const tesk_color &colour)
{
  wxSize size = GetClientSize();
  tesk_button_draw_label(bitmap, size.x, size.y, text, colour);
}

tesk_command_button::tesk_command_button(wxWindow *parent)
    : tesk_text_button(parent, wxID_ANY), origin(TESK_COMMAND_FROM_CLIENT)
{
  command[0] = 0;
  // A new command button starts disabled with no label and no command, until setup enables it.
  set_enabled(0);
}

void tesk_command_button::setup(const char *text, const char *new_command, int enabled, int new_origin)
{
  // The label goes first because set_label repaints the faces; set_enabled then redraws with the
  // new state.
  set_label(text);
  copy_text(command, sizeof command, new_command);
  origin = new_origin;
  set_enabled(enabled);
}

void tesk_command_button::reset() { setup("", nullptr, 0); }

void tesk_command_button::on_click()
{
  if (!host) {
    TESK_DRAW_LOG(1, "Error in tesk_command_button::on_click(), the button has no host.\n");
    return;
  }
  // A disabled button sends nothing, yet the focus still returns to the host.
  if (look.state != TESK_BUTTON_DISABLED)
    host->run_command(command, 1, origin);
  host->return_focus(this);
}
