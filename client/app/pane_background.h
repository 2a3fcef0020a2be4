// The background pane: the frame's own area behind the other panes, its
// picture, the logo in the layout's corner and its link to the game's web
// site. The picture is drawn once per size, style and theme, converted to
// the toolkit's bitmap once, and copied on each paint. It is built when a
// paint needs it, so any number of changes between two paints (a burst of
// logins, say) build it at most once, and a change that comes back to the
// looks it was built for builds nothing.
#pragma once

#include "background_pattern.h"
#include "bitmap.h"
#include "pane.h"

class tesk_bitmap;
class wxBitmap;
class wxMouseEvent;
class wxPaintEvent;

struct tesk_client_messages;
struct tesk_browser;

struct background_pane_needs {
  // The logo's link opens the game's web page through browser and says so
  // in messages (help_texts.h).
  tesk_client_messages &messages;
  tesk_browser &browser;
  const tesk_settings_view &settings;  // the layout, the style and the background theme
};

class background_pane : public tesk_pane,
                        public tesk_placed_pane,
                        public tesk_themed_pane,
                        public tesk_option_pane {
 public:
  explicit background_pane(const background_pane_needs &needs);
  ~background_pane() override;

  // Paints the frame and answers clicks on the link.
  void create(wxWindow *parent) override;
  // A new size, layout, style or theme: the frame is painted again, and the
  // paint builds the picture if it must.
  void place(const tesk_pane_layout &layout) override;
  void theme_changed(int theme) override;
  void option_changed(int option) override;

  // Builds the picture for the client size when it is missing, too small,
  // or was built for another style or background theme; the paint calls it.
  void update_picture();

  // Where the last paint put the logo and the link (tests place it).
  tesk_logo_place &logo() { return logo_link; }
  // What the frame shows: the pictures built so far, and the colour of the
  // picture at x, y (black without one).
  int builds() const { return built_count; }
  tesk_color picture_pixel(int x, int y) const;

 private:
  void free_picture();
  void paint(wxPaintEvent &event);
  void mouse(wxMouseEvent &event);

  tesk_client_messages &messages;
  tesk_browser &browser;
  const tesk_settings_view &settings;
  wxWindow *frame = nullptr;
  tesk_bitmap *picture = nullptr;     // null until the first layout
  wxBitmap *picture_native = nullptr; // the same, ready to paint
  int picture_width = -1, picture_height = -1;
  int built_style = -1, built_theme = -1;  // what the picture was drawn for
  int built_count = 0;
  tesk_logo_place logo_link = tesk_logo_place();
};
