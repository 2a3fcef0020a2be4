// Cookies of the HTTP processor: the "Cookie:" parser, the "Set-Cookie:"
// writer, list updates and the refusal of over-long or line-splitting parts.
#include "http_cookie.h"
#include "http_processor.h"
#include "test_hooks.h"

#include <gtest/gtest.h>
#include <string>

// Each case parses one header into a fresh list with the given prefix, checks the count stored,
// and then looks up one key; a null value means the key must be absent.
TEST(HttpCookie, ParseTable)
{
  struct {
    const char *prefix;
    const char *header;
    int stored;
    const char *key;
    const char *value;
  } cases[] = {
      {"", "a=1; b=2", 2, "b", "2"},
      {"", "a=1; b=2", 2, "a", "1"},
      {"", ";; ;a=1;;", 1, "a", "1"},
      {"", "flag", 1, "flag", ""},
      {"", "k=v=w", 1, "k", "v=w"},
      {"", "k=two words", 2, "words", ""}, // a space ends the item
      {"vn_", "vn_sid=abc; other=1", 1, "sid", "abc"},
      {"vn_", "VN_sid=abc", 1, "sid", "abc"},
      {"vn_", "other=1", 0, "other", nullptr},
      {"", "", 0, "x", nullptr},
  };
  for (const auto &c : cases) {
    tesk_http_cookie *list = nullptr;
    EXPECT_EQ(c.stored, tesk_http_parse_cookie_header(&list, c.prefix, c.header)) << c.header;
    tesk_http_cookie *found = tesk_http_cookie_find(list, c.key);
    if (c.value) {
      ASSERT_NE(nullptr, found) << c.header;
      EXPECT_STREQ(c.value, found->value);
    } else {
      EXPECT_EQ(nullptr, found) << c.header;
    }
    // Freeing also sets the list head back to null.
    tesk_http_cookie_free_list(&list);
    EXPECT_EQ(nullptr, list);
  }
  tesk_http_cookie *list = nullptr;
  // A null header stores nothing and returns 0.
  EXPECT_EQ(0, tesk_http_parse_cookie_header(&list, "", nullptr));
}

TEST(HttpCookie, SetCookieLines)
{
  tesk_http_cookie *list = nullptr;
  // The newest cookie is written first, so token comes before sid. Each line carries the prefix, a
  // Domain even when it is empty, Path=/, Max-Age and HttpOnly, plus Secure when the last argument
  // is 1.
  tesk_http_cookie_store(&list, "sid", "abc", "example.org", 3600, 0);
  tesk_http_cookie_store(&list, "token", "t", "", 0, 1);
  tesk_fixed_string head;
  tesk_http_write_set_cookie_lines(list, "vn_", &head);
  EXPECT_STREQ("Set-Cookie: vn_token=t; Domain=; Path=/; Max-Age=0; HttpOnly; Secure\r\n"
               "Set-Cookie: vn_sid=abc; Domain=example.org; Path=/; Max-Age=3600; HttpOnly\r\n",
               head.text());
  tesk_http_cookie_free_list(&list);
}

TEST(HttpCookie, SameKeyInAnotherCaseUpdates)
{
  tesk_http_cookie *list = nullptr;
  tesk_http_cookie_store(&list, "Sid", "1", "", 0, 0);
  // Keys are compared without regard to case: the stored key keeps its first spelling, while the
  // value, max_age and the other fields are replaced.
  tesk_http_cookie_store(&list, "SID", "2", "d", 5, 1);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(nullptr, list->next);
  EXPECT_STREQ("Sid", list->key);
  EXPECT_STREQ("2", list->value);
  EXPECT_EQ(5, list->max_age);
  EXPECT_EQ(1, tesk_http_cookie_remove(&list, "sid"));
  EXPECT_EQ(nullptr, list);
  // Removing a key that is no longer present returns 0.
  EXPECT_EQ(0, tesk_http_cookie_remove(&list, "sid"));
}

TEST(HttpCookie, LengthLimitsLogTheLengthOnly)
{
  test_log_clear();
  tesk_http_cookie cookie;
  std::string key63(63, 'k'), key64(64, 'k');
  // Keys hold at most 63 characters; a refused key leaves the old one in place, and the log gives
  // only the length, never the text.
  EXPECT_EQ(1, cookie.set_key(key63.c_str()));
  EXPECT_EQ(0, cookie.set_key(key64.c_str()));
  EXPECT_EQ(key63, cookie.key);
  EXPECT_TRUE(test_log_has("Error in tesk_http_cookie::set_key() - incoming string of 64 characters too long.", 2, 3));
  EXPECT_FALSE(test_log_contains(key64));
  std::string value256(256, 'v');
  // Values hold at most 255 characters and domains fewer than 64; a null domain clears it to
  // empty.
  EXPECT_EQ(1, cookie.set_value(std::string(255, 'v').c_str()));
  EXPECT_EQ(0, cookie.set_value(value256.c_str()));
  EXPECT_EQ(0, cookie.set_domain(std::string(64, 'd').c_str()));
  EXPECT_EQ(1, cookie.set_domain(nullptr));
  EXPECT_STREQ("", cookie.domain);
  char prefix[32];
  prefix[0] = 0;
  // The 32-byte prefix buffer takes at most 31 characters and the NUL.
  EXPECT_EQ(0, tesk_http_set_cookie_prefix(prefix, std::string(32, 'p').c_str()));
  EXPECT_EQ(1, tesk_http_set_cookie_prefix(prefix, std::string(31, 'p').c_str()));
}

TEST(HttpCookie, LineBreaksAndSemicolonsAreRefused)
{
  test_log_clear();
  tesk_http_cookie cookie;
  EXPECT_EQ(1, cookie.set_value("good"));
  // CR, LF and ';' are refused so that a value cannot split the header line; the old value stays,
  // and the refused text is not logged.
  EXPECT_EQ(0, cookie.set_value("bad\r\nSet-Cookie: admin=1"));
  EXPECT_EQ(0, cookie.set_value("a;b"));
  EXPECT_EQ(0, cookie.set_domain("x\ny"));
  EXPECT_STREQ("good", cookie.value);
  EXPECT_FALSE(test_log_contains("admin"));
  tesk_http_cookie *list = nullptr;
  // A key that would split a line stores nothing: the call returns null and the list stays empty.
  EXPECT_EQ(nullptr, tesk_http_cookie_store(&list, "k\r\nX: 1", "v", "", 0, 0));
  EXPECT_EQ(nullptr, list);
}

TEST(HttpCookie, ProcessorOperations)
{
  tesk_http_data_processor_oline processor;
  EXPECT_EQ(1, processor.set_cookie_prefix("vn_"));
  processor.set_outgoing_cookie("sid", "abc", "", 60, 0);
  // Expiring a cookie stores it with an empty value, which the lookup then returns.
  processor.expire_cookie("old", "example.org");
  EXPECT_STREQ("abc", processor.get_outgoing_cookie("SID"));
  EXPECT_STREQ("", processor.get_outgoing_cookie("old"));
  processor.add_incoming_cookie("a", "1");
  // Only the prefixed item is stored, as "b"; "c=3" is dropped. add_incoming_cookie above took its
  // key as given.
  EXPECT_EQ(1, processor.parse_cookie_header("vn_b=2; c=3"));
  EXPECT_STREQ("1", processor.get_incoming_cookie("a"));
  EXPECT_STREQ("2", processor.get_incoming_cookie("b"));
  EXPECT_EQ(nullptr, processor.get_incoming_cookie("c"));
  processor.remove_incoming_cookie("a");
  EXPECT_EQ(nullptr, processor.get_incoming_cookie("a"));
  EXPECT_EQ(1, processor.send_response(200, 1, 0, "OK"));
  unsigned char buffer[2000];
  int n = processor.get_outgoing_data(buffer, sizeof buffer);
  std::string head((char *)buffer, n > 0 ? (size_t)n : 0);
  // Both outgoing cookies are written into the response head that send_response() builds.
  EXPECT_NE(std::string::npos, head.find("Set-Cookie: vn_old=; Domain=example.org; Path=/; Max-Age=0; HttpOnly\r\n"));
  EXPECT_NE(std::string::npos, head.find("Set-Cookie: vn_sid=abc; Domain=; Path=/; Max-Age=60; HttpOnly\r\n"));
}
