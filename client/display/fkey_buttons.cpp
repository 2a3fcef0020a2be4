// Function-key row window side (see fkey_buttons.h).
#include "fkey_buttons.h"

#include <cstdio>

#include "bitmap_font.h"
#include "bitmap_log.h"
#include "color_theme.h"

tesk_fkey_button::tesk_fkey_button(wxWindow *owner_window, int key_number, tesk_button_host *owner_host)
    : tesk_image_button(owner_window, key_number), has_text(0), number(key_number), login(nullptr)
{
  // The host gets clicked key words and takes back the focus; on_click logs and does nothing else
  // while it is null.
  host = owner_host;
  text[0] = 0;
  key_word[0] = 0;
  // reset runs setup with no text, which already fills key_word and key_label from the number, so
  // a fresh key reads "f01"/"F1" and has no text.
  reset();
}

void tesk_fkey_button::setup(const char *new_text, int new_has_text)
{
  // Null reads as empty; longer texts are cut to the 400 characters the buffer holds.
  snprintf(text, sizeof text, "%s", new_text ? new_text : "");
  // Derived from the key number only, so calling setup again never changes it: key 3 gives "f03"
  // and the label "F3".
  snprintf(key_word, sizeof key_word, "f%02d", number);
  char key[16];
  snprintf(key, sizeof key, "F%d", number);
  key_label.assign(key);
  has_text = new_has_text;
  // The text is wrapped before painting because the faces draw line1 and line2, not text.
  wrap();
  render_faces();
}

void tesk_fkey_button::reset() { setup(nullptr, 0); }

void tesk_fkey_button::set_active(int flag)
{
  has_text = flag;
  render_faces();
}

// Wraps again on every resize, since the two lines depend on the client width.
void tesk_fkey_button::on_resize(bool)
{
  wrap();
  render_faces();
}

void tesk_fkey_button::wrap() { tesk_fkey_wrap(large_button_font, text, GetClientSize().x, &line1, &line2); }

void tesk_fkey_button::render_faces()
{
  // Without a theme nothing is painted; the faces get painted by the next setup, set_active,
  // resize or manager refresh.
  if (!current_button_theme) {
    TESK_DRAW_LOG(3, "tesk_fkey_button::render_faces() - no button theme yet.\n");
    return;
  }
  wxSize size = GetClientSize();
  tesk_fkey_paint_faces(&faces, size.x, size.y, *current_button_theme, key_label.text(), line1.text(), line2.text(),
                        has_text);
  redraw();
}

void tesk_fkey_button::on_click()
{
  if (!host) {
    TESK_DRAW_LOG(1, "Error in tesk_fkey_button::on_click(), the button has no host.\n");
    return;
  }
  // A key word is sent only while the login view reports playing; the focus goes back to the host
  // in every case.
  if (tesk_login_state_of(login) == TESK_LOGIN_PLAYING)
    host->run_command(key_word, 0, TESK_COMMAND_FROM_CLIENT);
  host->return_focus(this);
}

tesk_fkey_manager::tesk_fkey_manager(wxWindow *owner_window, tesk_button_host *host) : tesk_layout_group(owner_window)
{
  // Keys are numbered from 1, so buttons[k] is key k + 1.
  for (int i = 0; i < TESK_FKEY_BUTTONS; i++)
    buttons[i] = new tesk_fkey_button(owner_window, i + 1, host);
}

void tesk_fkey_manager::show(bool visible_now)
{
  for (tesk_fkey_button *b : buttons)
    b->Show(visible_now);
}

// Only the origin and the row height are used; tesk_fkey_place gives each key its own rectangle in
// the row.
void tesk_fkey_manager::layout(int at_x, int at_y, int, int row_height)
{
  for (int k = 0; k < TESK_FKEY_BUTTONS; k++) {
    tesk_rect r = tesk_fkey_place(at_x, at_y, row_height, k);
    buttons[k]->set_geometry(r.x, r.y, r.width, r.height);
  }
}

void tesk_fkey_manager::refresh()
{
  for (tesk_fkey_button *b : buttons)
    b->render_faces();
}

void tesk_fkey_manager::set_active(int flag)
{
  for (tesk_fkey_button *b : buttons)
    b->set_active(flag);
}

void tesk_fkey_manager::set_login(const tesk_login_view *login)
{
  for (tesk_fkey_button *b : buttons)
    b->login = login;
}

void tesk_fkey_manager::setup_button(const char *tag_name, const char *body)
{
  int n = 0;
  tesk_fixed_string key_text;
  int result = tesk_fkey_tag(tag_name, body, &n, &key_text);
  // For a bogus tag n holds the number that was asked for, so the log line can show it.
  if (result == TESK_PANEL_TAG_BOGUS) {
    TESK_DRAW_LOG(2, "Warning in tesk_fkey_manager::setup_button(), requested button number %d is bogus.  Ignoring.\n",
                  n);
    return;
  }
  if (result != TESK_PANEL_TAG_SETUP)
    return;
  // An empty text returns the key to blank and inactive; any other text is set and shown as
  // active.
  if (key_text.length() == 0)
    buttons[n - 1]->reset();
  else
    buttons[n - 1]->setup(key_text.text(), 1);
}
