// The buttons' wing: the direction pad, the hint column and the function-key
// row; the host every button calls up through (the click sound, commands with
// their origin, the focus back to the input line); the hooks of connect and
// disconnect; and the "dirs", "bclear", "bf#" and "b#" tags.
#include "mw.h"

#include "debug_level.h"
#include "direction_buttons.h"
#include "fkey_buttons.h"
#include "hint_buttons.h"
#include "image_button.h"
#include "popup_windows.h"
#include "sound_effects.h"
#include "tag_dispatch.h"

int tesk_mw_exits = -1;

namespace {

class mw_button_host : public tesk_button_host {
 public:
  explicit mw_button_host(tesk_mw *w) : mw(w) {}
  void play_click() override { tesk_sound_play_click(); }
  // A server's command keeps the server origin: it is only ever sent as game text.
  void run_command(const char *command, int echo, int origin) override
  {
    mw->process_input_line(command, echo,
                           origin == TESK_COMMAND_FROM_SERVER ? tesk_mw::LINE_SERVER : tesk_mw::LINE_CLIENT);
  }
  void return_focus(wxWindow *from) override
  {
    transfer_focus_main(from);
    mw->unlock_main_display_on_click();
  }
  int login_state() const override { return mw->login_state; }

 private:
  tesk_mw *mw;
};

} // namespace

void tesk_mw::create_button_panes()
{
  if (button_host)
    return;
  button_host = new mw_button_host(this);
  direction_buttons = new tesk_direction_buttons(this, button_host);
  hint_buttons = new tesk_hint_buttons(this, button_host);
  fkey_buttons = new tesk_fkey_manager(this, button_host);
  // The popup buttons are made later, one per "window_create"; each takes this host.
  if (popup_manager)
    popup_manager->button_host = button_host;
  direction_buttons->setup_labels();
  // Hidden until the layout places them.
  direction_buttons->set_visible(false);
  hint_buttons->set_visible(false);
  fkey_buttons->set_visible(false);
}

namespace {

void place_panel(tesk_layout_group *panel, int placed, int x, int y, int width, int height)
{
  if (!panel)
    return;
  panel->set_visible(placed != 0);
  if (placed)
    panel->set_geometry(x, y, width > 1 ? width : 1, height > 1 ? height : 1);
}

} // namespace

void tesk_mw::place_direction_buttons(int placed, int x, int y, int width, int height)
{
  place_panel(direction_buttons, placed, x, y, width, height);
}

void tesk_mw::place_hint_buttons(int placed, int x, int y, int width, int height)
{
  place_panel(hint_buttons, placed, x, y, width, height);
}

void tesk_mw::place_fkey_buttons(int placed, int x, int y, int width, int height)
{
  place_panel(fkey_buttons, placed, x, y, width, height);
}

void tesk_mw::destroy_button_panes()
{
  // No button may call up once its host is gone.
  for (wxWindowList::compatibility_iterator n = GetChildren().GetFirst(); n; n = n->GetNext())
    if (tesk_image_button *b = dynamic_cast<tesk_image_button *>(n->GetData()))
      b->host = nullptr;
  delete direction_buttons;
  delete hint_buttons;
  delete fkey_buttons;
  direction_buttons = nullptr;
  hint_buttons = nullptr;
  fkey_buttons = nullptr;
  delete button_host;
  button_host = nullptr;
}

void tesk_mw::reset_hint_buttons()
{
  if (hint_buttons)
    hint_buttons->reset();
}

void tesk_mw::show_offline_hint_buttons()
{
  if (hint_buttons)
    hint_buttons->set_offline_buttons();
}

void tesk_mw::disable_direction_buttons()
{
  if (direction_buttons)
    direction_buttons->disable_all();
}

void tesk_mw::set_fkeys_active(int active)
{
  if (fkey_buttons)
    fkey_buttons->set_active(active);
}

void tesk_mw::button_groups_refresh()
{
  if (hint_buttons)
    hint_buttons->refresh();
  if (direction_buttons)
    direction_buttons->refresh();
  if (fkey_buttons)
    fkey_buttons->refresh();
}

void tesk_mw::flash_hint_buttons()
{
  if (hint_buttons)
    hint_buttons->flash();
}

// "on" or "off", then an exits word of two letters. The mask is also the
// automap compass's exits.
void tesk_mw::tag_dirs(const char *, const char *data)
{
  int onoff = -1, exits = 0;
  int word = tesk_tag_parse_dirs(data, &onoff, &exits);
  if (onoff < 0 || word < 0)
    TESK_DEBUG(2, "Warning in tesk_mw::process_tagged_data(), bad dirs string '%s'.\n", data);
  if (direction_buttons && onoff == 1)
    direction_buttons->enable_all();
  else if (direction_buttons && onoff == 0)
    direction_buttons->disable_all();
  if (word > 0) {
    unsigned mask = (unsigned)exits & TESK_PAD_EXIT_BITS;
    tesk_mw_exits = (int)mask;
    if (direction_buttons)
      direction_buttons->set_exits(mask);
    automap_exits((int)mask);
  }
}

void tesk_mw::tag_bclear(const char *, const char *)
{
  if (hint_buttons)
    hint_buttons->clear();
}

void tesk_mw::tag_fkey_button(const char *name, const char *data)
{
  if (fkey_buttons)
    fkey_buttons->setup_button(name, data);
}

void tesk_mw::tag_hint_button(const char *name, const char *data)
{
  if (hint_buttons)
    hint_buttons->setup_button(name, data);
}
