// The group display: one row per member of the player's group with the
// member's name and value bars, rebuilt from every "group" tag. The rows
// are tesk_group_rows (group_members.h); this is their window.
#pragma once

#include "embedded_window.h"
#include "group_members.h"

class wxFocusEvent;
class wxMouseEvent;

// What the group display reads from the window that owns it.
struct tesk_group_host {
  virtual ~tesk_group_host() {}
  virtual int group_mode() const = 0;      // group_status_display: 0 off, 1 vertical, 2 horizontal
  virtual int inverted_bars() const = 0;   // group_status_inverted_bars
  virtual int current_layout() const = 0;  // 2: the bottom edge stays put on a resize
  // Hands the keyboard focus back to the input line; 1 when it moved.
  virtual int give_focus_back(wxWindow *from) = 0;
};

class tesk_group_display : public tesk_embedded_window {
 public:
  tesk_group_display(wxWindow *parent, wxWindowID id, const wxString &name, tesk_group_host *host);

  void on_resize(bool size_changed) override;
  void render(tesk_bitmap *target) override;
  // Hides the display and deletes every member.
  virtual void clear();
  // The "group" tag; 1 when the display's height changed.
  int update(const char *text);
  // Shown exactly while the mode is on and there are members: the group it
  // has comes back at once when the mode is turned on again.
  void show_by_mode();
  int get_height() const { return rows.get_height(); }
  int resize_to_fit();
  // Row heights from the large button font, then fit and redraw.
  void measure_font();

  int placement;  // TESK_GROUP_UNPLACED, _IN_FRAME or _IN_DISPLAY
  tesk_group_rows rows;
  tesk_group_host *host;

 private:
  void OnMouse(wxMouseEvent &event);
  void OnFocus(wxFocusEvent &event);
};
