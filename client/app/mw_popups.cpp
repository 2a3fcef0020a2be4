// The popup windows' part of the text stream: divert and append send the
// game text to a popup's display, undivert and unappend back to the main
// display; closing every popup sends it back too. The popups themselves are
// the popup pane's (pane_popups.cpp).
#include "mw.h"

#include "ansi_display.h"

void tesk_mw::close_all_popups()
{
  if (popup_pane *popups = pane<popup_pane>())
    popups->close_all();
  current_text_target = main_text->text_target();
}

// ---- tags ----

tesk_ansi_display *tesk_mw::find_popup_display(const char *name)
{
  popup_pane *popups = pane<popup_pane>();
  return popups ? popups->find_display(name) : nullptr;
}

// A divert or append named no popup: text goes back to the main display,
// which says so.
void tesk_mw::no_popup_by_that_name()
{
  current_text_target = main_text->text_target();
  main_text->reset_colors();
  main_text->print("\n");
  main_text->print("Sorry, no popup window by that name has been defined.\n");
  main_text->print("\n");
  main_text->refresh();
}

void tesk_mw::tag_divert(const char *, const char *data)
{
  tesk_ansi_display *found = find_popup_display(data);
  if (!found) {
    no_popup_by_that_name();
    return;
  }
  current_text_target = found;
  found->suspend_updates();
  found->clear();
}

void tesk_mw::tag_append(const char *, const char *data)
{
  tesk_ansi_display *found = find_popup_display(data);
  if (!found) {
    no_popup_by_that_name();
    return;
  }
  current_text_target = found;
}

void tesk_mw::tag_undivert(const char *, const char *)
{
  if (current_text_target) {
    current_text_target->refresh();
    int position = current_text_target->scrollbar_position();
    current_text_target->resume_updates();
    current_text_target->restore_scroll_position(position);
  }
  current_text_target = main_text->text_target();
}

void tesk_mw::tag_unappend(const char *, const char *)
{
  if (current_text_target) {
    current_text_target->refresh();
    current_text_target->scroll_to_end();
  }
  current_text_target = main_text->text_target();
}
