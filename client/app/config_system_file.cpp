// The system file "vandrel.cfg": declaration line, then system_config_list
// with the uuid, the current character's name, the sound switch, the voting
// values and the vote menu entries. Saving it also saves every named
// character's own file.
#include "ov_config.h"

#include "client_config_dir.h"
#include "config_files.h"
#include "debug_level.h"
#include "random.h"
#include "tagged_file.h"
#include "words.h"
#include "xml_writer.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <unistd.h>

namespace {

// The file name used both for loading and for saving.
const char system_file[] = CONFIG_SYSTEM_FILE;

// "vote_menu<N>_name" or "vote_menu<N>_url" with N in 0..15 written without
// leading zeros: N, and 1 for the name or 0 for the URL; -1 for other tags.
int vote_menu_key(const char *tag, int *is_name)
{
  // Matching is case-insensitive. At most three digits are read. A number of more than one digit
  // that starts with 0 is refused, and so is one at or above VOTE_MENU_COUNT. For example,
  // "vote_menu0_url" gives 0 with is_name set to 0, and "vote_menu07_name" gives -1. A fourth
  // digit stays in p and fails the suffix test.
  static const char prefix[] = "vote_menu";
  if (strncasecmp(tag, prefix, sizeof prefix - 1) != 0)
    return -1;
  const char *p = tag + sizeof prefix - 1;
  int n = 0, digits = 0;
  while (*p >= '0' && *p <= '9' && digits < 3) {
    n = n * 10 + (*p++ - '0');
    digits++;
  }
  // p[-digits] is the first digit read.
  if (digits == 0 || (digits > 1 && p[-digits] == '0') || n >= OvConfig::VOTE_MENU_COUNT)
    return -1;
  if (!strcasecmp(p, "_name"))
    *is_name = 1;
  else if (!strcasecmp(p, "_url"))
    *is_name = 0;
  else
    return -1;
  return n;
}

// The time is passed through unsigned before the cast to int.
int now32() { return (int)(unsigned)time(nullptr); }

// CLOCK_MONOTONIC does not follow changes to the wall clock. For example, 5 s and 250,000,000 ns
// give 5250 ms.
int64_t monotonic_ms()
{
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// A uuid travels as one word of the identity line: visible bytes only.
int uuid_is_clean(const char *text)
{
  // Only bytes 33 to 126 pass; an empty string counts as clean.
  for (const char *p = text; *p; p++)
    if ((unsigned char)*p < 33 || (unsigned char)*p > 126)
      return 0;
  return 1;
}

}  // namespace

void OvConfig::load_system_config_file()
{
  // Without a config directory this returns early: no uuid is made and no current record is set.
  if (!tesk_client_get_config_directory()) {
    TESK_DEBUG(1, "Unable to load system config - no config file directory.\n");
    return;
  }
  unlink(config_path("sound_version.cfg").c_str());
  std::string path = config_path(system_file);
  TESK_DEBUG(3, "load_system_config_file() - using core config file name '%s'.\n", path.c_str());
  std::string previous;
  FILE *file = fopen(path.c_str(), "rb");
  if (!file) {
    TESK_DEBUG(1, "Unable to load system config - cannot open config file '%s'.\n", path.c_str());
  } else {
    // The first line goes into a 10000-byte buffer and is checked as the XML header; the reader
    // then carries on in the file from where fget_line stopped.
    std::vector<char> line(10000);
    fget_line(file, line.data(), (int)line.size());
    tesk_xml_file_reader reader(file);
    if (!reader.check_xml_header_string(line.data())) {
      TESK_DEBUG(1, "Warning in load_system_config_file() - bad XML header, bailing.\n");
    } else {
      char tag[1000];
      // Only system_config_list is read at the top level; any other tag has its data skipped.
      while (reader.read_tag(tag, sizeof tag)) {
        if (!strcasecmp(tag, "system_config_list")) {
          load_xml_system_config(&reader, &previous);
        } else {
          TESK_DEBUG(1, "OvConfig::load_system_config_file() got unknown tag '%s'\n", tag);
          reader.skip_data();
        }
      }
    }
    fclose(file);
  }
  // The uuid is still empty here when there was no file, the header was bad, or the tag was
  // missing or refused.
  if (!uuid[0]) {
    create_default_uuid();
    TESK_DEBUG(3, "load_system_config_file() - created default uuid '%s'.\n", uuid);
  }
  // An empty previous name gives the current record the default values.
  setup_default_config(previous.c_str());
  apply_font();
}

void OvConfig::load_xml_system_config(tesk_xml_reader *reader, std::string *previous)
{
  char tag[1000];
  char text[1000];
  int ignored = 0;
  while (reader->read_tag(tag, sizeof tag)) {
    int is_name = 0;
    // The vote number is worked out for every tag, but it is used only when none of the names
    // tested before it matched.
    int vote = vote_menu_key(tag, &is_name);
    if (!strcasecmp(tag, "curr_config")) {
      if (reader->read_data(text, sizeof text))
        *previous = text;
    } else if (!strcasecmp(tag, "system_audio_enable")) {
      reader->read_data(&system_audio_enable);
      // The file writes system_audio_saved, so this keeps the saved copy equal to what was loaded.
      system_audio_saved = system_audio_enable;
    } else if (!strcasecmp(tag, "uuid")) {
      if (reader->read_data(text, sizeof text)) {
        if (!uuid_is_clean(text)) {
          TESK_DEBUG(1, "Error in load_xml_system_config(), uuid with blanks or unprintable bytes ignored.\n");
          // A refused uuid leaves uuid as it was, and reading goes on with the next tag.
          continue;
        }
        // The uuid is cut to 33 bytes, the same size as the 32 characters plus terminator that
        // create_default_uuid writes.
        copy_cut(uuid, 33, text);
        TESK_DEBUG(3, "load_xml_system_config() - loaded uuid '%s'.\n", uuid);
      }
    } else if (!strcasecmp(tag, "uuid_create_time")) {
      reader->read_data(&uuid_create_time);
    } else if (!strcasecmp(tag, "last_voting_time")) {
      reader->read_data(&last_voting_time);
    } else if (!strcasecmp(tag, "last_voting_reminder_time")) {
      reader->read_data(&last_voting_reminder_time);
    } else if (!strcasecmp(tag, "voting_reminders")) {
      reader->read_data(&voting_reminders);
    } else if (vote >= 0) {
      if (reader->read_data(text, sizeof text)) {
        vote_entry &e = vote_menu[vote];
        (is_name ? e.name : e.url) = text;
        (is_name ? e.has_name : e.has_url) = true;
      }
    } else if (!strcasecmp(tag, "single_config")) {
      load_xml_single_system_config(reader, nullptr);
    } else if (!strcasecmp(tag, "bootloader_version")) {
      // These values are read and thrown away so that their tags are used up.
      reader->read_data(text, sizeof text);
    } else if (!strcasecmp(tag, "autoupdate_executable1_state") ||
               !strcasecmp(tag, "autoupdate_executable2_state")) {
      reader->read_data(&ignored);
    } else {
      reader->skip_data();
    }
  }
}

int OvConfig::save_system_config_file()
{
  if (!tesk_client_get_config_directory()) {
    TESK_DEBUG(1, "Unable to save system config - no config file directory.\n");
    return 0;
  }
  // pending_save is cleared before writing, so a save that fails is not retried by save_if_due.
  pending_save = 0;
  std::string path = config_path(system_file);
  int result = config_save_file(path, [&](tesk_xml_writer *writer) {
    writer->write_header();
    write_system_config_xml(writer);
  });
  if (result == CONFIG_OPEN_FAILED)
    TESK_DEBUG(1, "Unable to save system config - cannot open config file '%s'.\n", path.c_str());
  else if (result == CONFIG_WRITE_FAILED)
    TESK_DEBUG(1, "Error in OvConfig::save_system_config_file(), unable to write to system config file '%s'.\n",
               path.c_str());
  // Returns 1 only when the file was saved.
  return result == CONFIG_SAVED;
}

void OvConfig::write_system_config_xml(tesk_xml_writer *writer)
{
  writer->write_tag("system_config_list", 1);
  config_write_leaf(writer, "uuid", uuid);
  config_write_int_leaf(writer, "uuid_create_time", uuid_create_time);
  // Only a named current record is remembered, so after a blank default record the next load sets
  // up a blank record again.
  if (current_char_cfg && !current_char_cfg->name.empty())
    config_write_leaf(writer, "curr_config", current_char_cfg->name.c_str());
  config_write_int_leaf(writer, "system_audio_enable", system_audio_saved);
  config_write_int_leaf(writer, "last_voting_time", last_voting_time);
  config_write_int_leaf(writer, "last_voting_reminder_time", last_voting_reminder_time);
  config_write_int_leaf(writer, "voting_reminders", voting_reminders);
  for (int n = 0; n < VOTE_MENU_COUNT; n++) {
    // Entries without a name are not written; a name without a URL is written with an empty URL.
    if (!vote_menu[n].has_name)
      continue;
    char key[32];
    snprintf(key, sizeof key, "vote_menu%d_name", n);
    config_write_leaf(writer, key, vote_menu[n].name.c_str());
    snprintf(key, sizeof key, "vote_menu%d_url", n);
    config_write_leaf(writer, key, vote_menu[n].has_url ? vote_menu[n].url.c_str() : "");
  }
  // Each named listed record is saved to its own file while the system file is being written.
  for (single_config *record : list)
    if (!record->name.empty())
      save_char_config_file(record);
  writer->end_tag(nullptr, 1);
  writer->write_newline();
}

void OvConfig::create_default_uuid()
{
  static const char hex[] = "0123456789abcdef";
  // The uuid gets 32 random lowercase hex digits, whose first four are then overwritten with DFLT,
  // so the result is DFLT followed by 28 hex digits.
  for (int i = 0; i < 32; i++)
    uuid[i] = hex[tesk_random_u32() & 15];
  uuid[32] = 0;
  memcpy(uuid, "DFLT", 4);
  TESK_DEBUG(3, "create_default_uuid() - created default uuid '%s'.\n", uuid);
}

void OvConfig::set_uuid(const char *text)
{
  // The first word only: the uuid is one word of the identity line.
  const char *start = text;
  // Leading spaces, tabs and newlines are skipped, and only the first word is taken.
  while (start && (*start == ' ' || *start == '\t' || *start == '\n'))
    start++;
  size_t length = start ? strcspn(start, " \t\n") : 0;
  // A null or blank text gets a default uuid, which is not saved from here.
  if (!length) {
    TESK_DEBUG(1, "Error in set_uuid(), null string?\n");
    create_default_uuid();
    return;
  }
  std::string word(start, length);
  if (!uuid_is_clean(word.c_str())) {
    TESK_DEBUG(1, "Error in set_uuid(), uuid with unprintable bytes refused.\n");
    // An unclean word is refused, and the old uuid and times stay as they were.
    return;
  }
  copy_cut(uuid, sizeof uuid, word.c_str());
  TESK_DEBUG(3, "Changed uuid to '%s'.\n", uuid);
  // On success all three times are reset to now and a save is requested.
  uuid_create_time = last_voting_reminder_time = last_voting_time = now32();
  save_soon(monotonic_ms());
}

// Saves are rate-limited. A save runs at once when at least OV_CONFIG_SERVER_SAVE_GAP_MS has
// passed since the last one; otherwise it is only marked pending. For example, with a gap of 1000
// and a last save at 10000, a call at 10400 marks it pending, and save_if_due at 11000 then saves.
void OvConfig::save_soon(int64_t now_ms)
{
  if (now_ms - last_server_save_ms >= OV_CONFIG_SERVER_SAVE_GAP_MS) {
    // The time is recorded before saving, so a failed save still starts a new gap.
    last_server_save_ms = now_ms;
    save_system_config_file();
    return;
  }
  if (!pending_save)
    TESK_DEBUG(3, "OvConfig::save_soon() - saves less than a second apart, this one follows later.\n");
  pending_save = 1;
}

void OvConfig::save_if_due(int64_t now_ms)
{
  // Does nothing unless a save is pending and the gap has passed; it needs repeated calls to take
  // effect.
  if (pending_save && now_ms - last_server_save_ms >= OV_CONFIG_SERVER_SAVE_GAP_MS)
    save_soon(now_ms);
}

void load_system_config()
{
  OvConfig::instance()->load_system_config_file();
  TESK_DEBUG(3, "load_system_config() - finished\n");
  TESK_DEBUG(3, "\n");
  // bootname.txt is deleted only after the system config has been loaded.
  unlink(config_path("bootname.txt").c_str());
}

void save_system_config() { OvConfig::instance()->save_system_config_file(); }
void save_config_if_due() { OvConfig::instance()->save_if_due(monotonic_ms()); }
void set_uuid(const char *text) { OvConfig::instance()->set_uuid(text); }
void create_default_uuid() { OvConfig::instance()->create_default_uuid(); }
