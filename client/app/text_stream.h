// The incoming game-text stream as a byte state machine: plain text in runs,
// telnet echo commands, the bell and tagged blocks (";sNAME;DATA;eNAME;" and
// ";tNAME;"). The parser is plain code over its state and a sink that
// receives what it finds, so it runs without a display; the main window's
// text routing (text_routing.h) keeps one state between pieces and is the
// real sink.
#pragma once

// Parser states.
enum {
  TESK_RXS_TEXT = 1,
  TESK_RXS_TELNET = 10,         // after 0xFF
  TESK_RXS_TELNET_OPTION = 11,  // after 0xFF and a WILL/WONT/DO/DONT byte
  TESK_RXS_SEMICOLON = 20,
  TESK_RXS_START_NAME = 21,
  TESK_RXS_END_NAME = 22,
  TESK_RXS_DATA = 23,
  TESK_RXS_SINGLE_NAME = 30,
};

enum {
  TESK_RX_NAME_SIZE = 65,      // 63 characters, a terminator and room for one more
  TESK_RX_NAME_LIMIT = 64,     // a name of this many bytes is dropped
  TESK_RX_DATA_SIZE = 15000,   // 14999 bytes and a terminator
  TESK_RX_RUN_SIZE = 2576,
  TESK_RX_RUN_LIMIT = 2560,    // a run is routed when it holds this many bytes
};

// The parser's state, kept between pieces.
struct tesk_rx_storage {
  int state = TESK_RXS_TEXT;
  unsigned char telnet_command = 0;
  char start_tag[TESK_RX_NAME_SIZE] = {0};
  char end_tag[TESK_RX_NAME_SIZE] = {0};
  int tag_length = 0;
  char tag_data[TESK_RX_DATA_SIZE] = {0};
  // Back to the text state, which drops a tagged block being received;
  // empty_names also empties both tag names.
  void to_text(int empty_names)
  {
    state = TESK_RXS_TEXT;
    if (empty_names)
      start_tag[0] = end_tag[0] = 0;
  }
};

// What the parser hands on.
class tesk_rx_sink {
 public:
  virtual ~tesk_rx_sink() {}
  // Around each piece parsed.
  virtual void rx_begin() = 0;
  virtual void rx_end() = 0;
  // A run of plain text, by length (it may hold NUL bytes).
  virtual void route_text(const char *text, int length) = 0;
  virtual void bell() = 0;
  virtual void echo_off() = 0;  // the server asks to hide typing (a "\n" was routed first)
  virtual void echo_on() = 0;
  // A tagged block or a single tag (data "" and length 0).
  virtual void tagged_data(const char *name, const char *data, int length) = 0;
};

// Parses one piece of the stream.
void tesk_rx_parse(tesk_rx_storage &f, const char *bytes, int length, tesk_rx_sink &sink);
