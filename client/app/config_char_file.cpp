// The per-character file "char_configs/<name>.cfg": one single_config element
// without a declaration line, its keys in table order. Also the reading of
// single_config elements from any file and the loading of a character's
// record, with the move of an old-style "<name>.cfg" into "char_configs".
#include "ov_config.h"

#include "client_config_dir.h"
#include "config_files.h"
#include "debug_level.h"
#include "xml_writer.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <strings.h>
#include <unistd.h>

namespace {

void write_popups(const single_config *record, tesk_xml_writer *writer)
{
  writer->write_tag("popup_window_list", 1);
  for (const single_popup_window &node : record->popups) {
    writer->write_tag("single_popup_window", 1);
    config_write_leaf(writer, "name", node.name);
    config_write_int_leaf(writer, "x", node.x);
    config_write_int_leaf(writer, "y", node.y);
    config_write_int_leaf(writer, "width", node.width);
    config_write_int_leaf(writer, "height", node.height);
    writer->end_tag(nullptr, 1);
  }
  writer->end_tag(nullptr, 1);
}

// An int element's value: the field keeps its value when the text is no
// number. 1 when the value was taken.
int read_int(tesk_xml_reader *reader, int *field)
{
  int value;
  if (!reader->read_data(&value))
    return 0;
  *field = value;
  return 1;
}

single_popup_window read_popup_node(tesk_xml_reader *reader)
{
  single_popup_window node;
  init_popup_geometry(&node);
  char tag[1000];
  while (reader->read_tag(tag, sizeof tag)) {
    if (!strcasecmp(tag, "name")) {
      char name[sizeof node.name];
      if (reader->read_data(name, sizeof name))
        memcpy(node.name, name, sizeof name);
    } else if (!strcasecmp(tag, "x")) {
      read_int(reader, &node.x);
    } else if (!strcasecmp(tag, "y")) {
      read_int(reader, &node.y);
    } else if (!strcasecmp(tag, "width")) {
      read_int(reader, &node.width);
    } else if (!strcasecmp(tag, "height")) {
      read_int(reader, &node.height);
    } else {
      reader->skip_data();
    }
  }
  return node;
}

// Each node read goes to the head of the list, so the list ends up in the
// reverse of the file's order. Returns the number of nodes dropped.
int read_popup_list(single_config *record, tesk_xml_reader *reader)
{
  std::vector<single_popup_window> nodes;
  char tag[1000];
  int dropped = 0;
  while (reader->read_tag(tag, sizeof tag)) {
    if (!strcasecmp(tag, "single_popup_window")) {
      // The last ones read end up newest; the earliest make room.
      if (nodes.size() >= OV_CONFIG_MAX_POPUP_GEOMETRIES) {
        nodes.erase(nodes.begin());
        dropped++;
      }
      nodes.push_back(read_popup_node(reader));
    } else {
      reader->skip_data();
    }
  }
  if (dropped)
    TESK_DEBUG(1, "read_char_config_xml() - more than %d popup places, %d dropped.\n",
               (int)OV_CONFIG_MAX_POPUP_GEOMETRIES, dropped);
  record->popups.insert(record->popups.begin(), nodes.rbegin(), nodes.rend());
  if (record->popups.size() > OV_CONFIG_MAX_POPUP_GEOMETRIES) {
    dropped += (int)(record->popups.size() - OV_CONFIG_MAX_POPUP_GEOMETRIES);
    record->popups.resize(OV_CONFIG_MAX_POPUP_GEOMETRIES);
  }
  return dropped;
}

// Keys of older files that are read and never written.
int read_legacy_key(single_config *record, tesk_xml_reader *reader, const char *tag)
{
  static const struct {
    const char *key;
    int colors;  // font_colors_setting for a non-zero value; 0 for use_new_layout
  } legacy[] = {{"use_new_layout", 0}, {"bright_color_display", 1}, {"zmud_color_display", 2},
                {"gmud_color_display", 3}};
  for (const auto &l : legacy) {
    if (strcasecmp(tag, l.key) != 0)
      continue;
    int value = 0;
    if (!reader->read_data(&value))
      return 1;
    if (!l.colors)
      record->current_layout = value ? 1 : 0;
    else if (value)
      record->font_colors_setting = l.colors;
    return 1;
  }
  return 0;
}

const config_key *find_key(const char *tag)
{
  for (const config_key &k : config_keys)
    if (!strcasecmp(tag, k.key))
      return &k;
  return nullptr;
}

std::string char_config_path(const std::string &name)
{
  return config_path("char_configs/" + name + ".cfg");
}

}  // namespace

void OvConfig::write_char_config_xml(const single_config *record, tesk_xml_writer *writer)
{
  writer->write_tag("single_config", 1);
  for (const config_key &k : config_keys) {
    switch (k.kind) {
      case config_key::NAME:
      case config_key::TEXT:
        config_write_leaf(writer, k.key, (record->*k.text).c_str());
        break;
      case config_key::INT:
        config_write_int_leaf(writer, k.key, record->*k.value);
        break;
      case config_key::POPUPS:
        write_popups(record, writer);
        break;
    }
  }
  writer->end_tag(nullptr, 1);
}

int OvConfig::read_char_config_xml(single_config *record, tesk_xml_reader *reader)
{
  enum { text_size = 10000 };
  std::vector<char> text(text_size);
  char tag[1000];
  // Whether the record differs from the element: the next save then writes it.
  int changed = 0;
  bool seen[CONFIG_KEY_COUNT] = {};
  while (reader->read_tag(tag, sizeof tag)) {
    const config_key *k = find_key(tag);
    if (!k) {
      if (read_legacy_key(record, reader, tag))
        changed = 1;
      else
        reader->skip_data();
      continue;
    }
    if (strcmp(tag, k->key) != 0 || seen[k - config_keys])
      changed = 1;
    seen[k - config_keys] = true;
    switch (k->kind) {
      case config_key::NAME:
        if (reader->read_data(text.data(), text_size))
          set_name(record, text.data());
        break;
      case config_key::TEXT:
        if (reader->read_data(text.data(), text_size))
          record->*k->text = text.data();
        break;
      case config_key::INT:
        if (!read_int(reader, &(record->*k->value)))
          changed = 1;
        break;
      case config_key::POPUPS:
        if (read_popup_list(record, reader))
          changed = 1;
        break;
    }
  }
  if (validate_char_config(record))
    changed = 1;
  return changed;
}

std::string OvConfig::char_config_text(const single_config *record)
{
  config_text_writer writer;
  write_char_config_xml(record, &writer);
  return writer.collected;
}

int OvConfig::save_char_config_file(const single_config *record)
{
  if (!config_name_is_safe(record->name.c_str()))
    return 0;
  std::string text = char_config_text(record);
  size_t digest = std::hash<std::string>()(text);
  auto saved = saved_digests.find(record->name);
  if (saved != saved_digests.end() && saved->second == digest)
    return 1;  // the file holds these settings already
  std::string directory = config_path("char_configs");
  if (directory.empty() || !tesk_client_check_config_directory(directory.c_str())) {
    TESK_DEBUG(2, "Unable to create directory for config file '%s'.\n", directory.c_str());
    return 0;
  }
  std::string path = char_config_path(record->name);
  if (config_is_client_file(path)) {
    TESK_DEBUG(1, "Config file '%s' is one of the client's own files, not saved.\n", path.c_str());
    return 0;
  }
  if (config_save_file(path, [&](tesk_xml_writer *writer) { writer->write(text.c_str()); }) != CONFIG_SAVED) {
    TESK_DEBUG(1, "Unable to save config file '%s'.\n", path.c_str());
    return 0;
  }
  saved_digests[record->name] = digest;
  return 1;
}

int OvConfig::load_xml_single_system_config(tesk_xml_reader *reader, const char *expected)
{
  single_config scratch;
  init_char_config(&scratch);
  int changed = read_char_config_xml(&scratch, reader);
  if (scratch.name.empty()) {
    TESK_DEBUG(1, "Error in OvConfig::load_xml_single_system_config(), missing name for loaded config.  Ignoring.\n");
    return 0;
  }
  if (expected && scratch.name != expected) {
    TESK_DEBUG(1, "Error in OvConfig::load_xml_single_system_config(), got bad name '%s' for loaded config '%s'.\n",
               scratch.name.c_str(), expected);
    return 0;
  }
  add(scratch);
  TESK_DEBUG(3, "OvConfig::load_xml_single_system_config() - Font size %d, '%s'.\n", scratch.font_size,
             scratch.font.c_str());
  TESK_DEBUG(3, "OvConfig::load_xml_single_system_config() - Button font size %d, '%s'.\n", scratch.button_font_size,
             scratch.button_font.c_str());
  return !changed;
}

// Reads the records of the file at path; the one named name is added to
// the list. Elements counts the file's elements and as_read is 1 when that
// record was read without a change. 0 when there is no such file.
int OvConfig::read_char_file(const std::string &path, const char *name, int *elements, int *as_read)
{
  *elements = *as_read = 0;
  FILE *file = path.empty() ? nullptr : fopen(path.c_str(), "rb");
  if (!file)
    return 0;
  {
    tesk_xml_file_reader reader(file);
    char tag[1000];
    while (reader.read_tag(tag, sizeof tag)) {
      (*elements)++;
      if (!strcasecmp(tag, "single_config"))
        *as_read = load_xml_single_system_config(&reader, name) && !strcmp(tag, "single_config");
      else
        reader.skip_data();
    }
  }
  fclose(file);
  return 1;
}

single_config *OvConfig::get_or_load(const char *name)
{
  TESK_DEBUG(2, "OvConfig::get_or_load() - trying load of config '%s'.\n", name);
  if (!config_name_is_safe(name)) {
    TESK_DEBUG(1, "OvConfig::get_or_load() - '%s' is not a safe file name, its config is kept in memory only.\n",
               name);
    return nullptr;
  }
  int elements = 0, as_read = 0;
  // The old-style file sat beside the system file; a name that makes one of
  // the client's own files there has none. Once its record is safe in
  // "char_configs", the old file goes.
  std::string old_path = config_path(std::string(name) + ".cfg");
  if (!old_path.empty() && !config_is_client_file(old_path) && read_char_file(old_path, name, &elements, &as_read)) {
    TESK_DEBUG(1, "OvConfig::get_or_load() - got old style per-char config file '%s'.\n", old_path.c_str());
    single_config *result = find(name);
    if (result) {
      if (save_char_config_file(result))
        unlink(old_path.c_str());
      TESK_DEBUG(2, "OvConfig::get_or_load() - load of config '%s' success.\n", name);
      return result;
    }
    TESK_DEBUG(2, "OvConfig::get_or_load() - no config for '%s' in '%s'.\n", name, old_path.c_str());
  }
  std::string path = char_config_path(name);
  if (config_is_client_file(path) || !read_char_file(path, name, &elements, &as_read)) {
    TESK_DEBUG(2, "OvConfig::get_or_load() - no config file for '%s'.\n", name);
    return nullptr;
  }
  // The file holds just the record when it has one element, read without a
  // change; otherwise the record is written at the next save.
  single_config *result = find(name);
  if (result && elements == 1 && as_read)
    saved_digests[result->name] = std::hash<std::string>()(char_config_text(result));
  else if (result) {
    saved_digests.erase(result->name);
    TESK_DEBUG(2, "OvConfig::get_or_load() - config '%s' was corrected on reading, the next save writes it.\n", name);
  }
  TESK_DEBUG(2, "OvConfig::get_or_load() - load of config '%s' success.\n", name);
  return result;
}
