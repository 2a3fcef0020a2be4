// Helpers of the configuration files: paths in the configuration directory,
// leaf elements, and the whole-file save through a temporary file renamed
// over the old one.
#pragma once

#include <functional>
#include <string>

#include "xml_writer.h"

// The system file, in the configuration directory.
#define CONFIG_SYSTEM_FILE "vandrel.cfg"

// "<configuration directory>/<file>", or empty without a configuration directory.
std::string config_path(const std::string &file);

// 1 when path names one of the client's own files, by name or as the same
// file: the system and server settings, the files of older versions, the
// debug log and its old copy, the sound pack's lock. No character's settings
// are read from or written to one.
int config_is_client_file(const std::string &path);

enum { CONFIG_SAVED = 0, CONFIG_OPEN_FAILED = 1, CONFIG_WRITE_FAILED = 2 };
// Writes path whole: body writes into "<path>.tmp", which then replaces path.
// On failure the temporary file is removed and path keeps its old content.
// All output streams are flushed afterwards.
int config_save_file(const std::string &path, const std::function<void(tesk_xml_writer *)> &body);

// One leaf element on its own line: "<key>value</key>".
void config_write_leaf(tesk_xml_writer *writer, const char *key, const char *value);
void config_write_int_leaf(tesk_xml_writer *writer, const char *key, int value);

// Collects what is written into a text.
class config_text_writer : public tesk_xml_writer {
 public:
  void write(const char *text) override
  {
    if (text)
      collected += text;
  }
  std::string collected;
};
