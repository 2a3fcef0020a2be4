// The configuration XML dialect: exact bytes of the writer, the reader's
// results and warnings, and round trips through real files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tagged_file.h"
#include "test_hooks.h"
#include "xml_reader.h"
#include "xml_writer.h"

namespace {

// Writer and reader over a std::string.
class string_writer : public tesk_xml_writer {
 public:
  // Every write is appended, so out holds the whole document for exact comparison.
  std::string out;
  void write(const char *text) override { out += text; }
};

// read_byte returns each byte as 0..255 and -1 at the end, so a high byte is never mistaken for
// the end; rest shows what the reader has not yet consumed.
class string_reader : public tesk_xml_reader {
 public:
  explicit string_reader(std::string s) : in(std::move(s)) {}
  int read_byte() override { return pos < in.size() ? (unsigned char)in[pos++] : -1; }
  std::string rest() const { return in.substr(pos); }
  std::string in;
  size_t pos = 0;
};

// True only when the log holds exactly these texts, in this order and no others.
bool log_is(std::initializer_list<std::string> texts)
{
  const auto &e = test_log_entries();
  if (e.size() != texts.size())
    return false;
  size_t i = 0;
  for (const auto &t : texts)
    if (e[i++].text != t)
      return false;
  return true;
}

// Formats each entry as [text|bits|category] so failing checks print the whole log.
std::string log_dump()
{
  std::string s;
  for (const auto &e : test_log_entries())
    s += "[" + e.text + "|" + std::to_string(e.bits) + "|" + std::to_string(e.category) + "]\n";
  return s;
}

class Xml : public ::testing::Test {
 protected:
  // Clearing the log before each test means every log check sees only that test's entries.
  void SetUp() override { test_log_clear(); }
};

// A second argument of 1 puts the open tag on its own line with children indented two spaces per
// level, while 0 keeps the value on the same line; end_tag with a null name closes the innermost
// open tag, and '<', '&' and '>' are escaped.
TEST_F(Xml, WriterLayout)
{
  string_writer w;
  w.write_header();
  w.write_tag("single_config", 1);
  w.write_tag("name", 0);
  w.write_string("a<b&c>d");
  w.end_tag(nullptr, 0);
  w.write_tag("popups", 1);
  w.write_tag("x", 0);
  char num[32];
  snprintf(num, sizeof num, "%d", -120);
  w.write_string(num);
  w.end_tag("x", 0);
  w.write_empty_tag("none");
  w.write_empty_tag("flag", "on=\"1\"");
  w.end_tag("popups", 1);
  w.write_tag("t", 0, "k=\"v\"");
  // An empty value still writes both tags, as the expected '<t k="v"></t>' shows.
  w.write_string("");
  w.end_tag(nullptr, 0);
  w.end_tag(nullptr, 1);
  EXPECT_EQ(0, w.depth);
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
      "<single_config>\n"
      "  <name>a&lt;b&amp;c&gt;d</name>\n"
      "  <popups>\n"
      "    <x>-120</x>\n"
      "    <none />\n"
      "    <flag on=\"1\" />\n"
      "  </popups>\n"
      "  <t k=\"v\"></t>\n"
      "</single_config>\n",
      w.out);
  EXPECT_TRUE(test_log_entries().empty()) << log_dump();
  w.write_indent();
  w.write_newline();
  EXPECT_EQ('\n', w.out.back());
}

TEST_F(Xml, WriterKeepsValuesReadable)
{
  string_writer w;
  w.write_tag("v", 0);
  // The literal is split after \x7F because a hex escape would otherwise swallow the following
  // 'caf'. Tab, newline and 0x7F each come out as a space and each byte above 0x7F as a dot, so
  // the value can be read back.
  w.write_string("tab\there\nnew\x7F" "caf\xC3\xA9");
  w.end_tag(nullptr, 0);
  EXPECT_EQ("<v>tab here new caf..</v>\n", w.out);
  string_reader r(w.out);
  char tag[64], value[64];
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  ASSERT_EQ(1, r.read_data(value, sizeof value));
  EXPECT_STREQ("tab here new caf..", value);
  // top gives null once read_data has consumed the closing tag and no tag remains open.
  EXPECT_EQ(nullptr, r.top());
}

TEST_F(Xml, WriterCdata)
{
  // Byte i is i * 8 + 1, so 33 bytes fill one CDATA line and start a second.
  std::string bytes;
  for (int i = 0; i < 33; i++)
    bytes += (char)(i * 8 + 1);
  // line32 is the first 32 bytes as lowercase hex pairs, the content of one full CDATA line.
  std::string line32;
  for (int i = 0; i < 32; i++) {
    char h[3];
    snprintf(h, sizeof h, "%02x", (unsigned char)bytes[i]);
    line32 += h;
  }
  struct {
    int length;
    std::string out;
  } cases[] = {
      {0, "<![CDATA[\n]]>\n"},
      {1, "<![CDATA[\n01\n]]>\n"},
      {32, "<![CDATA[\n" + line32 + "\n]]>\n"},
      {33, "<![CDATA[\n" + line32 + "\n01\n]]>\n"},  // 32 * 8 + 1 wraps to 1
  };
  for (const auto &c : cases) {
    string_writer w;
    w.write_cdata(bytes.data(), c.length);
    EXPECT_EQ(c.out, w.out) << c.length;
  }
  string_writer w;
  // Null data writes an empty CDATA block whatever length is given.
  w.write_cdata(nullptr, 5);
  EXPECT_EQ("<![CDATA[\n]]>\n", w.out);
}

TEST_F(Xml, WriterErrors)
{
  string_writer w;
  // Closing with nothing open writes a placeholder tag, logs an error and leaves depth at 0.
  w.end_tag(nullptr, 1);
  EXPECT_EQ("</_BOGUS_ENDING_TAG_>\n", w.out);
  EXPECT_EQ(0, w.depth);  // an end_tag too many leaves the depth at 0
  EXPECT_TRUE(test_log_has("Error in tesk_xml_writer::end_tag(), tag stack empty.\n", 4, 6));
  w.out.clear();
  w.write_tag("a", 1);
  w.write_tag("b", 0);
  // A wrong name only warns; the innermost tag b is still closed, as the output shows.
  w.end_tag("c", 0);
  EXPECT_TRUE(test_log_has("Warning in tesk_xml_writer::end_tag(), tried to close wrong tag.\n", 64, 6));
  w.end_tag(nullptr, 1);
  EXPECT_EQ("<a>\n  <b></b>\n</a>\n", w.out);
  test_log_clear();
  w.out.clear();
  // A null string or tag writes nothing, logs an error and leaves depth unchanged.
  w.write_string(nullptr);
  w.write_tag(nullptr, 1);
  EXPECT_EQ("", w.out);
  EXPECT_EQ(0, w.depth);
  EXPECT_TRUE(log_is({"Error in tesk_xml_writer::write_string(), NULL data.\n",
                      "Error in tesk_xml_writer::write_tag(), NULL tag.\n"}))
      << log_dump();
}

TEST_F(Xml, DeclarationCheck)
{
  // The declaration may give its attributes in either order, use '<?XML' in upper case, have
  // blanks around '=' and lack '?>', but needs both version and encoding; each failure logs
  // exactly one warning.
  const std::string W = "Warning in tesk_xml_reader::check_xml_header_string(), ";
  struct {
    const char *line;
    int result;
    std::string warning;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 1, ""},
      {"<?xml encoding=\"ISO-8859-1\" version=\"1.0\"?>", 1, ""},
      {"<?XML version = \"1.0\"   encoding=  \"x\"", 1, ""},
      {"<?xml version=\"1.0\"?>", 0, "didn't get encoding."},
      {"<?xml encoding=\"x\" ?>", 0, "didn't get version."},
      {"<xml version=\"1.0\"?>", 0, "missing opening '<?xml' tag."},
      {"", 0, "missing opening '<?xml' tag."},
      {"<?xml", 0, "didn't get either version or encoding."},
      {"<?xml   ", 0, "didn't get either version or encoding."},
      {"<?xml Version=\"1.0\"", 0, "unknown tag found."},
      {"<?xml version=\"1.0\" standalone=\"yes\"", 0, "unknown tag found."},
      {"<?xml version\"1.0\"", 0, "'version' tag found, but no version."},
      {"<?xml version=1.0", 0, "'version' tag found, but no opening version quote."},
      {"<?xml version=\"1.0", 0, "'version' tag found, but no closing version quote."},
      {"<?xml encoding \"x\"", 0, "'encoding' tag found, but no encoding."},
      {"<?xml encoding=x", 0, "'encoding' tag found, but no opening encoding quote."},
      {"<?xml encoding=\"x", 0, "'encoding' tag found, but no closing encoding quote."},
  };
  for (const auto &c : cases) {
    test_log_clear();
    // check_xml_header_string works on the string passed in, so an empty reader input is enough.
    string_reader r("");
    EXPECT_EQ(c.result, r.check_xml_header_string(c.line)) << c.line;
    if (c.warning.empty())
      EXPECT_TRUE(test_log_entries().empty()) << c.line << "\n" << log_dump();
    else
      EXPECT_TRUE(test_log_entries().size() == 1 && test_log_has(W + c.warning, 128, 6)) << c.line << "\n"
                                                                                          << log_dump();
  }
  string_reader r("");
  EXPECT_EQ(0, r.check_xml_header_string(nullptr));
}

// read_tag skips blanks and newlines before a tag and pushes it, and read_data reads the value and
// consumes its closing tag, so the open count rises to 2 and falls back to 1.
TEST_F(Xml, ReadTagsAndValues)
{
  string_reader r(
      "\n<cfg>\n  <name>a&lt;b&amp;c&gt;</name>\n  <n>-17</n>\n  <big>99999999999</big>\n"
      "  <amp>x&y&amp;</amp>\n  <e></e>\n</cfg>\n");
  char tag[64], value[64];
  int n = 0;
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  EXPECT_STREQ("cfg", tag);
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  EXPECT_STREQ("name", tag);
  EXPECT_EQ(2, r.open_tag_count());
  ASSERT_EQ(1, r.read_data(value, sizeof value));
  EXPECT_STREQ("a<b&c>", value);
  EXPECT_EQ(1, r.open_tag_count());
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  ASSERT_EQ(1, r.read_data(&n));
  EXPECT_EQ(-17, n);
  // 99999999999 is clamped to INT_MAX without a warning.
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  ASSERT_EQ(1, r.read_data(&n));
  EXPECT_EQ(2147483647, n);
  EXPECT_TRUE(test_log_entries().empty()) << log_dump();
  // An '&' that starts no known entity is kept as it is with one warning, while the '&amp;' after
  // it still decodes.
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  ASSERT_EQ(1, r.read_data(value, sizeof value));
  EXPECT_STREQ("x&y&", value);
  EXPECT_TRUE(log_is({"Warning in tesk_xml_reader::compact_string(), unknown '&' conversion found?"})) << log_dump();
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  ASSERT_EQ(1, r.read_data(value, sizeof value));
  EXPECT_STREQ("", value);
  // A closing tag makes read_tag pop and return 0; end of input also returns 0.
  EXPECT_EQ(0, r.read_tag(tag, sizeof tag));  // </cfg>
  EXPECT_EQ(0, r.open_tag_count());
  EXPECT_EQ(0, r.read_tag(tag, sizeof tag));  // end of input
}

TEST_F(Xml, ValuesThatCannotBeRead)
{
  char tag[64], value[64];
  // A tab, newline or byte above 0x7F in a value makes read_data fail after consuming the '<' that
  // ends it, leaving '/v>' unread and the tag open.
  for (const char *text : {"<v>a\tb</v>", "<v>a\nb</v>", "<v>caf\xE9</v>"}) {
    string_reader r(text);
    ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
    EXPECT_EQ(0, r.read_data(value, sizeof value)) << text;
    EXPECT_EQ(1, r.open_tag_count());  // the closing tag stays unread
    EXPECT_EQ("/v>", r.rest());
  }
  // A value longer than the destination is cut silently.
  string_reader r("<v>abcdefgh</v>");
  char small[4];
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  // Here that leaves 'abc' in the 4-byte buffer, and the closing tag is still consumed.
  EXPECT_EQ(1, r.read_data(small, sizeof small));
  EXPECT_STREQ("abc", small);
  EXPECT_EQ(0, r.open_tag_count());
  EXPECT_TRUE(test_log_entries().empty()) << log_dump();
}

TEST_F(Xml, NonNumber)
{
  string_reader r("<n>x12</n><m>7</m>");
  char tag[64];
  int n = 5;
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  // A value that is not a number leaves n as it was, logs one warning quoting the value and still
  // consumes the closing tag, so the next tag reads normally.
  EXPECT_EQ(0, r.read_data(&n));
  EXPECT_EQ(5, n);
  EXPECT_TRUE(log_is({"Warning in tesk_xml_reader::read_data(int) - got non-number'x12'."})) << log_dump();
  EXPECT_TRUE(test_log_has("Warning in tesk_xml_reader::read_data(int) - got non-number'x12'.", 64, 6));
  EXPECT_EQ(0, r.open_tag_count());  // the closing tag was consumed
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  EXPECT_STREQ("m", tag);
  EXPECT_EQ(1, r.read_data(&n));
  EXPECT_EQ(7, n);
}

TEST_F(Xml, MismatchedAndStrayClosingTags)
{
  char tag[64], value[64];
  string_reader r("<a><b>v</c></a>");
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  // The closing tag </c> does not match the open b: read_data still succeeds, warns once and pops
  // b.
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  EXPECT_EQ(1, r.read_data(value, sizeof value));
  EXPECT_TRUE(log_is({"Warning in tesk_xml_reader::pop_stack_entry() - popped tag 'c' did not match expected tag 'b'."}))
      << log_dump();
  EXPECT_EQ(1, r.open_tag_count());  // popped anyway
  EXPECT_EQ(0, r.read_tag(tag, sizeof tag));
  EXPECT_EQ(0, r.open_tag_count());

  // A closing tag with no tag open pops nothing and does not fail.
  test_log_clear();
  string_reader s("</x>v</y><z>");
  // The stray </x> logs one entry; the value after it reads normally while </y> adds a second
  // entry.
  EXPECT_EQ(0, s.read_tag(tag, sizeof tag));
  EXPECT_EQ(1u, test_log_entries().size());
  EXPECT_EQ(1, s.read_data(value, sizeof value));
  EXPECT_STREQ("v", value);
  EXPECT_EQ(2u, test_log_entries().size());
  EXPECT_EQ(1, s.read_tag(tag, sizeof tag));
  EXPECT_STREQ("z", tag);

  test_log_clear();
  string_reader t("<a>");
  ASSERT_EQ(1, t.read_tag(tag, sizeof tag));
  // Calling pop_stack_entry with the bare name 'a' logs a bad-closing-tag warning yet still pops
  // and returns 1.
  EXPECT_EQ(1, t.pop_stack_entry("a"));
  EXPECT_TRUE(log_is({"Warning in tesk_xml_reader::pop_stack_entry() - got bad closing tag 'a'?"})) << log_dump();
  EXPECT_EQ(0, t.open_tag_count());
}

// With hidden texts every warning that would quote a tag or a value names
// its line instead; what the reader does is the same.
TEST_F(Xml, HiddenTextsNameTheLineInstead)
{
  char tag[64];
  int n = 5;
  string_reader r("<a>\n<b>x12</c>\n</a>\n</u>\n<v>");
  r.hide_texts(2);  // as if the declaration line was read before
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  EXPECT_EQ(0, r.read_data(&n));
  EXPECT_EQ(5, n);
  EXPECT_EQ(0, r.read_tag(tag, sizeof tag));  // </a>
  EXPECT_EQ(0, r.open_tag_count());
  EXPECT_EQ(0, r.read_tag(tag, sizeof tag));  // </u> with nothing open
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  EXPECT_EQ(1, r.pop_stack_entry("v"));
  EXPECT_EQ(0, r.open_tag_count());
  EXPECT_TRUE(log_is({
      "Warning in tesk_xml_reader::read_data(int) - got non-number on line 3.",
      "Warning in tesk_xml_reader::pop_stack_entry() - closing tag on line 3 did not match the open tag.",
      "Error in tesk_xml_reader::pop_stack_entry() - closing tag on line 5 found with no tag open.",
      "Warning in tesk_xml_reader::pop_stack_entry() - got bad closing tag on line 6?",
  })) << log_dump();
}

TEST_F(Xml, BlockWarnings)
{
  char buf[64];
  {
    string_reader r("abc");
    // With no '>' before the end, read_block copies what it read, 'abc', warns and returns 0.
    EXPECT_EQ(0, r.read_block(buf, sizeof buf, 0));
    EXPECT_STREQ("abc", buf);
    EXPECT_TRUE(test_log_has(
        "Warning in tesk_xml_reader::read_block(), file corruption - got EOF before trailing bracket.", 64, 6));
  }
  test_log_clear();
  {
    string_reader r("<a<b>");
    // A second '<' ends the tag name at 'a' with a warning.
    EXPECT_EQ(1, r.read_tag(buf, sizeof buf));
    EXPECT_STREQ("a", buf);
    EXPECT_TRUE(log_is({"Warning in tesk_xml_reader::read_block(), got second open bracket?"})) << log_dump();
  }
  test_log_clear();
  {
    string_reader r("v>");
    EXPECT_EQ(1, r.read_block(buf, sizeof buf, 0));
    EXPECT_TRUE(log_is({"Warning in tesk_xml_reader::read_block(), got second closing bracket?"})) << log_dump();
  }
  test_log_clear();
  {
    // skip_chunk walks to the next '<' and consumes it, leaving 'z'; the '>' it passes logs a
    // warning but does not stop it, and the end of input gives 0 with no further entry.
    string_reader r("x>y<z");
    EXPECT_EQ(1, r.skip_chunk());
    EXPECT_EQ("z", r.rest());
    EXPECT_EQ(0, r.skip_chunk());
    EXPECT_TRUE(log_is({"Warning in tesk_xml_reader::skip_chunk(), got closing bracket?"})) << log_dump();
  }
  test_log_clear();
  string_reader r("<a>");
  // Each call below fails its argument check before touching the input, so '<a>' stays unread; a
  // size of 0 or -1 counts as too small, and skip_data needs an open tag. Every entry is logged
  // with bits 4, in call order.
  int n;
  EXPECT_EQ(0, r.read_block(nullptr, 5, 0));
  EXPECT_EQ(0, r.read_block(buf, 0, 0));
  EXPECT_EQ(0, r.read_tag(nullptr, 5));
  EXPECT_EQ(0, r.read_tag(buf, -1));
  EXPECT_EQ(0, r.read_data(nullptr, 5));
  EXPECT_EQ(0, r.read_data(buf, 0));
  EXPECT_EQ(0, r.read_data(nullptr));
  EXPECT_EQ(0, r.read_cdata(nullptr, 5));
  EXPECT_EQ(0, r.read_cdata(buf, 0));
  EXPECT_EQ(0, r.skip_data());
  EXPECT_TRUE(log_is({
      "Error in tesk_xml_reader::read_block(), NULL dest?",
      "Error in tesk_xml_reader::read_block(), dest is too small?",
      "Error in tesk_xml_reader::read_tag(), NULL dest?",
      "Error in tesk_xml_reader::read_tag(), dest is too small?",
      "Error in tesk_xml_reader::read_data(char[]), NULL dest?",
      "Error in tesk_xml_reader::read_data(char[]), dest is too small?",
      "Error in tesk_xml_reader::read_data(int), NULL dest?",
      "Error in tesk_xml_reader::read_cdata(), NULL dest?",
      "Error in tesk_xml_reader::read_cdata(), dest is too small?",
      "Error in tesk_xml_reader::skip_data() - you must read at least the opening tag before skipping data.",
  })) << log_dump();
  for (const auto &e : test_log_entries())
    EXPECT_EQ(4, e.bits);
  (void)n;
}

TEST_F(Xml, SkipData)
{
  // skip_data after <old> consumes everything up to the matching </old>, nested tags, a comment
  // and newlines included, so only cfg stays open and <next> reads next.
  string_reader r(
      "<cfg><old><a>1</a><!-- note --><b><c>x</c></b>\n</old>\n<next>5</next></cfg>");
  char tag[64];
  int n = 0;
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  EXPECT_STREQ("old", tag);
  EXPECT_EQ(1, r.skip_data());
  EXPECT_EQ(1, r.open_tag_count());
  ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
  EXPECT_STREQ("next", tag);
  EXPECT_EQ(1, r.read_data(&n));
  EXPECT_EQ(5, n);
  EXPECT_TRUE(test_log_entries().empty()) << log_dump();

  string_reader cut("<a><b>");
  ASSERT_EQ(1, cut.read_tag(tag, sizeof tag));
  // Input that ends inside the skipped element fails with 'unable to read chunk'.
  EXPECT_EQ(0, cut.skip_data());
  EXPECT_TRUE(test_log_has("Warning in tesk_xml_reader::skip_data() - unable to read chunk?", 64, 6));
  string_reader bad("<a><b\tc>");
  ASSERT_EQ(1, bad.read_tag(tag, sizeof tag));
  // A tab inside a tag name fails with 'unable to read block'.
  EXPECT_EQ(0, bad.skip_data());
  EXPECT_TRUE(test_log_has("Warning in tesk_xml_reader::skip_data() - unable to read block?", 64, 6));
}

TEST_F(Xml, CdataRoundTrip)
{
  // Lengths 31 to 33 sit around the 32-byte line break of the CDATA writer, 0 gives an empty block
  // and 100 spans four lines.
  for (int length : {0, 1, 31, 32, 33, 100}) {
    std::string bytes;
    for (int i = 0; i < length; i++)
      bytes += (char)(i * 37 + 3);
    string_writer w;
    w.write_tag("blob", 1);
    w.write_cdata(bytes.data(), length);
    w.end_tag(nullptr, 1);
    w.write_tag("after", 0);
    w.write_string("ok");
    w.end_tag(nullptr, 0);

    test_log_clear();
    string_reader r(w.out);
    char tag[64], buf[200], value[16];
    ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
    // read_cdata returns the byte count and consumes </blob>, so the open count is 0 and <after>
    // reads cleanly.
    EXPECT_EQ(length, r.read_cdata(buf, sizeof buf)) << length;
    EXPECT_EQ(bytes, std::string(buf, (size_t)length));
    EXPECT_EQ(0, r.open_tag_count());
    ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
    EXPECT_EQ(1, r.read_data(value, sizeof value));
    EXPECT_STREQ("ok", value);
    EXPECT_TRUE(test_log_entries().empty()) << length << log_dump();
  }
}

TEST_F(Xml, CdataEdges)
{
  char tag[64], buf[16];
  {  // upper-case digits, stray bytes and a lone last digit
    // So 'AB' and 'cd' give 0xAB and 0xCD, the blank and newline between them are skipped and the
    // lone 'E' is dropped, for 2 bytes.
    string_reader r("<k><![CDATA[\nAB cd\nE]]>\n</k>");
    ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
    EXPECT_EQ(2, r.read_cdata(buf, sizeof buf));
    EXPECT_EQ('\xAB', buf[0]);
    EXPECT_EQ('\xCD', buf[1]);
    EXPECT_EQ(0, r.open_tag_count());
  }
  {  // the destination fills first: the rest is skipped
    string_reader r("<k><![CDATA[\n0102030405060708090a0b\n]]>\n</k><z>");
    ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
    // Nine bytes end at the pair '09'; walking past the rest meets a '>' that logs the skip_chunk
    // warning, and </k> is consumed so <z> reads next.
    EXPECT_EQ(9, r.read_cdata(buf, 9));
    EXPECT_EQ(9, buf[8]);
    EXPECT_TRUE(test_log_has("Warning in tesk_xml_reader::skip_chunk(), got closing bracket?", 64, 6));
    EXPECT_EQ(0, r.open_tag_count());
    EXPECT_EQ(1, r.read_tag(tag, sizeof tag));
    EXPECT_STREQ("z", tag);
  }
  test_log_clear();
  {
    // A damaged '<![DATA[' header gives 0 and one warning.
    string_reader r("<k><![DATA[\n01]]></k>");
    ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
    EXPECT_EQ(0, r.read_cdata(buf, sizeof buf));
    EXPECT_TRUE(log_is({"Warning in tesk_xml_reader::read_cdata(), did not get ![CDATA[ header."})) << log_dump();
  }
  {  // a destination below 9 bytes cannot hold the header
    string_reader r("<k><![CDATA[\n01]]></k>");
    ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
    EXPECT_EQ(0, r.read_cdata(buf, 4));
  }
  {
    // Without the closing ']]>' the read gives 0.
    string_reader r("<k><![CDATA[\n0102");
    ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
    EXPECT_EQ(0, r.read_cdata(buf, sizeof buf));
  }
}

class XmlFiles : public Xml {
 protected:
  std::string dir, path;
  // Each test gets its own directory from mkdtemp under TMPDIR, or /tmp when it is unset or empty;
  // mkdtemp fills in the XXXXXX in place, which is why it gets the string's buffer.
  void SetUp() override
  {
    Xml::SetUp();
    const char *tmp = getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/xml_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(&templ[0]));
    dir = templ;
    path = dir + "/vandrel.cfg";
  }
  // rmdir only removes an empty directory, so the one file is unlinked first.
  void TearDown() override
  {
    unlink(path.c_str());
    rmdir(dir.c_str());
  }
};

TEST_F(XmlFiles, FileRoundTripIsByteExact)
{
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  {
    tesk_xml_file_writer w(f);
    w.write_header();
    w.write_tag("system_config_list", 1);
    w.write_tag("uuid", 0);
    w.write_string("0f3c-11aa");
    w.end_tag(nullptr, 0);
    w.write_tag("single_config", 1);
    w.write_tag("name", 0);
    w.write_string("Tom & <Jerry>");
    w.end_tag(nullptr, 0);
    w.write_tag("width", 0);
    w.write_string("984");
    w.end_tag(nullptr, 0);
    w.end_tag("single_config", 1);
    w.end_tag("system_config_list", 1);
  }
  fclose(f);
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
      "<system_config_list>\n"
      "  <uuid>0f3c-11aa</uuid>\n"
      "  <single_config>\n"
      "    <name>Tom &amp; &lt;Jerry&gt;</name>\n"
      "    <width>984</width>\n"
      "  </single_config>\n"
      "</system_config_list>\n";
  // The file is read back byte by byte to check the exact output, then rewound for the reader.
  f = fopen(path.c_str(), "rb");
  std::string content;
  int c;
  while ((c = fgetc(f)) != EOF)
    content += (char)c;
  EXPECT_EQ(expected, content);
  rewind(f);

  char line[1024], tag[1000], value[100];
  int width = 0;
  // fget_line takes the declaration line first, since the reader starts after it and
  // check_xml_header_string validates it as a string.
  ASSERT_GT(fget_line(f, line, sizeof line), 0);
  {
    tesk_xml_file_reader r(f);
    EXPECT_EQ(1, r.check_xml_header_string(line));
    ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
    EXPECT_STREQ("system_config_list", tag);
    ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
    ASSERT_EQ(1, r.read_data(value, sizeof value));
    EXPECT_STREQ("0f3c-11aa", value);
    ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
    EXPECT_STREQ("single_config", tag);
    ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
    ASSERT_EQ(1, r.read_data(value, sizeof value));
    EXPECT_STREQ("Tom & <Jerry>", value);
    ASSERT_EQ(1, r.read_tag(tag, sizeof tag));
    ASSERT_EQ(1, r.read_data(&width));
    EXPECT_EQ(984, width);
    // The closing tags of single_config and system_config_list each return 0 in turn, and the
    // third call meets the end of the file.
    EXPECT_EQ(0, r.read_tag(tag, sizeof tag));
    EXPECT_EQ(0, r.read_tag(tag, sizeof tag));
    EXPECT_EQ(0, r.open_tag_count());
    EXPECT_EQ(0, r.read_tag(tag, sizeof tag));
  }
  fclose(f);
  EXPECT_TRUE(test_log_entries().empty()) << log_dump();
}

TEST_F(XmlFiles, NullFileHandles)
{
  {
    // A null file makes the reader log an error and read_tag return 0.
    tesk_xml_file_reader r(nullptr);
    char tag[16];
    EXPECT_EQ(0, r.read_tag(tag, sizeof tag));
  }
  {
    tesk_xml_file_writer w(nullptr);
    w.write_header();
    w.write_tag("a", 1);  // dropped, but the stack stays in step
    EXPECT_EQ(1, w.depth);
  }
  // Both constructors log their null-handle error with bits 1 and category 6.
  EXPECT_TRUE(test_log_has("Error in tesk_xml_file_reader::tesk_xml_file_reader(), NULL file handle.", 1, 6));
  EXPECT_TRUE(test_log_has("Error in tesk_xml_file_writer::tesk_xml_file_writer(), NULL file handle.\n", 1, 6));
}

}  // namespace
