// GUI-library strings enter the client as transliterated 8-bit ASCII.
#include <gtest/gtest.h>

#include <cstring>

#include "draw_test_app.h"
#include "wx_string_convert.h"

namespace {

// Each case converts into an empty fixed string; accented letters become plain ASCII, "Ä" giving
// the two letters "Ae" and "é" giving "e".
TEST(WxStringConvert, ToFixedString)
{
  struct {
    wxString in;
    const char *out;
  } cases[] = {
      {wxString("plain ascii ~!"), "plain ascii ~!"},
      {wxString::FromUTF8("\xC3\x84rger"), "Aerger"},
      {wxString::FromUTF8("caf\xC3\xA9"), "cafe"},
      {wxString(), ""},
  };
  for (auto &c : cases) {
    tesk_fixed_string s;
    wxstring_to_fixed_string(c.in, &s);
    EXPECT_STREQ(c.out, s.text());
  }
  // The transliteration is appended.
  tesk_fixed_string s("> ");
  wxstring_to_fixed_string(wxString("x"), &s);
  EXPECT_STREQ("> x", s.text());
  // A null target is allowed; the test only needs the call to return.
  wxstring_to_fixed_string(wxString("x"), nullptr);
  // Long text stops at the string's capacity.
  tesk_fixed_string big;
  // 7000 characters are cut to 5999.
  wxstring_to_fixed_string(wxString('a', 7000), &big);
  EXPECT_EQ(5999, (int)strlen(big.text()));
}

TEST(WxStringConvert, ToCharBuffer)
{
  wxString text = wxString::FromUTF8("\xC3\x84rger");
  char buf[16];
  // Filling with 'z' makes a missing terminator show up as extra text in the compares.
  memset(buf, 'z', sizeof buf);
  EXPECT_EQ(6, wxstring_to_char_buffer(text, buf, sizeof buf));
  EXPECT_STREQ("Aerger", buf);
  // The size counts the terminator and the return counts the letters written: size 4 keeps "Aer",
  // size 3 cuts inside "Ae" after the "e", and size 1 leaves only the terminator.
  EXPECT_EQ(3, wxstring_to_char_buffer(text, buf, 4));
  EXPECT_STREQ("Aer", buf);
  EXPECT_EQ(2, wxstring_to_char_buffer(text, buf, 3));
  EXPECT_STREQ("Ae", buf);
  EXPECT_EQ(0, wxstring_to_char_buffer(text, buf, 1));
  EXPECT_STREQ("", buf);
  EXPECT_EQ(0, wxstring_to_char_buffer(text, nullptr, 10));
  EXPECT_EQ(0, wxstring_to_char_buffer(text, buf, 0));
}

}  // namespace
