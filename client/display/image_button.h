// The client's buttons: custom-drawn windows, not native buttons.
//   tesk_image_button    shows one of five faces by state and pointer, answers
//                        the mouse, plays the click, posts a button-click event
//                        and can flash its border;
//   tesk_text_button     paints its five faces from a label and the button theme;
//   tesk_command_button  a text button that sends its command when clicked.
// The pixel work is in button_look.h and the mouse rule in button_mouse.h.
#pragma once

#include "button_look.h"
#include "button_mouse.h"
#include "embedded_window.h"

class wxCommandEvent;
class wxMouseEvent;

// Where a button's command comes from: the client's own (the pad, the offline
// buttons, the key words) or the game server (hint buttons).
enum { TESK_COMMAND_FROM_CLIENT = 1, TESK_COMMAND_FROM_SERVER = 2 };

// All a button asks of the window that owns it.
struct tesk_button_host {
  virtual ~tesk_button_host() {}
  // The click sound of a press.
  virtual void play_click() = 0;
  // A command line through the input-line processor; a server command is only
  // ever sent as game text.
  virtual void run_command(const char *command, int echo, int origin) = 0;
  // Keyboard focus back to the input line and the main display live again.
  virtual void return_focus(wxWindow *from) = 0;
};

class tesk_image_button : public tesk_embedded_window {
 public:
  tesk_image_button(wxWindow *parent, wxWindowID id);
  ~tesk_image_button() override;

  void set_enabled(int flag);
  // Stores the state without checking it (toggle boxes and tabs show their selection).
  void set_state(int state);
  void set_up_face(const tesk_bitmap &face);
  void set_up_hover_face(const tesk_bitmap &face);
  void set_down_face(const tesk_bitmap &face);
  void set_down_hover_face(const tesk_bitmap &face);
  void set_disabled_face(const tesk_bitmap &face);
  // Starts, or restarts, the 16-phase border flash.
  void flash();

  bool Show(bool show = true) override;
  void render(tesk_bitmap *target) override;
  bool animation_callback(int elapsed_ms) override;

  static void draw_bevel(tesk_bitmap *bitmap, int width, int height, const tesk_color &colour, int style);
  // Clears bitmap to colour and bevels the button's client size from it.
  void fill_and_bevel(tesk_bitmap *bitmap, const tesk_color &colour, int style);

  // What a fired click does; runs after the mouse event has been handled.
  virtual void on_click() {}

  // Feeds one mouse event of a kind (button_mouse.h), as the window's mouse
  // handler does: ignored while disabled, redraws on a change, fires a click.
  void mouse(int kind);

  tesk_button_faces faces;
  tesk_button_mouse_state look;  // toggle mode, state, hover
  tesk_button_host *host;        // set by the owner when it creates the button

 private:
  // Deep copy into a face, the has-face flag set when given, then a redraw.
  void assign_face(tesk_bitmap *face, const tesk_bitmap &from, int *has_face);
  void OnMouse(wxMouseEvent &event);
  void OnClick(wxCommandEvent &event);
};

class tesk_text_button : public tesk_image_button {
 public:
  tesk_text_button(wxWindow *parent, wxWindowID id);

  void set_label(const char *text);
  void set_highlight(int flag);
  void on_resize(bool size_changed) override;
  virtual void render_faces();
  // The part of text that fits the button, centred, in colour.
  void draw_label(tesk_bitmap *bitmap, const char *text, const tesk_color &colour);

  char label[401];
  int highlight;
};

class tesk_command_button : public tesk_text_button {
 public:
  explicit tesk_command_button(wxWindow *parent);

  // An absent command leaves it empty; origin is TESK_COMMAND_FROM_*.
  void setup(const char *label, const char *command, int enabled, int origin = TESK_COMMAND_FROM_CLIENT);
  // Blank, without a command, disabled.
  void reset();
  void on_click() override;

  char command[401];
  int origin;
};
