// The single_config record: its keys in file order with the values of a new
// record and the corrections applied after reading, and the record operations
// that do not touch files.
#include "ov_config.h"

#include "bitmap_font.h"
#include "safe_path.h"

#include <cstring>

// A text row has no int field and option 0, so set_default_options skips it and validation ignores
// it. #k makes the file key the same as the field name.
#define TEXT_KEY(k, kind) {config_key::kind, #k, &single_config::k, nullptr, 0, 0, config_key::KEEP, 0, 0, 0}
// option = 1 lets set_default_options write fresh. rule, low, high and fallback drive
// validate_char_config.
#define OPTION(k, fresh, rule, low, high, fallback) \
  {config_key::INT, #k, nullptr, &single_config::k, 1, fresh, config_key::rule, low, high, fallback}
// A FLAG row keeps only bit 0 on validation, so a read value of 3 becomes 1.
#define FLAG(k, fresh) OPTION(k, fresh, FLAG, 0, 1, 0)

// The font sizes have option 0, so defaults leave them to init_char_config, but validation still
// replaces a size outside 2..150 with 10. Examples: automap_size 0 becomes 9; current_layout 5
// clamps to 2; group_status_display 3 falls back to 0 although a new record gets 1; the theme rows
// are never checked.
const config_key config_keys[CONFIG_KEY_COUNT] = {
    TEXT_KEY(name, NAME),
    TEXT_KEY(font, TEXT),
    {config_key::INT, "font_size", nullptr, &single_config::font_size, 0, 0, config_key::RANGE, 2, 150, 10},
    TEXT_KEY(button_font, TEXT),
    {config_key::INT, "button_font_size", nullptr, &single_config::button_font_size, 0, 0, config_key::RANGE, 2, 150,
     10},
    FLAG(keypad_walking, 1),
    FLAG(url_hotlinking, 1),
    FLAG(compact_mode, 0),
    FLAG(local_echo, 1),
    FLAG(cmd_separator, 1),
    FLAG(cmd_pushthrough, 0),
    FLAG(hint_button_enable, 1),
    FLAG(direction_button_enable, 0),
    FLAG(fkey_button_display, 1),
    FLAG(button_tooltips, 0),
    FLAG(status_bar, 1),
    FLAG(sky_bar, 1),
    FLAG(exp_display, 1),
    FLAG(hpbar_enable, 1),
    FLAG(hp_display, 0),
    FLAG(enemy_hpbar_enable, 1),
    FLAG(enemy_hp_display, 1),
    OPTION(group_status_display, 1, RANGE, 0, 2, 0),
    FLAG(group_status_inverted_bars, 1),
    FLAG(popup_display, 1),
    FLAG(locking_scrollback_enable, 0),
    FLAG(mw_scrollbar_enable, 1),
    OPTION(current_layout, 2, CLAMP, 0, 2, 0),
    OPTION(current_theme, 1, KEEP, 0, 0, 0),
    OPTION(current_background_theme, 2, KEEP, 0, 0, 0),
    OPTION(font_colors_setting, 0, RANGE, 0, 3, 0),
    OPTION(theme_bg_setting, 3, RANGE, 0, 5, 3),
    FLAG(automap_docked, 1),
    FLAG(automap_display, 1),
    OPTION(automap_size, 9, RANGE, 1, 400, 9),
    OPTION(input_height, 48, RANGE, 24, 800, 48),
    FLAG(channel_window_enable, 0),
    OPTION(channel_window_height, 25, RANGE, 10, 80, 25),
    FLAG(channel_window_dupe, 1),
    FLAG(colorflash_enable, 1),
    {config_key::POPUPS, "popup_window_list", nullptr, nullptr, 0, 0, config_key::KEEP, 0, 0, 0},
};

// apply_font overwrites this with the current record's size. init_char_config uses it when there
// is no live main font.
int tesk_main_font_size = 8;

void init_popup_geometry(single_popup_window *node)
{
  node->name[0] = 0;
  node->x = node->y = 48;
  node->default_columns = node->default_rows = 0;
  node->width = node->height = 0;
}

// Every byte outside 32..126 becomes '.' and the length is unchanged, so "a\tb" gives "a.b". A
// null text gives an empty string.
std::string config_clean_text(const char *text)
{
  std::string clean(text ? text : "");
  for (char &c : clean)
    if ((unsigned char)c < 32 || (unsigned char)c > 126)
      c = '.';
  return clean;
}

int config_name_is_safe(const char *name)
{
  // Room for "<name>.cfg.tmp" in one directory entry.
  enum { longest = 240 };
  // A leading '.' is refused, which excludes "." and ".." as well as hidden names. The
  // 240-character limit leaves room for the ".cfg.tmp" suffix.
  if (!name || !tesk_is_safe_path_component(name) || name[0] == '.' || strlen(name) > longest)
    return 0;
  // Control and non-ASCII bytes reject the name here, where config_clean_text would only replace
  // them.
  for (const char *p = name; *p; p++)
    if ((unsigned char)*p < 32 || (unsigned char)*p > 126)
      return 0;
  return 1;
}

void OvConfig::init_char_config(single_config *record)
{
  record->name.clear();
  record->popups.clear();
  if (main_text_font) {
    store_main_font(record, *main_text_font);
  } else {
    record->font.clear();
    // The size of 6 used below matches the fallback store_button_font uses for a font that is not
    // ok.
    record->font_size = tesk_main_font_size;
  }
  if (button_font) {
    store_button_font(record, *button_font);
  } else {
    record->button_font.clear();
    record->button_font_size = 6;
  }
  set_default_options(record);
}

void OvConfig::set_default_options(single_config *record)
{
  // Only rows with option set are written, so names, font texts, font sizes and popups keep their
  // values.
  for (const config_key &k : config_keys)
    if (k.option)
      record->*k.value = k.fresh;
}

int OvConfig::validate_char_config(single_config *record)
{
  int corrected = 0;
  for (const config_key &k : config_keys) {
    // Only INT rows are checked, which includes both font sizes.
    if (k.kind != config_key::INT)
      continue;
    int &v = record->*k.value;
    int read = v;
    switch (k.rule) {
      case config_key::FLAG:
        v &= 1;
        break;
      case config_key::RANGE:
        if (v < k.low || v > k.high)
          v = k.fallback;
        break;
      case config_key::CLAMP:
        // Out-of-range values are pulled to the nearest bound instead of reset, so -1 becomes 0.
        v = v < k.low ? k.low : v > k.high ? k.high : v;
        break;
      case config_key::KEEP:
        break;
    }
    // Each field whose value changed counts once, so the result is the number of corrected fields.
    corrected += v != read;
  }
  return corrected;
}

void OvConfig::copy_char_config(single_config *destination, const single_config *source)
{
  // A record copied onto itself is left untouched.
  if (destination != source)
    *destination = *source;
}

void OvConfig::free_char_config(single_config *record)
{
  // Only the strings and the popup list are emptied; the int fields keep their values.
  record->name.clear();
  record->font.clear();
  record->button_font.clear();
  record->popups.clear();
}

void OvConfig::set_name(single_config *record, const char *name)
{
  record->name = config_clean_text(name);
}

int OvConfig::name_equals(const single_config *record, const char *name)
{
  // The comparison is exact and uncleaned, and a null name matches only an empty stored name.
  return record->name == (name ? name : "");
}
