// OvConfig: every setting of the client. The installation's values live in
// the system file "vandrel.cfg" of the configuration directory; each
// character's settings live in one single_config record, saved to
// "char_configs/<name>.cfg". One record is current; the getters read it and
// the setters change it and publish what they changed to the listener the
// main window installs, which brings its menus and panes in line.
#pragma once

#include "audio_output.h"
#include "settings_view.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class tesk_xml_reader;
class tesk_xml_writer;
class wxFont;

// A saved popup window geometry (settings_view.h) as a new one starts.
void init_popup_geometry(single_popup_window *node);

// One character's settings. An empty name is the blank record's.
struct single_config {
  std::string name;
  std::string font;         // native description of the main font
  int font_size;            // point size of the main font
  std::string button_font;  // native description of the button font
  int button_font_size;
  int keypad_walking, url_hotlinking, compact_mode, cmd_pushthrough, local_echo, cmd_separator;
  int button_tooltips, direction_button_enable, hint_button_enable, fkey_button_display;
  int status_bar, sky_bar, exp_display, hp_display, hpbar_enable, enemy_hp_display, enemy_hpbar_enable;
  int popup_display, mw_scrollbar_enable, locking_scrollback_enable;
  int group_status_display, group_status_inverted_bars;
  int current_layout, current_theme, current_background_theme, font_colors_setting, theme_bg_setting;
  int automap_docked, automap_display, automap_size, input_height;
  int channel_window_enable, channel_window_height, channel_window_dupe, colorflash_enable;
  // Newest first.
  std::vector<single_popup_window> popups;
};

// One key of a single_config element, in file order.
struct config_key {
  enum kind_t { NAME, TEXT, INT, POPUPS } kind;
  const char *key;
  std::string single_config::*text;  // NAME and TEXT
  int single_config::*value;         // INT
  int option;                        // 1 for the 35 options a new record defaults
  int fresh;                         // an option's value in a new record
  enum rule_t { KEEP, FLAG, RANGE, CLAMP } rule;
  int low, high, fallback;           // RANGE: outside low..high becomes fallback; CLAMP: low..high
};
enum { CONFIG_KEY_COUNT = 41 };
extern const config_key config_keys[CONFIG_KEY_COUNT];

// A stored name or popup name keeps only bytes 32..126; others become '.'.
std::string config_clean_text(const char *text);
// 1 when name may become "<name>.cfg" in a directory of ours.
int config_name_is_safe(const char *name);

// Character records the logins of one session may add to the list. Past it a
// new name takes the one record kept in memory only, never saved.
enum { OV_CONFIG_MAX_RECORDS = 100 };
// Saved popup geometries kept per character; past it the oldest node goes.
enum { OV_CONFIG_MAX_POPUP_GEOMETRIES = 128 };
// Saves the server causes ("uuid") are at least this far apart.
enum { OV_CONFIG_SERVER_SAVE_GAP_MS = 1000 };

// The main font's point size as the font menu items change it.
extern int tesk_main_font_size;

class OvConfig {
 public:
  // The process-wide store, created on first use and never destroyed.
  static OvConfig *instance();
  OvConfig();
  ~OvConfig();
  OvConfig(const OvConfig &) = delete;
  OvConfig &operator=(const OvConfig &) = delete;

  // ---- lists (config_store.cpp) ----
  single_config *add(const single_config &record);
  single_config *find(const char *name);
  single_config *find_or_load(const char *name);
  single_config *get_or_load(const char *name);
  single_config *create_new_config(const char *name, single_config *current);
  void setup_default_config(const char *previous);
  void switch_character(const char *name);
  single_config *current() { return current_char_cfg; }
  const std::vector<single_config *> &records() const { return list; }

  // ---- records (config_record.cpp) ----
  static void init_char_config(single_config *record);
  static void set_default_options(single_config *record);
  // The number of values it corrected.
  static int validate_char_config(single_config *record);
  static void copy_char_config(single_config *destination, const single_config *source);
  static void free_char_config(single_config *record);
  static void set_name(single_config *record, const char *name);
  static int name_equals(const single_config *record, const char *name);

  // ---- character files (config_char_file.cpp) ----
  static void write_char_config_xml(const single_config *record, tesk_xml_writer *writer);
  // 1 when the record differs from what the element says: a value corrected
  // or no number, a legacy key, a key spelt otherwise or given twice, popup
  // places dropped.
  static int read_char_config_xml(single_config *record, tesk_xml_reader *reader);
  // Writes the record's file unless it holds these very settings already
  // (as written or read); 1 when the file is up to date.
  int save_char_config_file(const single_config *record);
  // 1 when it added a record that holds just what the element says.
  int load_xml_single_system_config(tesk_xml_reader *reader, const char *expected);

  // ---- system file and uuid (config_system_file.cpp) ----
  void load_system_config_file();
  void load_xml_system_config(tesk_xml_reader *reader, std::string *previous);
  int save_system_config_file();
  void write_system_config_xml(tesk_xml_writer *writer);
  void create_default_uuid();
  void set_uuid(const char *text);
  // A save the server caused: at once when the last such save is
  // OV_CONFIG_SERVER_SAVE_GAP_MS old, else left for save_if_due.
  void save_soon(int64_t now_ms);
  // The save left by save_soon, once its gap has passed. The main window
  // calls it from its tick.
  void save_if_due(int64_t now_ms);
  int save_pending() const { return pending_save; }

  // ---- fonts (config_fonts.cpp) ----
  static void store_main_font(single_config *record, const wxFont &font);
  static void store_button_font(single_config *record, const wxFont &font);
  void apply_font();
  void remember_main_font(const wxFont &font);
  void remember_button_font(const wxFont &font);
  const char *get_font_desc();
  const char *get_button_font_desc();
  int get_font_size();
  int get_button_font_size();

  // The options and themes the client's status report carries
  // (config_status.cpp).
  void collect_status_values(struct tesk_status_values *values);

  // ---- getters (config_options.cpp) ----
  int get_keypad_walking() { return option(&single_config::keypad_walking); }
  int get_url_hotlinking() { return option(&single_config::url_hotlinking); }
  int get_compact_mode() { return option(&single_config::compact_mode); }
  int get_cmd_pushthrough() { return option(&single_config::cmd_pushthrough); }
  int get_local_echo() { return option(&single_config::local_echo); }
  int get_cmd_separator() { return option(&single_config::cmd_separator); }
  int get_button_tooltips() { return option(&single_config::button_tooltips); }
  int get_direction_button_enable() { return option(&single_config::direction_button_enable); }
  int get_hint_button_enable() { return option(&single_config::hint_button_enable); }
  int get_fkey_button_display() { return option(&single_config::fkey_button_display); }
  int get_status_bar() { return option(&single_config::status_bar); }
  int get_sky_bar() { return option(&single_config::sky_bar); }
  int get_exp_display() { return option(&single_config::exp_display); }
  int get_hpbar_enable() { return option(&single_config::hpbar_enable); }
  int get_enemy_hpbar_enable() { return option(&single_config::enemy_hpbar_enable); }
  int get_popup_display() { return option(&single_config::popup_display); }
  int get_mw_scrollbar_enable() { return option(&single_config::mw_scrollbar_enable); }
  int get_locking_scrollback() { return option(&single_config::locking_scrollback_enable); }
  int get_group_status_display() { return option(&single_config::group_status_display); }
  int get_group_status_inverted_bars() { return option(&single_config::group_status_inverted_bars); }
  int get_current_layout() { return option(&single_config::current_layout); }
  int get_current_theme() { return option(&single_config::current_theme); }
  int get_current_background_theme() { return option(&single_config::current_background_theme); }
  int get_font_colors_setting() { return option(&single_config::font_colors_setting); }
  int get_theme_bg_setting() { return option(&single_config::theme_bg_setting); }
  int get_automap_docked() { return option(&single_config::automap_docked); }
  int get_automap_display() { return option(&single_config::automap_display); }
  int get_automap_size() { return option(&single_config::automap_size); }
  int get_input_height() { return option(&single_config::input_height); }
  int get_channel_window_enable() { return option(&single_config::channel_window_enable); }
  int get_channel_window_height() { return option(&single_config::channel_window_height); }
  int get_channel_window_dupe() { return option(&single_config::channel_window_dupe); }
  int get_colorflash_enable() { return option(&single_config::colorflash_enable); }
  int get_system_audio() { return system_audio_enable; }

  // ---- popup geometry (config_options.cpp) ----
  single_popup_window get_popup_geometry(const char *window_name);
  void set_popup_geometry(const single_popup_window &geometry);

  // ---- setters, their changes and reset (config_setters.cpp) ----
  void set_keypad_walking(int value);
  void set_url_hotlinking(int value);
  void set_compact_mode(int value);
  void set_cmd_pushthrough(int value);
  void set_local_echo(int value);
  void set_cmd_separator(int value);
  void set_button_tooltips(int value);
  void set_direction_button_enable(int value);
  void set_hint_button_enable(int value);
  void set_fkey_button_display(int value);
  void set_status_bar(int value);
  void set_sky_bar(int value);
  void set_exp_display(int value);
  void set_hpbar_enable(int value);
  void set_enemy_hpbar_enable(int value);
  void set_popup_display(int value);
  void set_mw_scrollbar_enable(int value);
  void set_locking_scrollback(int value);
  void set_group_status_display(int value);
  void set_group_status_inverted_bars(int value);
  void set_current_layout(int value);
  void set_current_theme(int value);
  void set_current_background_theme(int value);
  void set_font_colors_setting(int value);
  void set_theme_bg_setting(int value);
  void set_automap_docked(int value);
  void set_automap_display(int value);
  void set_automap_size(int value);
  void set_input_height(int value);
  void set_channel_window_enable(int value);
  void set_channel_window_height(int value);
  void set_channel_window_dupe(int value);
  void set_colorflash_enable(int value);
  void SetSystemAudio(int value);
  // Audio output could not start with the window: sound is off for this run,
  // while the saved choice stays as it was.
  void audio_unavailable_this_run();
  // Every option back to its default; publishes every option.
  void reset_to_defaults();

  // The settings whose values differ between two records (the options and
  // the fonts; never the sound switch).
  static tesk_settings_change differences(const single_config &a, const single_config &b);
  // Every option of a record (not the sound switch or the fonts).
  static tesk_settings_change every_option();
  // The getter of a character's option (TESK_SETTING_*), or null for another setting.
  using option_getter = int (OvConfig::*)();
  static option_getter getter_of(int setting);

  // Hears every change once it is stored; null: nobody does.
  tesk_settings_listener *listener = nullptr;
  // What turns the sound switch's audio output (the mixer's stream) on and
  // off; start gives 1 when it runs afterwards.
  int (*start_audio)() = ::start_audio;
  void (*stop_audio)() = ::stop_audio;

  // ---- installation values ----
  int system_audio_enable = 1;
  // What the system file keeps: the switch as last loaded or set.
  int system_audio_saved = 1;
  char uuid[34] = {0};  // at most 33 characters
  int uuid_create_time = 0, last_voting_time = 0, last_voting_reminder_time = 0;
  int voting_reminders = 1;
  enum { VOTE_MENU_COUNT = 16 };
  struct vote_entry {
    std::string name, url;
    bool has_name = false, has_url = false;
  } vote_menu[VOTE_MENU_COUNT];

 private:
  int option(int single_config::*field) const { return current_char_cfg ? current_char_cfg->*field : 0; }
  // Stores value in the current record and publishes the setting; nothing
  // when there is no record, or when an option set only on a change has
  // the value already.
  void set_option(int setting, int value);
  void publish(const tesk_settings_change &change);

  // The settings text of a record as its file holds it.
  static std::string char_config_text(const single_config *record);
  int read_char_file(const std::string &path, const char *name, int *elements, int *as_read);
  // The record past the bound; never in the list, never saved.
  single_config *memory_only_record(const char *name);

  std::vector<single_config *> list;
  single_config *current_char_cfg = nullptr;
  single_config *memory_only = nullptr;
  int session_adds = 0;  // records the logins of this session added
  // Per file name: a digest of the text last written to or read from it.
  std::unordered_map<std::string, size_t> saved_digests;
  int pending_save = 0;
  int64_t last_server_save_ms = INT64_MIN / 2;
};

// Start-up: the system file, then the previous character's record, then the
// fonts; removes the legacy "bootname.txt".
void load_system_config();
// Saves the system file and every named character's file.
void save_system_config();
// The save a "uuid" tag left for later, once it is due (from the main
// window's tick).
void save_config_if_due();
// The uuid from the "uuid" tag.
void set_uuid(const char *text);
void create_default_uuid();
