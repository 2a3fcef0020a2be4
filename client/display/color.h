// Colour value passed to every drawing call, text run and panel, and its named constants.
#pragma once

// Three int channels, 0..255 by convention; drawing stores the low byte of each.
struct tesk_color {
  int r;
  int g;
  int b;

  constexpr tesk_color() : r(0), g(0), b(0) {}
  constexpr tesk_color(int red, int green, int blue) : r(red), g(green), b(blue) {}

  static const tesk_color white;       // 255, 255, 255
  static const tesk_color light_grey;  // 192, 192, 192
  static const tesk_color grey;        // 128, 128, 128
  static const tesk_color dark_grey;   // 64, 64, 64
  static const tesk_color black;       // 0, 0, 0
  static const tesk_color magenta;     // 255, 0, 255
  static const tesk_color blue;        // 0, 0, 255
  static const tesk_color cyan;        // 0, 255, 255
  static const tesk_color green;       // 0, 255, 0
  static const tesk_color yellow;      // 255, 255, 0
  static const tesk_color red;         // 255, 0, 0
};

inline bool operator==(const tesk_color &a, const tesk_color &b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool operator!=(const tesk_color &a, const tesk_color &b) { return !(a == b); }
