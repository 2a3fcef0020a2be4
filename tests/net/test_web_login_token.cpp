// The web login token store and its signed session paths.
#include "web_login_token.h"

#include "fixed_string.h"
#include "sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The store is filled first, so the name check proves it holds a token; each row then refills it
// before an incomplete set (empty public key, empty name, null private key), so the emptied name
// comes from that set alone.
TEST(WebLoginToken, IncompleteTokensLeaveTheStoreEmpty)
{
  tesk_client_set_web_login_token("hero", "pub", "priv");
  EXPECT_STREQ(tesk_client_get_web_login_name(), "hero");
  const char *parts[][3] = {{"hero", "", "priv"}, {"", "pub", "priv"}, {"hero", "pub", nullptr}};
  for (auto &p : parts) {
    tesk_client_set_web_login_token("hero", "pub", "priv");
    tesk_client_set_web_login_token(p[0], p[1], p[2]);
    EXPECT_STREQ(tesk_client_get_web_login_name(), "");
    tesk_fixed_string dest;
    // A refused path must leave its destination as it was.
    dest.assign("untouched");
    EXPECT_EQ(tesk_client_make_session_path(&dest), 0);
    EXPECT_STREQ(dest.text(), "untouched");
  }
}

TEST(WebLoginToken, SessionPathIsSignedWithThePrivateKey)
{
  tesk_client_set_web_login_token("hero", "PUBLIC", "secret");
  tesk_fixed_string path;
  ASSERT_EQ(tesk_client_make_session_path(&path), 1);
  std::string p = path.text();
  // The path reads session/PUBLIC/signature/nonce/name; 15 is the length of "session/PUBLIC/".
  ASSERT_EQ(p.compare(0, 15, "session/PUBLIC/"), 0) << p;
  std::string rest = p.substr(15);
  std::string signature = rest.substr(0, rest.find('/'));
  rest = rest.substr(rest.find('/') + 1);
  std::string nonce = rest.substr(0, rest.find('/'));
  EXPECT_EQ(rest.substr(rest.find('/') + 1), "hero");
  EXPECT_EQ(nonce.size(), 12u);
  EXPECT_EQ(signature.size(), 12u);
  tesk_fixed_string expected;
  // The signature is recomputed from "secret:" and the nonce taken from the path, with 12 passed.
  tesk_sha256_hex_append(&expected, ("secret:" + nonce).c_str(), 12);
  EXPECT_EQ(signature, expected.text());

  // Clearing leaves no token to sign with.
  tesk_client_clear_web_login_token();
  EXPECT_EQ(tesk_client_make_session_path(&path), 0);
}

} // namespace
