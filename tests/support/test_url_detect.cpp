// Web addresses found around a clicked position in a line of text.
#include <gtest/gtest.h>

#include <string>

#include "url_detect.h"

namespace {

TEST(UrlDetect, UrlCharacters)
{
  std::string yes, no;
  // Starting at 1 leaves NUL out. The accepted set is every byte from 0x23 to 0x7E except ' * ` <
  // >, so space, '!', '"', DEL and every byte from 0x80 up are rejected.
  for (int c = 1; c < 256; c++)
    (tesk_is_url_char((unsigned char)c) ? yes : no) += (char)c;
  std::string want;
  for (int c = 0x23; c <= 0x7E; c++)
    if (c != '\'' && c != '*' && c != '`' && c != '<' && c != '>')
      want += (char)c;
  EXPECT_EQ(want, yes);
  EXPECT_FALSE(tesk_is_url_char(' '));
  EXPECT_FALSE(tesk_is_url_char('!'));
  EXPECT_FALSE(tesk_is_url_char('"'));
  EXPECT_FALSE(tesk_is_url_char(0x7F));
  EXPECT_FALSE(tesk_is_url_char(0xC3));
}

TEST(UrlDetect, Schemes)
{
  EXPECT_TRUE(tesk_has_url_scheme("http://a"));
  EXPECT_TRUE(tesk_has_url_scheme("https://a"));
  // Only lower-case http, https and ftp followed by "://" count, even with nothing after.
  EXPECT_TRUE(tesk_has_url_scheme("ftp://"));
  EXPECT_FALSE(tesk_has_url_scheme("HTTP://a"));
  EXPECT_FALSE(tesk_has_url_scheme("http:/a"));
  EXPECT_FALSE(tesk_has_url_scheme("mailto:x@y.z"));
  EXPECT_FALSE(tesk_has_url_scheme(""));
  EXPECT_FALSE(tesk_has_url_scheme(nullptr));
}

struct url_case {
  const char *text;
  const char *click;  // the clicked character is the first one of this fragment...
  int offset;         // ...plus this offset
  const char *url;    // null: rejected
};

// The click is the first match of the fragment plus the offset. start and end are seeded with -7
// so a rejected case proves start was left untouched. For a hit, start must be where the URL first
// occurs in the text and end the index of its last character, inclusive.
void check(const url_case &c)
{
  std::string text(c.text);
  size_t at = text.find(c.click);
  ASSERT_NE(std::string::npos, at) << c.text;
  int pos = (int)at + c.offset;
  tesk_fixed_string dest;
  int start = -7, end = -7;
  int got = tesk_find_url_at_position(&dest, c.text, pos, &start, &end);
  if (!c.url) {
    EXPECT_EQ(0, got) << "'" << c.text << "' at " << pos << " gave '" << dest.text() << "'";
    EXPECT_EQ(-7, start);
    return;
  }
  ASSERT_EQ(1, got) << "'" << c.text << "' at " << pos;
  EXPECT_STREQ(c.url, dest.text()) << c.text;
  EXPECT_EQ(text.find(c.url), (size_t)start) << c.text;
  EXPECT_EQ(start + (int)strlen(c.url) - 1, end) << c.text;
}

TEST(UrlDetect, Table)
{
  const url_case cases[] = {
      // schemes, and where the click may land
      {"see http://example.com/page now", "http", 0, "http://example.com/page"},
      {"see http://example.com/page now", "page", 3, "http://example.com/page"},
      {"see http://example.com/page now", "://", 1, "http://example.com/page"},
      {"https://a.org", "https", 0, "https://a.org"},
      {"ftp://files.example.net/x.tgz", "x.tgz", 0, "ftp://files.example.net/x.tgz"},
      {"see http://example.com/page now", " http", 0, nullptr},   // the space before
      {"see http://example.com/page now", "now", 0, nullptr},     // a plain word
      {"xyzhttp://example.com/", "xyz", 0, nullptr},              // glued text is not part
      {"xyzhttp://example.com/", "http", 2, "http://example.com/"},
      {"http://localhost/index", "local", 0, nullptr},            // no dot
      {"HTTP://EXAMPLE.COM", "EXAMPLE", 0, nullptr},              // upper case is no scheme
      // brackets and punctuation
      {"(http://example.com/path)", "path", 0, "http://example.com/path"},
      {"(http://example.com/path)", "(", 0, nullptr},
      {"(http://example.com/path)", ")", 0, nullptr},
      {"http://en.example.org/wiki/Foo_(bar))", "wiki", 0, "http://en.example.org/wiki/Foo_(bar)"},
      {"[http://example.com/a[1]]", "a[", 0, "http://example.com/a[1]"},
      {"{www.example.com}", "example", 0, "www.example.com"},
      {"go to www.example.com.", "www", 0, "www.example.com"},
      {"go to www.example.com,", "example", 0, "www.example.com"},
      {"is it www.example.com?", "com", 2, "www.example.com"},
      {"go to www.example.com.", "com.", 3, nullptr},             // the trimmed stop
      {"...www.example.com...", "www", 0, "www.example.com"},
      {"http://example.com/?q=1", "q=", 0, "http://example.com/?q=1"},  // inner '?' stays
      {"www.example.com)", "www", 0, "www.example.com"},
      // e-mail addresses
      {"mail bob@example.com now", "bob", 0, nullptr},
      {"mail bob@example.com now", "example", 0, nullptr},
      {"@example.com", "example", 0, nullptr},
      {"http://bob@example.com/", "bob", 0, "http://bob@example.com/"},
      {"www.example.com@", "example", 0, "www.example.com@"},     // '@' as the last character passes
      {"example.com@", "example", 0, nullptr},                    // ...but is no host ending
      // bare host names
      {"host.example.com:8080/path/x", "path", 0, "host.example.com:8080/path/x"},
      {"host.example.com:8080", "host", 0, "host.example.com:8080"},
      {"example.de", "example", 0, "example.de"},
      {"example.info/", "info", 0, "example.info/"},
      {"example.abcde", "example", 0, nullptr},                   // five letters
      {"example.COM", "example", 0, nullptr},                     // upper case
      {"example.c", "example", 0, nullptr},
      {"host.example.com:0/", "host", 0, nullptr},                // port starts with 0
      {"host.example.com:/", "host", 0, nullptr},
      {"host.example.com:80x", "host", 0, nullptr},
      {"a..example.com", "a.", 0, nullptr},                       // two dots in a row
      {"e.g.", "e", 0, nullptr},
      {"v1.2.3", "v1", 0, nullptr},
      {"www.foo", "foo", 0, "www.foo"},                           // "www." needs nothing more
      {"www..x", "www", 0, "www..x"},
      {"co.uk/page", "co", 0, "co.uk/page"},
      // single characters and ends of the text
      {"a.b x", "a", 0, nullptr},
      {"x www.example.com", "com", 2, "www.example.com"},
      {"www.example.com x", "w", 0, "www.example.com"},
  };
  for (const auto &c : cases)
    check(c);
}

TEST(UrlDetect, PositionsOutsideTheText)
{
  tesk_fixed_string dest;
  const char *t = "www.example.com";
  // A position of -1, at the length (15) or beyond, or a null text returns 0 and leaves dest
  // empty.
  EXPECT_EQ(0, tesk_find_url_at_position(&dest, t, -1, nullptr, nullptr));
  EXPECT_EQ(0, tesk_find_url_at_position(&dest, t, 15, nullptr, nullptr));
  EXPECT_EQ(0, tesk_find_url_at_position(&dest, t, 1000, nullptr, nullptr));
  EXPECT_EQ(0, tesk_find_url_at_position(&dest, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(0, dest.length());
  EXPECT_EQ(1, tesk_find_url_at_position(&dest, t, 14, nullptr, nullptr));  // null outputs are skipped
  EXPECT_STREQ(t, dest.text());
  int s = -1;
  tesk_fixed_string other;
  // Only start is requested here. The null end pointer is skipped.
  EXPECT_EQ(1, tesk_find_url_at_position(&other, t, 0, &s, nullptr));
  EXPECT_EQ(0, s);
}

TEST(UrlDetect, LongAddressIsCutToTheDestination)
{
  std::string url = "http://example.com/" + std::string(7000, 'a');
  tesk_fixed_string dest;
  int s = 0, e = 0;
  // The address is 7019 characters, but dest holds at most 5999. The text is cut while start and
  // end still span the whole address in the line.
  EXPECT_EQ(1, tesk_find_url_at_position(&dest, url.c_str(), 6500, &s, &e));
  EXPECT_EQ(5999, dest.length());
  EXPECT_EQ(0, s);
  EXPECT_EQ((int)url.size() - 1, e);

  tesk_fixed_string full;
  full.append(std::string(5999, 'x').c_str());
  // A destination already at 5999 characters has no room for any address, so the call returns 0
  // and leaves it unchanged.
  EXPECT_EQ(0, tesk_find_url_at_position(&full, "www.example.com", 3, &s, &e));  // nothing fits
  EXPECT_EQ(5999, full.length());
}

}  // namespace
