// The input window: frame, flash and focus around the line editor.
#include "input_window.h"

#include "color_theme.h"

// Frames the input line's editor: the constructor creates the editor as a child, on_resize fits it
// inside a small margin, and render paints the black face and its four edges. adopt_host hands the
// editor its host, commands, scrollbacks and login state, and keeps ownership of the host until it
// is replaced or the window is destroyed. flash and animation_callback pass through to the
// embedded window's flash counter, and SetFocus sends focus to the editor.
tesk_input_window::tesk_input_window(wxWindow *parent, wxWindowID id, const wxString &name)
    : tesk_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE),
      line_edit(nullptr), owned_host(nullptr)
{
  line_edit = new tesk_line_edit(this, id);
  line_edit->SetName(name + " input window");
  // Places the editor at once, so it fills the initial 20 x 20 size before the first resize event.
  on_resize(true);
}

tesk_input_window::~tesk_input_window()
{
  // The editor is a child window and goes after this; it must not call a
  // freed host meanwhile.
  if (line_edit)
    line_edit->set_host(nullptr, nullptr, nullptr, nullptr, nullptr);
  // Runs after the editor is detached above, so the editor never holds a pointer to the deleted
  // host.
  delete owned_host;
}

void tesk_input_window::adopt_host(tesk_line_host *host, tesk_line_commands *commands, tesk_scrollback *main,
                                   tesk_scrollback *channel, const tesk_login_view *login)
{
  if (line_edit)
    line_edit->set_host(host, commands, main, channel, login);
  // The editor is switched to the new host before the old one is deleted; passing the same host
  // again keeps it alive.
  if (owned_host != host)
    delete owned_host;
  owned_host = host;
}

void tesk_input_window::on_resize(bool)
{
  if (!line_edit)
    return;
  wxSize size = GetClientSize();
  // Leaves 2 pixels at each side and 1 at the top and bottom for the edges: a 20 x 20 window gives
  // 16 x 18 at (2, 1). Tiny windows are clamped to at least 1 x 1.
  int w = size.GetWidth() - 4, h = size.GetHeight() - 2;
  line_edit->place(2, 1, w < 1 ? 1 : w, h < 1 ? 1 : h);
}

void tesk_input_window::render(tesk_bitmap *target)
{
  if (!target)
    return;
  target->Clear(tesk_color(0, 0, 0));
  int all = TESK_EDGE_TOP | TESK_EDGE_RIGHT | TESK_EDGE_BOTTOM | TESK_EDGE_LEFT;
  // While the counter runs the edges alternate: odd counts draw white, even counts black, and at
  // zero the default edge colours return.
  if (flash_remaining >= 1) {
    tesk_color c = (flash_remaining & 1) ? tesk_color(255, 255, 255) : tesk_color(0, 0, 0);
    draw_edges(target, target->GetWidth(), target->GetHeight(), all, &c);
  } else {
    draw_edges(target, target->GetWidth(), target->GetHeight(), all, nullptr);
  }
}

bool tesk_input_window::animation_callback(int elapsed_ms) { return advance_flash(elapsed_ms); }

void tesk_input_window::flash() { start_flash(); }

void tesk_input_window::SetFocus()
{
  if (line_edit)
    line_edit->SetFocus();
}
