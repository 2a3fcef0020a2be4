// The frame's list of panes: registering them in creation order, the
// fan-outs that walk it (options, fonts), what the panes ask of the frame,
// and the ways of the Control keys and the "ncombat" tag to the panes.
#include "mw.h"

#include "ov_config.h"
#include "pane_automap.h"
#include "pane_buttons.h"
#include "pane_group.h"
#include "pane_sound.h"
#include "pane_status.h"

// The main display is the frame's second child and the channel window one of
// the last, but the input line pages both.
void tesk_mw::create_input_line()
{
  auto main = std::make_unique<main_display_pane>(*this, *text_display_host, *stream);
  main_text = main.get();
  channel_window = std::make_unique<channel_pane>(text_display_host.get(), *stream);
  panes.push_back(std::make_unique<input_line_pane>(
      input_line_pane_needs{*this, *this, *main_text, *channel_window, *this}));
  panes.back()->create(this);
  panes.push_back(std::move(main));
  panes.back()->create(this);
}

void tesk_mw::create_panes()
{
  const size_t first = panes.size();
  const button_pane_needs buttons = {*this, *main_text, *this};
  panes.push_back(std::make_unique<background_pane>(*help_texts));
  panes.push_back(std::make_unique<popup_pane>(
      popup_pane_needs{*this, *main_text, *main_text, *stream, *this, *stream, text_display_host.get()}));
  auto automap = std::make_unique<automap_pane>(automap_pane_needs{*this, *this, *main_text, *this});
  automap_pane &compass = *automap;
  panes.push_back(std::move(automap));
  panes.push_back(std::make_unique<direction_pad_pane>(buttons, compass));
  panes.push_back(std::make_unique<hint_pane>(buttons));
  panes.push_back(std::make_unique<fkey_pane>(buttons));
  panes.push_back(std::make_unique<status_pane>(*this, *main_text));
  panes.push_back(std::make_unique<group_pane>(*main_text));
  channel_pane *channels = channel_window.get();
  panes.push_back(std::move(channel_window));
  panes.push_back(std::make_unique<sound_pane>());
  for (size_t i = first; i < panes.size(); i++)
    panes[i]->create(this);
  stream->attach(main_text, channels, pane<input_line_pane>());
}

void tesk_mw::option_changed(int option)
{
  for (const std::unique_ptr<tesk_pane> &p : panes)
    p->option_changed(option);
}

void tesk_mw::fonts_changed(int which)
{
  for (const std::unique_ptr<tesk_pane> &p : panes)
    p->fonts_changed(which);
}

void tesk_mw::options_marked()
{
  menus().mark();
  menus().update_map_items();
}

void tesk_mw::lay_out(int repaint)
{
  if (repaint)
    layout_and_repaint();
  else
    layout_panes();
}

