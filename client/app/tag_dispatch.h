// The plain parts of the tag handlers: the vital values from "hp", "xpp" and
// "enemyhp", the "dirs" exits, the "event" words and the "login" name. The
// table and the window's side are in mw_tag_table.cpp and the wings.
#pragma once

#include "fixed_string.h"

// A decimal number read as the C library reads one: leading blanks and a
// sign allowed, anything after the digits ignored, 0 without digits; values
// beyond the int range are clamped.
int tesk_tag_read_int(const char *text);

// Values the vital bars show; the dispatcher stores them as the tags arrive.
struct tesk_tag_values {
  int hp, hp_max, mana, mana_max, move, move_max;
  int exp[8];  // sorted largest first
  int enemy_health;
  tesk_fixed_string enemy_name;
  int last_ping_ms;  // the last ping time, -1 before the first
  tesk_tag_values() { reset(); }
  // The reset of the status display: -1 values with maxima 1, no enemy.
  void reset();
};

// "hp": six numbers stored one by one as read. Returns 1 when all six were
// there; *changed tells whether any stored value changed.
int tesk_tag_store_hp(tesk_tag_values *v, const char *data, int *changed);
// "xpp": eight segments (missing ones 0), then sorted largest first.
// Returns 1 when any segment changed.
int tesk_tag_store_xpp(tesk_tag_values *v, const char *data);

// "enemyhp" results.
enum {
  TESK_ENEMY_CLEARED = 1,   // empty data: no enemy
  TESK_ENEMY_VALUE_ONLY,    // one word: the value is stored, nothing else
  TESK_ENEMY_STORED,        // value and name
};
// Returns one of the above; *redraw is set when the panel needs a redraw
// (for TESK_ENEMY_CLEARED the caller decides by its option).
int tesk_tag_store_enemyhp(tesk_tag_values *v, const char *data, int *redraw);

// "dirs": *onoff 1 for "on", 0 for "off", -1 for any other first word;
// returns 1 with *exits set (cut to the ten exits) when an exits word of at
// least two characters follows, 0 when there is none, -1 when it has one
// character only.
int tesk_tag_parse_dirs(const char *data, int *onoff, int *exits);

// "event" words.
enum {
  TESK_EVENT_UNKNOWN = 0,
  TESK_EVENT_COLORFLASH,
  TESK_EVENT_PONG,
  TESK_EVENT_NEWCREATE,
  TESK_EVENT_LOGOFF,
};
int tesk_tag_event_kind(const char *data);

// The character name of a "login" body: up to the first newline, at most
// 5999 characters. Returns 0 for an empty body.
int tesk_tag_login_name(const char *data, tesk_fixed_string *name);

// The ping time in whole milliseconds from two microsecond clock readings;
// -1 when no ping is outstanding (sent is 0).
long long tesk_ping_elapsed_ms(long long sent, long long now);

// The values the main window's tag handlers keep (one main window, one set).
tesk_tag_values &tesk_mw_tag_values();
// The last exits set by "dirs", -1 before the first.
extern int tesk_mw_exits;
