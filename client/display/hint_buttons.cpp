// Hint-button column window side (see hint_buttons.h).
#include "hint_buttons.h"

#include "bitmap_log.h"
#include "image_button.h"

tesk_hint_buttons::tesk_hint_buttons(wxWindow *owner_window, tesk_button_host *host) : tesk_layout_group(owner_window)
{
  // Every button shares the one host, which runs their commands and takes the focus back.
  for (tesk_command_button *&b : buttons) {
    b = new tesk_command_button(owner_window);
    b->host = host;
  }
}

void tesk_hint_buttons::show(bool visible_now)
{
  // Showing lays the column out again, so only the buttons in use come back; hiding hides all of
  // them.
  if (visible_now) {
    layout(x, y, width, height);
    return;
  }
  for (tesk_command_button *b : buttons)
    b->Show(false);
}

// The arguments are ignored: the stored position is used and nothing is placed while the group is
// not visible.
void tesk_hint_buttons::layout(int, int, int, int)
{
  if (!visible)
    return;
  int enabled[TESK_HINT_BUTTONS], shown[TESK_HINT_BUTTONS];
  tesk_rect r[TESK_HINT_BUTTONS];
  // A button is in use exactly when it is not disabled; tesk_hint_stack packs those and says which
  // to show and where.
  for (int i = 0; i < TESK_HINT_BUTTONS; i++)
    enabled[i] = buttons[i]->look.state != TESK_BUTTON_DISABLED;
  tesk_hint_stack(x, y, enabled, shown, r);
  for (int i = 0; i < TESK_HINT_BUTTONS; i++) {
    if (shown[i]) {
      buttons[i]->set_geometry(r[i].x, r[i].y, r[i].width, r[i].height);
      buttons[i]->Show(true);
    } else {
      buttons[i]->Show(false);
    }
  }
}

void tesk_hint_buttons::restack()
{
  if (visible)
    layout(x, y, width, height);
}

void tesk_hint_buttons::refresh()
{
  for (tesk_command_button *b : buttons)
    b->render_faces();
}

void tesk_hint_buttons::reset()
{
  for (tesk_command_button *b : buttons)
    b->setup("", nullptr, 0);
  // Restacks because clearing every button leaves nothing to show.
  restack();
}

void tesk_hint_buttons::set_offline_buttons()
{
  // The first and the last slot are used, so Connect sits at the top and Quit at the bottom; these
  // calls do not restack the column.
  buttons[0]->setup("Connect", "connect", 1);
  buttons[0]->set_highlight(1);
  buttons[TESK_HINT_BUTTONS - 1]->setup("Quit", "quit", 1);
  buttons[TESK_HINT_BUTTONS - 1]->set_highlight(1);
}

void tesk_hint_buttons::setup_button(const char *tag_name, const char *body)
{
  tesk_hint_setup s;
  int result = tesk_hint_tag(tag_name, body, &s);
  if (result == TESK_PANEL_TAG_BOGUS) {
    TESK_DRAW_LOG(2, "Warning in tesk_hint_buttons::setup_button(), requested button number %d is bogus.  Ignoring.\n",
                  s.number);
    return;
  }
  if (result != TESK_PANEL_TAG_SETUP)
    return;
  // A setup result is taken to carry a number from 1 to 12; it selects buttons[number - 1].
  tesk_command_button *b = buttons[s.number - 1];
  if (s.enabled) {
    // Server buttons are marked as coming from the server; a disabled request blanks the button
    // and turns its highlight off.
    b->setup(s.label.text(), s.command.text(), 1, TESK_COMMAND_FROM_SERVER);
    b->set_highlight(1);
  } else {
    b->setup("", nullptr, 0);
    b->set_highlight(0);
  }
  // Any change of use moves the other buttons, so the column is restacked after each tag.
  restack();
}

void tesk_hint_buttons::clear()
{
  for (tesk_command_button *b : buttons)
    b->reset();
  restack();
}

void tesk_hint_buttons::flash()
{
  for (tesk_command_button *b : buttons)
    b->flash();
}
