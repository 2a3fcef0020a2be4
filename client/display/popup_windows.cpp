// Popup windows, their buttons and the manager that owns them.
#include "popup_windows.h"

#include <cstdio>
#include <cstring>

#include <wx/sizer.h>

#include "ansi_display.h"
#include "bitmap_font.h"
#include "debug_level.h"
#include "fixed_string.h"
#include "main_display.h"
#include "popup_payload.h"
#include "textctrl_budget.h"
#include "textctrl.h"

namespace {

// Sizes in characters stay within what a screen can show, so the pixel
// sizes never overflow.
enum { MAX_CHARS = 1000 };

// set_label never cuts a name, so labels compare equal with looked-up names cut to the same limit.
static_assert(sizeof(tesk_text_button::label) == TESK_POPUP_NAME_MAX + 1, "a label holds a whole popup name");

// Clamps a size in characters to 1..1000: 0 or a missing number becomes 1, and 5000 becomes 1000.
int clamp_chars(int n) { return n < 1 ? 1 : n > MAX_CHARS ? MAX_CHARS : n; }

} // namespace

// ---- window ----

tesk_popup_window::tesk_popup_window(wxWindow *parent, wxWindowID id, const wxString &title)
    : tesk_frame(parent, id, title, wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER |
                     wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxCLIP_CHILDREN),
      display(nullptr), controller(nullptr), host(nullptr), default_columns(0), default_rows(0)
{
  SetName(wxString("popup window ") + title);
  // The display is a child window that OnSize stretches over the whole client area.
  display = new tesk_ansi_display(this, id, wxString("popup window ") + title + " display");
  // The popups share one bound with the channels.
  display->text_window->store.join_budget(&tesk_textctrl_shared_budget());
  // A null main_text_font leaves the display with its own font.
  if (main_text_font)
    display->set_textctrl_font(main_text_font);
  // The display keeps its bitmaps only while the popup is shown.
  display->release_bitmaps();
  // command stays empty until create_window copies the payload's command in.
  command[0] = 0;
  Bind(wxEVT_SIZE, &tesk_popup_window::OnSize, this);
  Bind(wxEVT_CLOSE_WINDOW, &tesk_popup_window::close_handler, this);
  Bind(wxEVT_ICONIZE, &tesk_popup_window::OnIconize, this);
}

tesk_popup_window::~tesk_popup_window()
{
  // Tells the owning button to stop pointing at this window. A button that destroys its window
  // clears controller first, so this call is skipped then.
  if (controller)
    controller->unlink_window(this);
  // Lets the host drop what it keeps about this display before the display goes with the window.
  if (host)
    host->display_gone(display);
}

void tesk_popup_window::set_size_in_chars(int columns, int rows)
{
  columns = clamp_chars(columns);
  rows = clamp_chars(rows);
  // Without metrics, 8 by 16 pixels per character is used. 80 by 24 characters at 8 by 16 gives a
  // client area of 640 by 392 (384 plus half a line).
  int cw = 8, lh = 16;
  if (display && display->text_window)
    display->text_window->store.get_font_metrics(&cw, &lh);
  if (cw < 1)
    cw = 1;
  if (lh < 1)
    lh = 1;
  SetClientSize(columns * cw, rows * lh + lh / 2);
}

bool tesk_popup_window::Show(bool show)
{
  // An iconized popup is restored first, so showing it brings it back on screen.
  if (show && IsIconized())
    Iconize(false);
  // Bitmaps return before the frame is shown and are released only after it is hidden.
  if (show && display)
    display->restore_bitmaps();
  bool changed = tesk_frame::Show(show);
  if (!show && display)
    display->release_bitmaps();
  return changed;
}

void tesk_popup_window::OnSize(wxSizeEvent &event)
{
  wxSize size = GetClientSize();
  // Keeps the display at least 1 pixel wide and 24 pixels tall, even when the frame is smaller.
  if (display)
    display->set_geometry(0, 0, size.x > 1 ? size.x : 1, size.y > 24 ? size.y : 24);
  event.Skip();
}

void tesk_popup_window::close_handler(wxCloseEvent &event)
{
  // A close that cannot be vetoed is let through and destroys the window.
  if (!event.CanVeto()) {
    event.Skip();
    return;
  }
  // A user's close only hides the popup, through its button, so the server notice, menu check and
  // button state stay in step.
  event.Veto();
  if (!controller) {
    TESK_DEBUG(2, "Error in tesk_popup_window::close_handler(), no controller?\n");
    Hide();
    return;
  }
  controller->close_window();
}

void tesk_popup_window::OnIconize(wxIconizeEvent &event)
{
  wxTopLevelWindow *main = dynamic_cast<wxTopLevelWindow *>(GetParent());
  // Restoring a popup also restores an iconized main window it floats on.
  if (!event.IsIconized() && main && main->IsIconized())
    main->Iconize(false);
  event.Skip();
}

// ---- button ----

tesk_popup_button::tesk_popup_button(wxWindow *parent, tesk_popup_window *target_)
    : tesk_text_button(parent, -1), target(target_), next(nullptr), popup_host(nullptr)
{
  // Toggle mode makes the button's down state mirror the popup being shown.
  look.toggle_mode = 1;
}

tesk_popup_button::~tesk_popup_button()
{
  if (target) {
    tesk_popup_window *window = target;
    // controller is cleared first so the window's destructor does not call back into this button
    // while the button is being destroyed.
    window->controller = nullptr;
    target = nullptr;
    window->Destroy();
  }
}

void tesk_popup_button::on_click() { toggle_state(); }

void tesk_popup_button::toggle_state()
{
  if (!target) {
    TESK_DEBUG(2, "Error in tesk_popup_button::toggle_state(), no target?\n");
    return;
  }
  // A shown popup is closed through close_window. A hidden one has the open notice and its own
  // command sent to the server before the window appears.
  if (target->IsShown()) {
    if (popup_host)
      popup_host->check_menu_item(label, 0);
    set_state(TESK_BUTTON_UP);
    close_window();
  } else {
    if (popup_host)
      popup_host->check_menu_item(label, 1);
    set_state(TESK_BUTTON_DOWN);
    tesk_fixed_string notice;
    notice.assign("ovclwindow open ");
    notice.append(label);
    if (popup_host) {
      popup_host->send_game_text(notice.text());
      popup_host->send_game_text(target->command);
    }
    target->Show(true);
    wxPoint at = target->GetPosition();
    wxSize size = target->GetClientSize();
    int x = at.x, y = at.y, w = size.x;
    int screen_width = 0, screen_height = 0;
    if (popup_host)
      popup_host->screen_size(&screen_width, &screen_height);
    TESK_DEBUG(2, "tesk_popup_button::toggle_state(), position %d, %d.\n", x, y);
    // A window with half its width off either edge goes back to x = 48. Width 400 on a 1920-pixel
    // screen keeps x only from -199 to 1719. Without a host the screen size stays 0, and both
    // checks reset the position to 48, 48.
    if (x <= -(w / 2) || x >= screen_width - w / 2) {
      TESK_DEBUG(2, "Warning in tesk_popup_button::toggle_state(), X value %d too near display edge %d, resetting.\n",
                 x, screen_width);
      x = 48;
    }
    // y is kept only from 0 to 21 pixels above the bottom of the screen.
    if (y < 0 || y >= screen_height - 20) {
      TESK_DEBUG(2, "Warning in tesk_popup_button::toggle_state(), Y value %d too near display edge %d, resetting.\n",
                 y, screen_height);
      y = 48;
    }
    target->Move(x, y);
  }
  // After either toggle, focus goes back through the host.
  if (popup_host)
    popup_host->return_focus(this);
}

void tesk_popup_button::close_window()
{
  tesk_fixed_string notice;
  notice.assign("ovclwindow close ");
  notice.append(label);
  if (popup_host) {
    popup_host->send_game_text(notice.text());
    popup_host->check_menu_item(label, 0);
  }
  set_state(TESK_BUTTON_UP);
  if (target)
    target->Hide();
}

void tesk_popup_button::unlink_window(tesk_popup_window *window)
{
  // Only the window this button points at is forgotten; a mismatch is just logged.
  if (target == window)
    target = nullptr;
  else
    TESK_DEBUG(2, "Error in tesk_popup_button::unlink_window(), bad target?\n");
}

void tesk_popup_button::change_font(tesk_bitmap_font *font)
{
  if (!target) {
    TESK_DEBUG(2, "Error in tesk_popup_button::change_font(), no target?\n");
    return;
  }
  if (target->display && font)
    target->display->set_font(font);
}

// ---- manager ----

tesk_popup_manager::tesk_popup_manager(wxWindow *owner_window)
    : tesk_layout_group(owner_window), buttons(nullptr), menu_only(nullptr), button_host(nullptr), host(nullptr)
{
}

tesk_popup_manager::~tesk_popup_manager() {}

tesk_popup_button *tesk_popup_manager::find(const char *name)
{
  if (!name)
    return nullptr;
  // Labels hold names cut to TESK_POPUP_NAME_MAX; a looked-up name is cut
  // the same way.
  for (tesk_popup_button *list : {buttons, menu_only})
    for (tesk_popup_button *b = list; b; b = b->next)
      if (b->target && strncmp(b->label, name, TESK_POPUP_NAME_MAX) == 0)
        return b;
  return nullptr;
}

tesk_ansi_display *tesk_popup_manager::find_display(const char *name)
{
  // find skips buttons whose window is gone, so target is never null here.
  tesk_popup_button *b = find(name);
  return b ? b->target->display : nullptr;
}

int tesk_popup_manager::owns_display(const tesk_ansi_display *display)
{
  if (!display)
    return 0;
  for (tesk_popup_button *list : {buttons, menu_only})
    for (tesk_popup_button *b = list; b; b = b->next)
      if (b->target && b->target->display == display)
        return 1;
  return 0;
}

void tesk_popup_manager::create_window(const char *text)
{
  if (!text)
    return;
  tesk_popup_spec spec;
  // The parser has already logged a malformed payload, so nothing is created.
  if (!tesk_popup_parse(text, &spec))
    return;
  // If a popup with this name (cut to TESK_POPUP_NAME_MAX) already exists, it keeps its window and
  // the payload is dropped.
  if (find(spec.name.c_str()))
    return;
  // The limit counts buttons in both lists, including menu-only ones.
  if (count() >= TESK_POPUP_MAX) {
    TESK_DEBUG(1, "tesk_popup_manager::create_window() - %d popups already, '%s' not made.\n", (int)TESK_POPUP_MAX,
               spec.name.c_str());
    return;
  }
  tesk_popup_window *window =
      new tesk_popup_window(owner, -1, wxString(spec.title.c_str(), wxConvISO8859_1));
  // Uses the name's saved geometry, or 48, 48 with no size when there is no host. A saved width of
  // 0 sizes the window from the payload's columns and rows.
  tesk_popup_geometry record = host ? host->load_geometry(spec.name.c_str()) : tesk_popup_geometry{48, 48, 0, 0, 0, 0};
  // The payload's size is kept on the window, so reset_window_positions can return to it, and also
  // in the record.
  record.default_columns = window->default_columns = spec.columns;
  record.default_rows = window->default_rows = spec.rows;
  if (record.width > 0)
    window->SetClientSize(record.width, record.height);
  else
    window->set_size_in_chars(spec.columns, spec.rows);
  // The command is cut to the size of the window's command buffer.
  snprintf(window->command, sizeof window->command, "%s", spec.command.c_str());
  tesk_ansi_display *d = window->display;
  window->host = host;
  // The display's generic host questions go to the popup host's display host.
  if (host)
    d->host = host->display_host();
  d->framed = 0;
  d->never_lock = 1;
  d->text_window->store.set_top_down(1);
  d->force_layout();
  window->Move(record.x, record.y);
  // Stored at once, so the record holds this popup's default size before save_positions ever runs.
  if (host)
    host->store_geometry(spec.name.c_str(), record);
  if (spec.noscroll)
    d->show_scrollbar(0);
  if (spec.nowrap)
    d->set_wrap(0);
  tesk_popup_button *button = new tesk_popup_button(owner, window);
  button->host = button_host;
  button->popup_host = host;
  window->controller = button;
  button->set_label(spec.name.c_str());
  if (host)
    host->add_menu_item(button);
  // Menu-only popups keep a hidden button in their own list. It can be reached by name, menu and
  // nth, but the manager never lays it out, shows it or flashes it.
  if (spec.menuonly) {
    button->next = menu_only;
    menu_only = button;
    button->Hide();
  } else {
    // New buttons go at the head of the list, so the newest is placed leftmost by layout and
    // counts as 1 for nth.
    button->next = buttons;
    buttons = button;
    button->Show(visible != 0);
    // layout ignores its arguments and uses the group's own x, y and height.
    layout(x, y, width, height);
  }
}

int tesk_popup_manager::count()
{
  int n = 0;
  for (tesk_popup_button *list : {buttons, menu_only})
    for (tesk_popup_button *b = list; b; b = b->next)
      n++;
  return n;
}

tesk_popup_button *tesk_popup_manager::nth(int n)
{
  if (n < 1)
    return nullptr;
  // Numbering from 1 runs through buttons first, then menu-only ones, each from the head. With 2
  // buttons and 1 menu-only popup, n = 3 is the menu-only one.
  for (tesk_popup_button *list : {buttons, menu_only})
    for (tesk_popup_button *b = list; b; b = b->next)
      if (--n == 0)
        return b;
  return nullptr;
}

void tesk_popup_manager::set_host(tesk_popup_host *h)
{
  host = h;
  for (tesk_popup_button *list : {buttons, menu_only})
    for (tesk_popup_button *b = list; b; b = b->next) {
      // Existing buttons and their windows move to the new host as well.
      b->popup_host = h;
      if (b->target)
        b->target->host = h;
    }
}

void tesk_popup_manager::toggle_window(int n)
{
  tesk_popup_button *b = nth(n);
  if (b)
    b->toggle_state();
}

void tesk_popup_manager::save_positions()
{
  if (!host)
    return;
  for (tesk_popup_button *list : {buttons, menu_only})
    for (tesk_popup_button *b = list; b; b = b->next) {
      if (!b->target)
        continue;
      // Loading first keeps the record's default size; only the position and client size are
      // replaced.
      tesk_popup_geometry record = host->load_geometry(b->label);
      wxPoint at = b->target->GetPosition();
      wxSize size = b->target->GetClientSize();
      record.x = at.x;
      record.y = at.y;
      record.width = size.x;
      record.height = size.y;
      host->store_geometry(b->label, record);
    }
}

void tesk_popup_manager::reset_window_positions()
{
  if (!host)
    return;
  for (tesk_popup_button *list : {buttons, menu_only})
    for (tesk_popup_button *b = list; b && b->target; b = b->next) {
      tesk_popup_geometry record = host->load_geometry(b->label);
      b->target->Move(48, 48);
      b->target->set_size_in_chars(b->target->default_columns, b->target->default_rows);
      record.default_columns = b->target->default_columns;
      record.default_rows = b->target->default_rows;
      // Storing width 0 makes the next create_window size this popup from its columns and rows
      // again.
      record.x = record.y = record.width = record.height = 0;
      host->store_geometry(b->label, record);
    }
}

void tesk_popup_manager::destroy_all()
{
  // Positions are saved while the windows still exist; each button's destructor then destroys its
  // window.
  save_positions();
  for (tesk_popup_button **list : {&buttons, &menu_only}) {
    while (*list) {
      tesk_popup_button *b = *list;
      *list = b->next;
      // The button is unlinked from its list before Destroy, so the walk never touches a button
      // being destroyed.
      b->Destroy();
    }
  }
  if (host)
    host->reset_menu();
}

void tesk_popup_manager::change_font(tesk_bitmap_font *font)
{
  for (tesk_popup_button *list : {buttons, menu_only})
    for (tesk_popup_button *b = list; b; b = b->next)
      b->change_font(font);
}

void tesk_popup_manager::flash_buttons()
{
  // Only buttons in the visible list flash; menu-only buttons are never shown.
  for (tesk_popup_button *b = buttons; b; b = b->next)
    b->flash();
}

void tesk_popup_manager::refresh_all()
{
  for (tesk_popup_button *list : {buttons, menu_only})
    for (tesk_popup_button *b = list; b; b = b->next)
      b->render_faces();
}

void tesk_popup_manager::refresh() { refresh_all(); }

void tesk_popup_manager::show(bool show_it)
{
  for (tesk_popup_button *b = buttons; b; b = b->next)
    b->Show(show_it);
}

void tesk_popup_manager::layout(int, int, int, int)
{
  // Buttons are squares 7 pixels shorter than the group, 4 pixels apart, after a 4-pixel margin.
  // Height 30 gives 23-pixel buttons at x+4, x+31 and x+58; below 8 they are 1 pixel.
  int e = height < 8 ? 1 : height - 7;
  int bx = x + 4;
  for (tesk_popup_button *b = buttons; b; b = b->next) {
    b->set_geometry(bx, y + 4, e, e);
    bx += e + 4;
  }
}
