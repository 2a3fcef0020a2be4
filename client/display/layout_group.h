// Base of the panel managers that own several windows but are not windows
// themselves (channel window, direction pad, function keys, hint buttons, popups).
#pragma once

class wxWindow;

class tesk_layout_group {
 public:
  explicit tesk_layout_group(wxWindow *owner_window);
  virtual ~tesk_layout_group();

  virtual void show(bool visible) = 0;
  virtual void layout(int x, int y, int width, int height) = 0;
  virtual void refresh() = 0;

  // Stores the geometry, then lays out with it.
  void set_geometry(int x, int y, int width, int height);
  // Stores the flag, then shows or hides.
  void set_visible(bool visible);

  wxWindow *owner;  // not owned
  int x;
  int y;
  int width;
  int height;
  int visible;
};
