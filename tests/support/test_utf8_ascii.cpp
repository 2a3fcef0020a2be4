// UTF-8 to ASCII transliteration: table contents, control codes, malformed
// input and the bounded buffer variant.
#include <gtest/gtest.h>

#include <string>

#include "utf8_ascii.h"

namespace {

// Runs utf8_to_ascii and copies out exactly the reported length.
std::string translit(const std::string &utf8)
{
  tesk_fixed_string out;
  utf8_to_ascii(utf8.c_str(), &out);
  return std::string(out.text(), (size_t)out.length());
}

// Encodes one code point as 1 to 4 UTF-8 bytes chosen by range. For example, 0xC4 becomes
// 0xC0|(0xC4>>6) = 0xC3 and 0x80|(0xC4&0x3F) = 0x84.
std::string cp_to_utf8(unsigned cp)
{
  std::string s;
  if (cp < 0x80) {
    s += (char)cp;
  } else if (cp < 0x800) {
    s += (char)(0xC0 | (cp >> 6));
    s += (char)(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += (char)(0xE0 | (cp >> 12));
    s += (char)(0x80 | ((cp >> 6) & 0x3F));
    s += (char)(0x80 | (cp & 0x3F));
  } else {
    s += (char)(0xF0 | (cp >> 18));
    s += (char)(0x80 | ((cp >> 12) & 0x3F));
    s += (char)(0x80 | ((cp >> 6) & 0x3F));
    s += (char)(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(Utf8AsciiTable, HasAllEntriesSortedAndShort)
{
  // 643 entries run in strictly increasing code order from 0x80 to 0x2122, so no code appears
  // twice. Each text is 1 to 5 printable ASCII characters.
  ASSERT_EQ(643, tesk_utf8_ascii_table_size);
  EXPECT_EQ(0x80u, tesk_utf8_ascii_table[0].code);
  EXPECT_EQ(0x2122u, tesk_utf8_ascii_table[tesk_utf8_ascii_table_size - 1].code);
  for (int i = 0; i < tesk_utf8_ascii_table_size; i++) {
    const char *t = tesk_utf8_ascii_table[i].text;
    size_t n = strlen(t);
    EXPECT_GE(n, 1u);
    EXPECT_LE(n, 5u);
    for (size_t k = 0; k < n; k++)
      EXPECT_TRUE(t[k] >= 32 && t[k] <= 126) << std::hex << tesk_utf8_ascii_table[i].code;
    if (i > 0) {
      EXPECT_LT(tesk_utf8_ascii_table[i - 1].code, tesk_utf8_ascii_table[i].code);
    }
  }
}

TEST(Utf8AsciiTable, LookupSpread)
{
  // Gaps inside the range (0x1AA, 0x240 through 0x2AF, 0x2E5 and others) return null, as do 0x7F,
  // codes above 0x2122 and negative input.
  struct {
    int cp;
    const char *text;  // null: no entry
  } cases[] = {
      {0x7F, nullptr},   {0x80, "EU"},     {0x81, " "},     {0x85, "..."},   {0x89, "%."},
      {0x8C, "OE"},      {0x99, "TM"},     {0x9F, "Y"},     {0xA0, " "},     {0xA5, "YEN"},
      {0xA6, "|"},       {0xA9, "(C)"},    {0xAB, "<<"},    {0xAD, " "},     {0xAE, "(R)"},
      {0xB1, "+-"},      {0xB2, "^2"},     {0xBC, "1/4"},   {0xBD, "1/2"},   {0xBE, "3/4"},
      {0xC4, "Ae"},      {0xC6, "AE"},     {0xD6, "Oe"},    {0xD7, "x"},     {0xDC, "Ue"},
      {0xDF, "ss"},      {0xE4, "ae"},     {0xE9, "e"},     {0xF6, "oe"},    {0xF7, "/"},
      {0xFC, "ue"},      {0xFF, "y"},      {0x132, "IJ"},   {0x133, "ij"},   {0x152, "OE"},
      {0x153, "oe"},     {0x17F, "f"},     {0x1AA, nullptr}, {0x1C0, "|"},   {0x1C1, "||"},
      {0x1C2, nullptr},  {0x1C4, "DZ"},    {0x1F6, "Hu"},   {0x1FE, "O/"},   {0x233, "y"},
      {0x23F, "s"},      {0x240, nullptr}, {0x2AF, nullptr}, {0x2B0, "h"},   {0x2B5, nullptr},
      {0x2B9, "'"},      {0x2BA, "\""},    {0x2DC, "~"},    {0x2E5, nullptr}, {0x2F8, ":"},
      {0x2F9, nullptr},  {0x300, "'"},     {0x308, ".."},   {0x34F, " "},    {0x35A, "(inf)"},
      {0x35F, "_"},      {0x360, nullptr}, {0x374, "'"},    {0x375, ","},    {0x37E, ";"},
      {0x384, "'"},      {0x4D4, "AE"},    {0x4E6, "O"},    {0x4E7, "o"},    {0x4E8, nullptr},
      {0x2010, "-"},     {0x2016, "||"},   {0x2018, "'"},   {0x201C, "\""},  {0x2026, "..."},
      {0x2030, "%."},    {0x203C, "!!"},   {0x2047, "??"},  {0x2048, "?!"},  {0x205A, ":"},
      {0x205B, nullptr}, {0x20A4, "L"},    {0x20AC, "EU"},  {0x2122, "TM"},  {0x2123, nullptr},
      {0x4E2D, nullptr}, {-5, nullptr},
  };
  for (const auto &c : cases) {
    const char *got = unicode_to_ascii_lookup(c.cp);
    if (!c.text) {
      EXPECT_EQ(nullptr, got) << std::hex << c.cp;
    } else {
      EXPECT_STREQ(c.text, got ? got : "(none)") << std::hex << c.cp;
    }
  }
}

TEST(Utf8Ascii, ControlMap)
{
  // Tab, LF and CR pass through, 17 to 21 become punctuation, and every other control code, like
  // 127, maps to 0, which means dropped.
  for (unsigned cp = 0; cp < 32; cp++) {
    char want = 0;
    if (cp == 9 || cp == 10 || cp == 13)
      want = (char)cp;
    else if (cp == 17)
      want = '-';
    else if (cp == 18 || cp == 19)
      want = '"';
    else if (cp == 20 || cp == 21)
      want = '\'';
    EXPECT_EQ(want, ascii_control_map(cp)) << cp;
  }
  EXPECT_EQ(0, ascii_control_map(127));
}

TEST(Utf8Ascii, Conversions)
{
  // Malformed input is traced bit by bit. "\xC3" then 'a' gives 0xC3 & 0x1F = 3, a control code
  // that is dropped. A lone "\xA9" keeps its low six bits, 0x29, which is ')'. A code point with
  // no table entry becomes ".", and a decoded 0 ends the conversion.
  struct {
    std::string in, out;
  } cases[] = {
      {"M\xC3\xBCller", "Mueller"},
      {"caf\xC3\xA9", "cafe"},
      {"\xE2\x82\xAC", "EU"},
      {"5\xE2\x84\xA2", "5TM"},
      {"\xE4\xB8\xAD", "."},                      // U+4E2D, no entry
      {"a\tb\nc\rd", "a\tb\nc\rd"},
      {"a\x0C" "b", "ab"},                        // form feed dropped
      {"\x7F", ""},                               // DEL dropped
      {"\x11\x12\x13\x14\x15", "-\"\"''"},
      {"\xC3" "a", "a"},                          // truncated: code point 3, dropped
      {"x\x80y", "x"},                            // lone 0x80: code point 0 ends it
      {"\xA9", ")"},                              // lone continuation: low six bits
      {"\xFF", "."},
      {"\xF8\xFA", ".."},
      {"\xE2\x82", ","},                         // cut short by the NUL: U+0082
      {"\xF0\x9F\x98\x80!", ".!"},                // emoji: no entry
      {"\xC0\xB1", "1"},                          // overlong '1' accepted as it comes
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.out, translit(c.in)) << c.in;
}

TEST(Utf8Ascii, DecodeStopsAtNonContinuation)
{
  unsigned cp = 12345;
  const char *s = "\xE2\x82" "A";
  // 'A' is not a continuation byte, so decoding stops before it: (0xE2 & 0x0F) << 6 | (0x82 &
  // 0x3F) = (2<<6)|2. The returned pointer is just past the bytes used.
  const char *p = utf8_decode_char(s, &cp);
  EXPECT_EQ(s + 2, p);
  EXPECT_EQ((2u << 6) | 2u, cp);
  p = utf8_decode_char(p, &cp);
  EXPECT_EQ('A', (int)cp);
  cp = 99;
  // At the end of the string the call returns null and leaves cp as it was.
  EXPECT_EQ(nullptr, utf8_decode_char(p, &cp));
  EXPECT_EQ(99u, cp);
  EXPECT_EQ(nullptr, utf8_decode_char("", &cp));
}

TEST(Utf8Ascii, EveryTableEntryThroughUtf8)
{
  // Each entry must come back unchanged through its own UTF-8 encoding.
  for (int i = 0; i < tesk_utf8_ascii_table_size; i++)
    EXPECT_EQ(tesk_utf8_ascii_table[i].text, translit(cp_to_utf8(tesk_utf8_ascii_table[i].code)));
}

TEST(Utf8Ascii, FixedStringTruncationMark)
{
  tesk_fixed_string out;
  std::string big(5998, 'a');
  out.append(big.c_str());
  utf8_to_ascii("\xC3\x84", &out);  // "Ae" does not fit in one remaining place
  // With 5998 characters in place, only the 'A' of "Ae" fits at index 5998, and the last place
  // takes the truncation mark, for a length of 6000. Plain bytes instead stop at 5999 with no
  // mark.
  EXPECT_EQ(6000, out.length());
  EXPECT_EQ('A', out.text()[5998]);
  tesk_fixed_string out2;
  out2.append(big.c_str());
  utf8_to_ascii("xy", &out2);  // byte appends stop silently
  EXPECT_EQ(5999, out2.length());
  utf8_to_ascii(nullptr, &out2);
  EXPECT_EQ(5999, out2.length());
}

TEST(Utf8AsciiBuffer, SizeCutOffs)
{
  char buf[16];
  memset(buf, 'Z', sizeof buf);
  // The size counts the NUL. Size 4 holds "Aer", and the two-character "Ae" is cut to "A" when
  // only one place is left. The return value is the number of characters written.
  EXPECT_EQ(3, utf8_to_ascii_buffer("\xC3\x84rger", buf, 4));
  EXPECT_STREQ("Aer", buf);
  EXPECT_EQ(2, utf8_to_ascii_buffer("\xC3\x84rger", buf, 3));
  EXPECT_STREQ("Ae", buf);
  EXPECT_EQ(1, utf8_to_ascii_buffer("\xC3\x84rger", buf, 2));
  EXPECT_STREQ("A", buf);
  memset(buf, 'Z', sizeof buf);
  // Size 1 writes only the NUL. Size 0 or below writes nothing, and a null buffer returns 0.
  EXPECT_EQ(0, utf8_to_ascii_buffer("abc", buf, 1));
  EXPECT_EQ(0, buf[0]);
  memset(buf, 'Z', sizeof buf);
  EXPECT_EQ(0, utf8_to_ascii_buffer("abc", buf, 0));
  EXPECT_EQ('Z', buf[0]);
  EXPECT_EQ(0, utf8_to_ascii_buffer("abc", buf, -3));
  EXPECT_EQ('Z', buf[0]);
  EXPECT_EQ(0, utf8_to_ascii_buffer("abc", nullptr, 5));
  EXPECT_EQ(6, utf8_to_ascii_buffer("\xC3\x84rger", buf, 16));
  EXPECT_STREQ("Aerger", buf);
}

}  // namespace
