// The incoming text-stream parser with a recording sink: plain text and the
// doubled semicolon, tagged blocks and single tags, the telnet echo codes,
// the bell, the name and data limits, carriage returns, run lengths and the
// warnings of malformed sequences. Every stream case is also fed split at
// every byte across two pieces and must give the same result.
#include <gtest/gtest.h>

#include "debug_level_guard.h"

#include "process_values.h"
#include "session_test_support.h"
#include "text_stream.h"

#include <string>
#include <vector>

namespace {

struct recording_sink : tesk_rx_sink {
  std::string events;  // adjacent text is merged, so splits do not show
  int begins = 0, ends = 0;
  int longest_run = 0;
  bool in_text = false;
  void rx_begin() override { begins++; }
  void rx_end() override { ends++; }
  void route_text(const char *text, int length) override
  {
    if (length > longest_run)
      longest_run = length;
    if (!in_text)
      events += "T:";
    events.append(text, (size_t)length);
    in_text = true;
  }
  void mark(const std::string &e)
  {
    if (in_text)
      events += "|";
    in_text = false;
    events += e + "|";
  }
  // The bell rings at once while the text run is still being collected, so
  // only the count is compared.
  void bell() override { bells++; }
  int bells = 0;
  void echo_off() override { mark("OFF"); }
  void echo_on() override { mark("ON"); }
  void tagged_data(const char *name, const char *data, int length) override
  {
    mark(std::string("G:") + name + "=" + std::string(data, (size_t)length));
  }
  std::string result() const
  {
    return (in_text ? events + "|" : events) + (bells ? "BELL" + std::to_string(bells) : "");
  }
};

std::string parse_pieces(const std::vector<std::string> &pieces, tesk_rx_storage *st = nullptr)
{
  tesk_rx_storage local;
  tesk_rx_storage &s = st ? *st : local;
  recording_sink sink;
  for (const std::string &p : pieces)
    tesk_rx_parse(s, p.data(), (int)p.size(), sink);
  return sink.result();
}

struct stream_case {
  const char *what;
  std::string in;
  std::string out;
};

std::string repeat(char c, size_t n) { return std::string(n, c); }

} // namespace

TEST(TextStream, CasesWholeAndSplitAtEveryByte)
{
  debug_level_guard level(0);
  const std::string name63 = repeat('n', 63), name64 = repeat('n', 64);
  const std::string data14999 = repeat('d', 14999), data15000 = repeat('d', 15000);
  const std::vector<stream_case> cases = {
      {"doubled semicolon", "a;;b", "T:a;b|"},
      {"block between text", "x;sgroup;body;egroup;y", "T:x|G:group=body|T:y|"},
      {"single tag", ";thp;", "G:hp=|"},
      {"echo off mid-line", std::string("ab\xff\xfe\x01" "cd", 7), "T:ab\n|OFF|T:cd|"},
      {"echo on", std::string("\xff\xfd\x01" "z", 4), "ON|T:z|"},
      {"other telnet options consumed", std::string("a\xff\xfb\x01\xff\xfc\x01\xff\xfe\x03\xff\xfd\x05" "b", 14),
       "T:ab|"},
      {"telnet two-byte commands", std::string("a\xff\xff\xff\xf0" "b", 6), "T:ab|"},
      {"bell", "a\x07" "b", "T:ab|BELL1"},
      {"semicolon and another byte", "1;x2", "T:1;x2|"},
      {"carriage return in data dropped, in text kept", "r\r;sx;a\rb;ex;", "T:r\r|G:x=ab|"},
      {"63-character name", ";s" + name63 + ";v;e" + name63 + ";", "G:" + name63 + "=v|"},
      {"64-character single name aborted", ";t" + name64 + ";", ""},
      {"14999 data bytes", ";sd;" + data14999 + ";ed;", "G:d=" + data14999 + "|"},
      {"15000 data bytes discarded", ";sd;" + data15000 + ";ed;ok", "T:ok|"},
      {"NUL in text", std::string("a\0b", 3), std::string("T:a\0b|", 6)},
      {"mismatched end still dispatched", ";sa;1;eb;t", "G:a=1|T:t|"},
      {"tag data holds any byte but ';'", std::string(";sq;\x07\xff\n;eq;", 11), std::string("G:q=\x07\xff\n|", 8)},
  };
  for (const stream_case &c : cases) {
    EXPECT_EQ(parse_pieces({c.in}), c.out) << c.what;
    for (size_t i = 1; i < c.in.size(); i++)
      ASSERT_EQ(parse_pieces({c.in.substr(0, i), c.in.substr(i)}), c.out) << c.what << " split at " << i;
  }
}

TEST(TextStream, OverlongDataReturnsToTextAndKeepsTheStartName)
{
  debug_level_guard level;
  // The discard keeps the start name, so the next start tag warns of a
  // double start.
  tesk_debug_level = 2;
  tesk_rx_storage st;
  std::string log = session_test::debug_log_of([&] {
    parse_pieces({";sd;" + repeat('d', 15000) + ";sz;1;ez;"}, &st);
  });
  EXPECT_NE(log.find("tagged data was too long, discarding."), std::string::npos) << log;
  EXPECT_NE(log.find("double start tags?  Previous was 'd'."), std::string::npos) << log;
}

TEST(TextStream, TextRunsAreAtMost2560Bytes)
{
  tesk_rx_storage st;
  recording_sink sink;
  std::string text = repeat('a', 6000);
  tesk_rx_parse(st, text.data(), (int)text.size(), sink);
  EXPECT_EQ(sink.longest_run, 2560);
  EXPECT_EQ(sink.result(), "T:" + text + "|");
  EXPECT_EQ(sink.begins, 1);
  EXPECT_EQ(sink.ends, 1);
}

TEST(TextStream, StateCarriesAcrossPieces)
{
  tesk_rx_storage st;
  recording_sink sink;
  tesk_rx_parse(st, ";sgr", 4, sink);
  EXPECT_EQ(st.state, TESK_RXS_START_NAME);
  EXPECT_STREQ(st.start_tag, "gr");
  tesk_rx_parse(st, "oup;x", 5, sink);
  EXPECT_EQ(st.state, TESK_RXS_DATA);
  tesk_rx_parse(st, ";egroup;", 8, sink);
  EXPECT_EQ(st.state, TESK_RXS_TEXT);
  EXPECT_EQ(st.start_tag[0], 0);
  EXPECT_EQ(sink.result(), "G:group=x|");
}

TEST(TextStream, WarningsOfMalformedSequences)
{
  debug_level_guard level;
  struct warn_case {
    std::string in;
    std::string message;
  };
  const std::vector<warn_case> cases = {
      {";x", "Warning in tesk_mw::socket_process_rx_text(), semicolon found?\nCurrent string data ->;x<-\n"},
      {";sa;1;sb;2;eb;", "double start tags?  Previous was 'a'."},
      {";ez;", "Warning in tesk_mw::socket_process_rx_text(), end tag '' without start tag.\n"},
      {";sa;1;eb;", "Warning tesk_mw::socket_process_rx_text(), ove tag 'b' does not match ovs tag 'a'.\n"},
      {";s" + repeat('n', 64), "ovs tag '" + repeat('n', 64) + "' too long?"},
      {";t" + repeat('n', 64), "ovt tag '" + repeat('n', 64) + "' too long?"},
      {";sa;1;e" + repeat('n', 64), "ove tag '" + repeat('n', 64) + "' too long?"},
  };
  for (const warn_case &c : cases) {
    tesk_debug_level = 2;
    std::string log = session_test::debug_log_of([&] { parse_pieces({c.in}); });
    EXPECT_NE(log.find(c.message), std::string::npos) << c.in << "\nlog: " << log;
    tesk_debug_level = 1;
    log = session_test::debug_log_of([&] { parse_pieces({c.in}); });
    EXPECT_EQ(log, "") << "level 1 writes no warning for " << c.in;
  }
}

TEST(TextStream, StateHandedInOutOfRangeIsTakenBackSafely)
{
  // The main window's members can be set from anywhere; a bad length or
  // state never writes outside the buffers.
  tesk_rx_storage st;
  st.state = 99;
  recording_sink sink;
  tesk_rx_parse(st, "ab", 2, sink);
  EXPECT_EQ(sink.result(), "T:b|");
  st.state = TESK_RXS_DATA;
  st.tag_length = 1 << 30;
  tesk_rx_parse(st, "q;", 2, sink);
  st.state = TESK_RXS_START_NAME;
  st.tag_length = -5;
  tesk_rx_parse(st, "n;", 2, sink);
  EXPECT_EQ(st.state, TESK_RXS_DATA);
}

// The runs routed are the pieces a byte-by-byte collector makes: cut at 2560
// bytes, at a telnet command and at a semicolon, and not at a bell, whose
// byte is left out of the run around it.
TEST(TextStream, RoutedRunsKeepTheirBoundaries)
{
  struct pieces_sink : tesk_rx_sink {
    std::vector<std::string> runs;
    void rx_begin() override {}
    void rx_end() override {}
    void route_text(const char *text, int length) override { runs.emplace_back(text, (size_t)length); }
    void bell() override {}
    void echo_off() override {}
    void echo_on() override {}
    void tagged_data(const char *, const char *, int) override {}
  };
  struct runs_case {
    std::string in;
    std::vector<std::string> runs;
  };
  const std::string a2559 = repeat('a', 2559), a2560 = repeat('a', 2560);
  const std::vector<runs_case> cases = {
      {"plain", {"plain"}},
      {"ab\x07" "cd\x07", {"abcd"}},
      {"ab;;cd", {"ab", ";cd"}},
      {"1;x2", {"1", ";x2"}},
      {std::string("ab\xff\xf0" "cd", 6), {"ab", "cd"}},
      {a2559 + "\x07" "bc", {a2559 + "b", "c"}},
      {a2560 + a2560 + "z", {a2560, a2560, "z"}},
      {a2559 + ";;b", {a2559, ";b"}},
  };
  for (const runs_case &c : cases) {
    tesk_rx_storage st;
    pieces_sink sink;
    tesk_rx_parse(st, c.in.data(), (int)c.in.size(), sink);
    EXPECT_EQ(sink.runs, c.runs) << c.in.substr(0, 20);
  }
}
