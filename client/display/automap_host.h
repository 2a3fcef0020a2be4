// All the automap panel may ask of the main window. The window installs its
// host when it creates the panel; the panel and its map never run without one.
#pragma once

struct tesk_automap_host {
  virtual ~tesk_automap_host() {}
  // Sends a direction word as typed input, with echo, as a click on the compass does.
  virtual void walk(const char *direction) = 0;
  // Hands the keyboard focus back to the input line; false when that failed.
  virtual bool focus_input_line() = 0;
  // Plays the short bump of a blocked walk.
  virtual void play_bump() = 0;
  // Keeps the map's cell size in the configuration (automap_size).
  virtual void store_map_size(int size) = 0;
  // Shows the automap option as chosen (0 hides the panel and its frame).
  virtual void set_automap_display(int on) = 0;
};
