// The channel window, its tabs, toggle boxes and channel displays.
#include "channel_window.h"

#include <cstdio>
#include <cstring>

#include <wx/event.h>

#include "ansi_display_layout.h"
#include "bitmap_font.h"
#include "bitmap_log.h"
#include "color_theme.h"
#include "debug_level.h"
#include "textctrl.h"
#include "textctrl_budget.h"

namespace {

// Press, release and double click of each of the left, middle, right and both extra buttons, plus
// motion, enter, leave and wheel. A kind missing here would reach the image button's own handling.
const wxEventTypeTag<wxMouseEvent> mouse_kinds[] = {
    wxEVT_LEFT_DOWN,   wxEVT_LEFT_UP,   wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
    wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,   wxEVT_RIGHT_DCLICK, wxEVT_AUX1_DOWN,
    wxEVT_AUX1_UP,     wxEVT_AUX1_DCLICK, wxEVT_AUX2_DOWN, wxEVT_AUX2_UP,     wxEVT_AUX2_DCLICK,
    wxEVT_MOTION,      wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL};

// Tabs and toggle boxes answer only a left-button press, without the image
// button's own handling (no state flip, no click sound). Bound after the
// button's own handler, these run first and keep the event.
template <typename T>
void bind_own_mouse(T *button, void (T::*handler)(wxMouseEvent &))
{
  // The handlers bound here never call Skip, so wxWidgets stops the event with them.
  for (const auto &t : mouse_kinds)
    button->Bind(t, handler, button);
}

} // namespace

// ---- toggle box ----

tesk_toggle_box::tesk_toggle_box(wxWindow *parent, wxWindowID id, tesk_channel_window *window_,
                                 tesk_channel_node *node_)
    : tesk_text_button(parent, id), node(node_), window(window_)
{
  look.toggle_mode = 1;
  bind_own_mouse(this, &tesk_toggle_box::OnMouse);
}

void tesk_toggle_box::render_faces()
{
  // Without a theme nothing is painted. The faces are sized to the client area at the time of the
  // call, so they are painted again after a resize.
  if (!current_button_theme)
    return;
  wxSize size = GetClientSize();
  tesk_toggle_box_faces(&faces, size.x, size.y, *current_button_theme);
  redraw();
}

void tesk_toggle_box::OnMouse(wxMouseEvent &event)
{
  if (event.GetEventType() == wxEVT_LEFT_DOWN)
    press();
}

void tesk_toggle_box::press()
{
  if (!window)
    return;
  // A tab's box has its node and moves that channel to the other page; the window's page toggle
  // has none and flips the page shown. Either way, layout and show run again because the tabs on
  // the page have changed.
  if (node)
    node->page = !node->page;
  else
    window->toggle_page();
  window->layout(window->x, window->y, window->width, window->height);
  window->show(window->visible != 0);
}

// ---- tab ----

tesk_channel_tab::tesk_channel_tab(wxWindow *parent, wxWindowID id, tesk_channel_window *window_)
    : tesk_text_button(parent, id), window(window_), box(nullptr), new_text(0), selected(0), faces_painted(0)
{
  // The box is a child of the tab, so its geometry is in the tab's coordinates. Tab and box both
  // start with the idle look until apply_state runs.
  box = new tesk_toggle_box(this, -1, window_, nullptr);
  bind_own_mouse(this, &tesk_channel_tab::OnMouse);
  look.state = TESK_BUTTON_DISABLED;
  box->look.state = TESK_BUTTON_DISABLED;
}

tesk_channel_tab::~tesk_channel_tab() {}

void tesk_channel_tab::set_geometry(int x, int y, int w, int h)
{
  tesk_text_button::set_geometry(x, y, w, h);
  // The box sits at the tab's right end, 3 pixels down.
  box->set_geometry(w - h + 2, 3, h - 3, h - 3);
}

void tesk_channel_tab::set_size(int w, int h)
{
  tesk_text_button::set_size(w, h);
  // The side is kept at least 1.
  int side = h - 6 > 1 ? h - 6 : 1;
  box->set_geometry(w - h + 2, 3, side, side);
}

void tesk_channel_tab::render_faces()
{
  if (!current_button_theme)
    return;
  // Counts how many times the faces have been painted.
  faces_painted++;
  wxSize size = GetClientSize();
  tesk_channel_tab_faces(&faces, size.x, size.y, *current_button_theme, label);
  redraw();
}

void tesk_channel_tab::apply_state()
{
  // Selected wins over new text: up for the selected tab, down for unread text, and the disabled
  // look for idle. The box always mirrors the tab.
  int state = selected ? TESK_BUTTON_UP : new_text ? TESK_BUTTON_DOWN : TESK_BUTTON_DISABLED;
  set_state(state);
  box->set_state(state);
}

void tesk_channel_tab::set_new_text(int flag)
{
  // An unchanged flag returns early, so the faces are not set again.
  if (flag == new_text)
    return;
  new_text = flag;
  apply_state();
}

void tesk_channel_tab::set_selected(int flag)
{
  if (flag == selected)
    return;
  selected = flag;
  apply_state();
}

void tesk_channel_tab::OnMouse(wxMouseEvent &event)
{
  if (event.GetEventType() == wxEVT_LEFT_DOWN)
    press();
}

void tesk_channel_tab::press()
{
  // The tab's label is the channel's stored name, so the lookup finds this tab's own node.
  // Pressing also clears its unread mark.
  if (window)
    window->select_channel(label);
  set_new_text(0);
}

// ---- channel display ----

tesk_channel_display::tesk_channel_display(wxWindow *parent, wxWindowID id, const wxString &name)
    : tesk_ansi_display(parent, id, name), tab(nullptr)
{
  // The channels share one bound with the popups.
  text_window->store.join_budget(&tesk_textctrl_shared_budget());
}

void tesk_channel_display::render(tesk_bitmap *target)
{
  // The frame covers the width without the scroll bar. d is the tab's offset from the display, so
  // the gap lines up under the tab.
  int w = target->GetWidth() - scrollbar_width();
  int h = target->GetHeight();
  tesk_color inner, outer;
  tesk_ansi_display_frame_colors(flash_remaining, following, &inner, &outer);
  int d = 0, tw = 0;
  if (tab) {
    d = tab->GetPosition().x - GetPosition().x;
    tw = tab->GetClientSize().x;
  }
  tesk_channel_display_frame(target, w, h, inner, outer, tab != nullptr, d, tw);
}

// ---- window ----

tesk_channel_window::tesk_channel_window(wxWindow *owner_window)
    : tesk_layout_group(owner_window), channels(nullptr), channel_count(0), current(nullptr), other_current(nullptr),
      blank_tab(nullptr), blank_display(nullptr), divert(nullptr), all(nullptr), page(0), page_toggle(nullptr),
      display_host(nullptr), button_host(nullptr)
{
  // visible starts at 0, so the blank display and the page toggle start hidden.
  visible = 0;
  page_toggle = new tesk_toggle_box(owner_window, -1, this, nullptr);
  page_toggle->look.toggle_mode = 1;
  // The page toggle starts up, matching page 0.
  page_toggle->look.state = TESK_BUTTON_UP;
  page_toggle->Hide();
  // The blank tab and blank display stand in when the page shown has no channel. The tab is
  // selected so it shows the up look, and its box stays hidden so it cannot flip pages.
  blank_tab = new tesk_channel_tab(owner_window, -1, this);
  blank_tab->set_selected(1);
  blank_tab->Hide();
  blank_tab->set_label("(no channel)");
  blank_tab->SetToolTip("There are no channels to display yet. When there are,\n"
                        "use the buttons here to switch between channels.");
  blank_tab->box->Hide();
  blank_display = new tesk_ansi_display(owner_window, -1, "Blank Channel Tab");
  blank_display->Show(visible != 0);
  blank_display->append_text(" \n(Tabbed channel window - messages from other players will appear here.)\n");
  blank_display->SetToolTip("There are no channels to display yet. When\nthere are, they will be displayed here.");
}

tesk_channel_window::~tesk_channel_window()
{
  // Channel windows are destroyed with the nodes; wxWidgets windows are released with Destroy
  // rather than delete.
  remove_all_channels();
  if (blank_tab)
    blank_tab->Destroy();
  if (blank_display)
    blank_display->Destroy();
}

tesk_channel_node *tesk_channel_window::find_channel(const char *name)
{
  if (!name)
    return nullptr;
  // Exact match, scanned from the head; the list is sorted, but the scan does not stop early.
  for (tesk_channel_node *n = channels; n; n = n->next)
    if (strcmp(n->name, name) == 0)
      return n;
  return nullptr;
}

tesk_channel_node *tesk_channel_window::find_or_add_channel(const char *name, int combined)
{
  if (!name)
    return nullptr;
  tesk_channel_node *found = find_channel(name);
  return found ? found : add_channel(name, combined);
}

tesk_channel_node *tesk_channel_window::add_channel(const char *name, int combined)
{
  // Finds the first node not less than name in strcmp order, keeping the list sorted. Duplicates
  // are not checked here; find_or_add_channel keeps them out. name must not be null.
  tesk_channel_node **at = &channels;
  while (*at && strcmp((*at)->name, name) < 0)
    at = &(*at)->next;
  tesk_channel_node *node = new tesk_channel_node();
  // The stored name is cut to the node's buffer, and the tab's label and the lookups use this cut
  // copy.
  snprintf(node->name, sizeof node->name, "%s", name);
  // A new channel joins the page currently shown.
  node->page = page;
  node->tab = new tesk_channel_tab(owner, -1, this);
  node->tab->host = button_host;
  node->tab->Hide();
  node->tab->set_label(node->name);
  // Gives the tab's box its node, so pressing the box moves this channel between pages.
  node->tab->box->node = node;
  node->display = new tesk_channel_display(owner, -1, wxString(node->name, wxConvISO8859_1));
  node->display->tab = node->tab;
  node->display->host = display_host;
  node->display->Hide();
  if (main_text_font)
    node->display->set_font(main_text_font);
  if (combined) {
    node->tab->SetToolTip("Display of all channels combined.");
    node->display->SetToolTip("Display of all channels combined.");
    node->display->append_text(" \nTabbed display for all channels combined.\n");
  } else {
    char tip[200];
    snprintf(tip, sizeof tip, "Tabbed display for channel '%s'.", node->name);
    node->tab->SetToolTip(wxString(tip, wxConvISO8859_1));
    node->display->SetToolTip(wxString(tip, wxConvISO8859_1));
    node->display->append_text(" \nTabbed display for channel '");
    node->display->append_text(node->name);
    node->display->append_text("'\n");
  }
  node->next = *at;
  *at = node;
  channel_count++;
  // The first channel added becomes current and selected.
  if (!current) {
    current = node;
    node->tab->set_selected(1);
  }
  // Layout and show run again so the new tab takes its place in the strip.
  layout(x, y, width, height);
  show(visible != 0);
  return node;
}

tesk_channel_node *tesk_channel_window::set_divert_channel(const char *name)
{
  // "(all)" is created on the first call, as the combined channel.
  if (!all)
    all = find_or_add_channel("(all)", 1);
  if (!name || !*name) {
    // A null or empty name ends diverting.
    divert = nullptr;
    return nullptr;
  }
  // One cut, on entry: the name is stored, looked up and shown the same way.
  char cut[TESK_CHANNEL_NAME_MAX + 1];
  size_t n = strnlen(name, TESK_CHANNEL_NAME_MAX);
  memcpy(cut, name, n);
  cut[n] = 0;
  divert = find_channel(cut);
  // channel_count includes "(all)". For example, with 32 channels already, a new name "xyz" sends
  // its text to "(all)" alone.
  if (!divert && channel_count >= TESK_CHANNEL_MAX) {
    TESK_DEBUG(1, "tesk_channel_window::set_divert_channel() - %d channels already, text for '%s' goes to (all).\n",
               channel_count, cut);
    divert = all;
  }
  if (!divert)
    divert = add_channel(cut, 0);
  return divert;
}

void tesk_channel_window::clear_divert_channel()
{
  // Only logs when nothing was diverted; divert is cleared in either case.
  if (!divert)
    TESK_DEBUG(1, "Error in tesk_channel_window::clear_divert_channel(), null divert channel?\n");
  divert = nullptr;
}

void tesk_channel_window::display_socket_data(const char *text, int length)
{
  if (!divert || !all) {
    TESK_DEBUG(1, "Error in tesk_channel_window::display_socket_data(), null divert channel?\n");
    return;
  }
  // Each chunk goes to the diverted channel and to "(all)".
  tesk_channel_node *targets[2] = {divert, all};
  // Text diverted to "(all)" itself is shown there once.
  int count = divert == all ? 1 : 2;
  for (int i = 0; i < count; i++) {
    tesk_channel_node *n = targets[i];
    n->display->display_socket_data(text, length);
    // Marked once: the faces of an unchanged mark are not painted again for
    // every packet of a flood.
    if (n != current) {
      n->tab->set_new_text(1);
      if (!n->tab->highlight)
        n->tab->set_highlight(1);
    }
  }
}

void tesk_channel_window::clear_update_flags()
{
  // Clears the flag that flush_updated_displays reads, on every channel display.
  for (tesk_channel_node *n = channels; n; n = n->next)
    n->display->received_text = 0;
}

// A display that is not shown draws nothing: it is laid out and painted
// afresh when its tab is selected.
void tesk_channel_window::flush_updated_displays()
{
  for (tesk_channel_node *n = channels; n; n = n->next)
    if (n->display->received_text && !n->display->bitmaps_released())
      n->display->refresh();
}

void tesk_channel_window::remove_all_channels()
{
  // The current selections are cleared before their nodes are freed.
  current = nullptr;
  other_current = nullptr;
  while (channels) {
    tesk_channel_node *n = channels;
    channels = n->next;
    n->tab->Destroy();
    n->display->Destroy();
    delete n;
  }
  channel_count = 0;
  // With all reset, the next set_divert_channel creates "(all)" again.
  divert = nullptr;
  all = nullptr;
  // With no channels left, show puts up the blank tab and display.
  show(visible != 0);
}

void tesk_channel_window::relayout() { layout(x, y, width, height); }

void tesk_channel_window::change_font(tesk_bitmap_font *font)
{
  for (tesk_channel_node *n = channels; n; n = n->next)
    n->display->set_font(font);
  // The blank display keeps the same font as the channels.
  blank_display->set_font(font);
}

// With no current channel, the blank display stands in.
tesk_ansi_display *tesk_channel_window::current_display() { return current ? current->display : blank_display; }

void tesk_channel_window::select_channel(const char *name)
{
  tesk_channel_node *n = find_channel(name);
  // An unknown name leaves current as it was, but show still runs to update the tabs.
  if (n)
    current = n;
  show(visible != 0);
}

void tesk_channel_window::fix_current()
{
  // A current channel on the shown page is kept; otherwise the first channel on the page is taken.
  // With none on the page, current is left as it is and show hides it.
  if (current && current->page == page)
    return;
  for (tesk_channel_node *n = channels; n; n = n->next)
    if (n->page == page) {
      current = n;
      return;
    }
}

void tesk_channel_window::toggle_page()
{
  // other_current holds the selection of the page not shown, so each page gets its own selection
  // back when it is shown again.
  tesk_channel_node *swap = current;
  current = other_current;
  other_current = swap;
  page = !page;
  // The remembered channel may be null or may have moved pages since, so fix_current runs again.
  fix_current();
  page_toggle->set_state(page ? 1 : 0);
}

int tesk_channel_window::owns_display(const tesk_ansi_display *display)
{
  if (!display)
    return 0;
  if (display == blank_display)
    return 1;
  for (tesk_channel_node *n = channels; n; n = n->next)
    if (n->display == display)
      return 1;
  return 0;
}

// The arguments are ignored; the stored x, y, width and height are used.
void tesk_channel_window::layout(int, int, int, int)
{
  int tw = 0, th = 0;
  // Tabs are sized for 18 characters of the large button font; without the font the label measures
  // 0 x 0.
  if (large_button_font)
    large_button_font->get_text_extent("123456789012345678", &tw, &th);
  int n = 0;
  for (tesk_channel_node *c = channels; c; c = c->next) {
    if (c->page == page)
      n++;
    // Displays on both pages are redrawn and given the same place below, so either page's displays
    // fit when shown.
    c->display->redraw_all();
  }
  tesk_channel_geometry g = tesk_channel_layout(x, y, width, height, tw, th, n);
  int side = g.toggle_size > 1 ? g.toggle_size : 1;
  page_toggle->set_geometry(g.toggle_x, g.toggle_y, side, side);
  blank_tab->set_size(g.tab_width, g.tab_height);
  blank_tab->Move(x + 1, y + 1);
  // Display sizes are kept at least 1.
  int dh = g.display_height > 1 ? g.display_height : 1;
  int dw = g.display_width > 1 ? g.display_width : 1;
  blank_display->set_geometry(g.display_x, g.display_y, dw, dh);
  int tab_x = g.first_tab_x;
  for (tesk_channel_node *c = channels; c; c = c->next) {
    if (c->page == page) {
      c->tab->set_size(g.tab_width, g.tab_height);
      c->tab->Move(tab_x, g.first_tab_y);
      // Only tabs on the shown page advance along the strip; tabs on the other page keep their old
      // place and are hidden by show.
      tab_x += g.tab_width + 2;
    }
    c->display->set_geometry(g.display_x, g.display_y, dw, dh);
  }
}

void tesk_channel_window::show(bool show_it)
{
  // fix_current runs first so that a current channel on the other page is never the one shown.
  fix_current();
  int on_page = 0;
  for (tesk_channel_node *n = channels; n; n = n->next) {
    if (n->page != page) {
      n->tab->Hide();
      n->display->Hide();
      continue;
    }
    on_page++;
    // Only the current channel's display is shown; the other displays on the page stay hidden
    // behind it.
    n->display->Show(show_it && n == current);
    n->tab->set_selected(n == current);
    n->tab->Show(show_it);
    n->tab->redraw();
  }
  // The blank tab and display appear only when the shown page has no channel.
  blank_tab->Show(on_page == 0 && show_it);
  blank_display->Show(on_page == 0 && show_it);
  page_toggle->Show(show_it);
}

// A new theme: every tab, its toggle box and the page toggle paint their
// faces again.
void tesk_channel_window::refresh()
{
  // Each channel's tab and its box get the new theme.
  for (tesk_channel_node *n = channels; n; n = n->next) {
    n->tab->render_faces();
    n->tab->box->render_faces();
  }
  blank_tab->render_faces();
  page_toggle->render_faces();
}
