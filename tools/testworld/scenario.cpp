// Scenario files of the test world: parsing steps and expanding escapes.
#include "scenario.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "hex_digit.h"

namespace {

// Splits off the first blank-separated word of rest.
std::string take_word(std::string &rest)
{
  // Blanks are only spaces and tabs. Exactly one blank after the word is dropped, so "send  hi"
  // leaves " hi": take_word skips such a leading blank later, but scenario_unescape keeps it.
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string::npos) {
    rest.clear();
    return std::string();
  }
  size_t end = rest.find_first_of(" \t", start);
  std::string word = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
  rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
  return word;
}

// The next word as a number from low (0 or more) to high, else -1.
long take_number(std::string &rest, long low, long high)
{
  std::string word = take_word(rest);
  char *stop = nullptr;
  // An empty word, one with trailing characters such as "12ms", or one out of range all give -1.
  // This cannot clash with a real value, because low is never negative.
  long n = word.empty() ? -1 : strtol(word.c_str(), &stop, 10);
  return n < low || n > high || (stop && *stop) ? -1 : n;
}

// A name of 1 to 63 bytes with no blank, no control character, no ';' and no byte of 127 or above
// (so no UTF-8). This keeps it whole between the ';' marks of ";sNAME;".
bool valid_tag_name(const std::string &name)
{
  if (name.empty() || name.size() > 63)
    return false;
  for (unsigned char c : name)
    if (c <= ' ' || c == ';' || c >= 127)
      return false;
  return true;
}

// The step's count of what, 1 to high, as its lines; the problem when the
// next word is not one.
void take_count(std::string &rest, const std::string &keyword, const char *what, long high, scenario_step *step,
                std::string *problem)
{
  // The count goes into lines whether it counts lines or frames.
  step->lines = take_number(rest, 1, high);
  if (step->lines < 0)
    *problem = keyword + " needs a number of " + what + " (1 to " + std::to_string(high) + ")";
}

// Whether option is the word flag; if so, the word after it goes into option.
bool take_flag(std::string &rest, const char *flag, std::string *option)
{
  // When option is the flag, the next word replaces it, so the caller can go on checking: for
  // "flood 10 single channels 4", option becomes "channels".
  if (*option != flag)
    return false;
  *option = take_word(rest);
  return true;
}

// "channels K" when option is that word: K into the step, the word after it
// into option.
void take_channels(std::string &rest, const std::string &keyword, std::string *option, scenario_step *step,
                   std::string *problem)
{
  if (*option != "channels")
    return;
  // K must be 1 to 64. A bad K still sets the problem, so the step is dropped whatever channels
  // then holds.
  long k = take_number(rest, 1, 64);
  if (k < 0)
    *problem = keyword + " channels needs a number (1 to 64)";
  step->channels = (int)k;
  *option = take_word(rest);
}

} // namespace

bool scenario_unescape(const std::string &text, std::string *out)
{
  out->clear();
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    if (++i >= text.size())
      return false;
    switch (text[i]) {
    case 'e':
      out->push_back('\x1b');
      break;
    case 'a':
      out->push_back('\a');
      break;
    case 'n':
      out->push_back('\n');
      break;
    case 'r':
      out->push_back('\r');
      break;
    case 't':
      out->push_back('\t');
      break;
    case '\\':
      out->push_back('\\');
      break;
    case 'x': {
      // Checks each position against the size before reading it, so "\x4" at the end of the text
      // fails instead of reading past it.
      int hi = i + 1 < text.size() ? tesk_hex_digit(text[i + 1]) : -1;
      int lo = i + 2 < text.size() ? tesk_hex_digit(text[i + 2]) : -1;
      if (hi < 0 || lo < 0)
        return false;
      out->push_back((char)(hi * 16 + lo));
      i += 2;
      break;
    }
    default:
      return false;
    }
  }
  return true;
}

// A line made only from number, so the same number always gives the same line. Words are added
// until the word column reaches 72, and colour escapes do not count toward it, so the longest word
// can carry the line a few columns past 72. A colour comes before the 2nd, 3rd or 4th word, and
// then every 2 to 4 words. The line ends with "\r\n", which flood_prepare_longline cuts off.
std::string scenario_flood_line(long number)
{
  static const char *words[] = {"the", "goblin", "swings", "a", "rusty", "sword", "at", "you", "and", "misses",
                                "north", "of", "here", "lies", "ancient", "forest", "with", "tall", "trees",
                                "glowing", "runes", "cover", "wall", "you", "feel", "better", "gold", "coins"};
  static const char *colours[] = {"\x1b[31m", "\x1b[32m", "\x1b[33m", "\x1b[34m", "\x1b[35m",
                                  "\x1b[36m", "\x1b[37m", "\x1b[1m",  "\x1b[0m",  "\x1b[22m"};
  // The arithmetic is on uint32_t, so it wraps modulo 2^32 for any number, large or negative.
  uint32_t seed = (uint32_t)number * 2654435761u + 12345u;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // Takes the seed's upper 16 bits, reduced modulo n.
    return (seed >> 16) % n;
  };
  std::string out;
  int column = 0;
  int until_colour = 2 + (int)next(3);
  while (column < 72) {
    if (--until_colour == 0) {
      out += colours[next(10)];
      until_colour = 2 + (int)next(3);
    }
    const char *w = words[next(sizeof words / sizeof words[0])];
    out += w;
    out += ' ';
    column += (int)strlen(w) + 1;
  }
  out += "\r\n";
  return out;
}

// Wraps the line in divert tags for channel flood(number mod channels): number 7 with 3 channels
// gives ";schdiv;flood1;echdiv;" + line + ";tchudiv;". With 0 or fewer channels, the line is
// returned as it is.
std::string scenario_flood_channel_line(const std::string &line, long number, int channels)
{
  if (channels <= 0)
    return line;
  return ";schdiv;flood" + std::to_string(number % channels) + ";echdiv;" + line + ";tchudiv;";
}

// Adds the good steps to the end of steps without clearing it, and returns how many it added. Each
// bad line is skipped, with "line N: problem" added to errors (N counted from 1) when errors is
// not null.
int scenario_parse(const char *text, size_t n, std::vector<scenario_step> *steps, std::vector<std::string> *errors)
{
  int count = 0, line_number = 0;
  size_t start = 0;
  while (start < n) {
    size_t end = start;
    while (end < n && text[end] != '\n')
      end++;
    std::string line(text + start, end - start);
    // Setting start to end + 1 also covers a last line with no line feed: start then passes n and
    // the loop ends.
    start = end + 1;
    line_number++;
    // Files with CR LF line ends parse the same as files with LF.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    std::string rest = line;
    std::string keyword = take_word(rest);
    // A line is a comment only when its first word starts with '#'.
    if (keyword.empty() || keyword[0] == '#')
      continue;
    std::string problem;
    scenario_step step;
    if (keyword == "send" || keyword == "line") {
      step.kind = step_send;
      if (!scenario_unescape(rest, &step.text))
        problem = "bad escape";
      if (keyword == "line")
        step.text += "\n";
    } else if (keyword == "tag" || keyword == "single") {
      step.kind = step_send;
      std::string name = take_word(rest), data;
      if (!valid_tag_name(name))
        problem = "bad tag name";
      else if (!scenario_unescape(rest, &data))
        problem = "bad escape";
      else if (data.find(';') != std::string::npos)
        problem = "';' in tag data";
      else if (keyword == "tag")
        step.text = ";s" + name + ";" + data + ";e" + name + ";";
      else
        step.text = ";t" + name + ";";
    } else if (keyword == "token") {
      step.kind = step_token;
      // The three words are taken in order, so an empty third word means fewer than three were
      // given. Any words after the third are ignored.
      for (auto &part : step.token)
        part = take_word(rest);
      if (step.token[2].empty())
        problem = "token needs a name, a public and a private key";
    } else if (keyword == "wait") {
      step.kind = step_wait;
      // The pattern is the rest of the line as written, with no escapes expanded.
      step.text = rest;
      if (rest.empty())
        problem = "wait needs a pattern";
    } else if (keyword == "pause") {
      step.kind = step_pause;
      long ms = take_number(rest, 0, 3600000);
      if (ms < 0)
        problem = "pause needs milliseconds (0 to 3600000)";
      step.milliseconds = (int)ms;
    } else if (keyword == "flood") {
      step.kind = step_flood;
      // Options must come in this order: "flood 10 channels 2 single" fails, because "single" is
      // still left after channels is read.
      take_count(rest, keyword, "lines", 100000000, &step, &problem);
      std::string option = take_word(rest);
      step.single = take_flag(rest, "single", &option);
      take_channels(rest, keyword, &option, &step, &problem);
      if (!option.empty())
        problem = "flood takes only \"single\" and \"channels K\" after its lines";
    } else if (keyword == "newlines") {
      // newlines and longline are flood steps as well, told apart by their own flags.
      step.kind = step_flood;
      step.newlines = true;
      take_count(rest, keyword, "frames", 1000000, &step, &problem);
      std::string option = take_word(rest);
      step.plain = take_flag(rest, "plain", &option);
      if (!option.empty())
        problem = "newlines takes only \"plain\" after its frames";
    } else if (keyword == "longline") {
      step.kind = step_flood;
      step.longline = true;
      take_count(rest, keyword, "frames", 1000000, &step, &problem);
      std::string option = take_word(rest);
      // popup, when given, must come before channels.
      if (option == "popup") {
        step.popup = take_word(rest);
        if (!valid_tag_name(step.popup))
          problem = "longline popup needs a name";
        option = take_word(rest);
      }
      take_channels(rest, keyword, &option, &step, &problem);
      if (!option.empty())
        problem = "longline takes only \"popup NAME\" and \"channels K\" after its frames";
    } else if (keyword == "transaction") {
      step.kind = step_transaction;
    } else if (keyword == "close") {
      step.kind = step_close;
    } else {
      // The keyword is cut to 40 characters in the message.
      problem = "unknown step '" + keyword.substr(0, 40) + "'";
    }
    // A line reports one problem. A later check overwrites an earlier one, so only the last
    // problem found is shown.
    if (!problem.empty()) {
      if (errors)
        errors->push_back("line " + std::to_string(line_number) + ": " + problem);
      continue;
    }
    steps->push_back(step);
    count++;
  }
  return count;
}
