// Direction pad window side (see direction_buttons.h).
#include "direction_buttons.h"

#include "image_button.h"

// Creates one command button per pad slot, each a child of the owner window. All of them report to
// the same host.
tesk_direction_buttons::tesk_direction_buttons(wxWindow *owner_window, tesk_button_host *host)
    : tesk_layout_group(owner_window)
{
  for (tesk_command_button *&b : buttons) {
    b = new tesk_command_button(owner_window);
    b->host = host;
  }
}

// disable_all comes last, so the labelled pad stays inactive until the server enables it.
void tesk_direction_buttons::setup_labels()
{
  for (int i = 0; i < TESK_PAD_BUTTONS; i++)
    buttons[i]->setup(tesk_pad_entries[i].label, tesk_pad_entries[i].command, 0);
  buttons[TESK_PAD_OUT]->set_highlight(1);
  disable_all();
}

void tesk_direction_buttons::enable_all()
{
  for (tesk_command_button *b : buttons)
    b->set_enabled(1);
}

void tesk_direction_buttons::disable_all()
{
  for (tesk_command_button *b : buttons)
    b->set_enabled(0);
}

// Tests each entry's exit bit against mask. Out is skipped, so it keeps the highlight set by
// setup_labels.
void tesk_direction_buttons::set_exits(unsigned mask)
{
  for (int i = 0; i < TESK_PAD_BUTTONS; i++)
    if (i != TESK_PAD_OUT)
      buttons[i]->set_highlight((mask & tesk_pad_entries[i].exit_bit) != 0);
}

// Lays the buttons out at the group's stored place before showing them, so they appear in the
// current position.
void tesk_direction_buttons::show(bool visible_now)
{
  if (visible_now)
    layout(x, y, width, height);
  for (tesk_command_button *b : buttons)
    b->Show(visible_now);
}

// Width and height are ignored because the pad has a fixed size from tesk_pad_layout.
void tesk_direction_buttons::layout(int at_x, int at_y, int, int)
{
  tesk_rect r[TESK_PAD_BUTTONS];
  tesk_pad_layout(at_x, at_y, r);
  for (int i = 0; i < TESK_PAD_BUTTONS; i++)
    buttons[i]->set_geometry(r[i].x, r[i].y, r[i].width, r[i].height);
}

void tesk_direction_buttons::refresh()
{
  for (tesk_command_button *b : buttons)
    b->render_faces();
}
