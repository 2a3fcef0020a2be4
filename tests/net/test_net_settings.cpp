// Deployment settings: defaults, the "key value" file and its bad lines, and
// that the password never reaches the log.
#include "net_settings.h"

#include "login_test_world.h"
#include "test_hooks.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(NetSettings, DefaultsPointAtThisMachine)
{
  tesk_net_settings_reset();
  const tesk_net_settings &s = tesk_net_settings_get();
  EXPECT_STREQ(s.game_host, "127.0.0.1");
  EXPECT_EQ(s.game_port, 3020);
  EXPECT_STREQ(s.client_password, TESK_DEFAULT_CLIENT_PASSWORD);
  EXPECT_EQ(strlen(TESK_DEFAULT_CLIENT_PASSWORD), 7u);
  EXPECT_EQ(s.tls_verify, 1);
  EXPECT_EQ(s.web_db_port, 8080);
  EXPECT_EQ(s.soundpack_port, 80);
}

TEST(NetSettings, FileOverridesAndBadLinesAreSkipped)
{
  test_log_clear();
  tesk_net_settings_reset();
  std::string dir = login_test::make_temp_dir();
  std::string path = dir + "/" TESK_NET_SETTINGS_FILE;
  {
    std::ofstream f(path);
    f << "# deployment\n"
         "game_host   play.example.org  \r\n"
         "game_port 4000\n"
         "client_password s3cretpw\n"
         "tls_verify off\n"
         "tls_ca_file /etc/vandrel/ca.pem\n"
         "soundpack_port 99999\n"
         "client_password\n"
         "mystery value\n"
         "\n"
         "web_host www.example.org";
  }
  EXPECT_EQ(tesk_net_settings_load(path.c_str()), 1);
  const tesk_net_settings &s = tesk_net_settings_get();
  EXPECT_STREQ(s.game_host, "play.example.org");
  EXPECT_EQ(s.game_port, 4000);
  EXPECT_STREQ(s.client_password, "s3cretpw");
  EXPECT_EQ(s.tls_verify, 0);
  EXPECT_STREQ(s.tls_ca_file, "/etc/vandrel/ca.pem");
  EXPECT_EQ(s.soundpack_port, 80);
  EXPECT_STREQ(s.web_host, "www.example.org");
  EXPECT_TRUE(test_log_has("Warning in tesk_net_settings_parse(), bad value for setting 'soundpack_port' ignored."));
  EXPECT_TRUE(test_log_has("Warning in tesk_net_settings_parse(), bad value for setting 'client_password' ignored."));
  EXPECT_TRUE(test_log_has("Warning in tesk_net_settings_parse(), unknown setting 'mystery' ignored."));
  EXPECT_FALSE(test_log_contains("s3cretpw"));

  tesk_net_settings_apply_tls();
  EXPECT_EQ(ssl_get_verify_peer(), 0);
  EXPECT_STREQ(ssl_get_verify_ca_file(), "/etc/vandrel/ca.pem");
  EXPECT_TRUE(test_log_contains("server certificate checks are switched off"));
  ssl_set_verify_peer(1);
  ssl_set_verify_ca_file(nullptr);

  EXPECT_EQ(tesk_net_settings_load((dir + "/none").c_str()), 0);
  EXPECT_EQ(tesk_net_settings_load(dir.c_str()), -1); // a directory cannot be read
  login_test::remove_dir(dir);
  tesk_net_settings_reset();
}

TEST(NetSettings, SettingsCanBeReplacedWhole)
{
  tesk_net_settings s;
  tesk_net_settings_defaults(&s);
  s.game_port = 4444;
  snprintf(s.game_host, sizeof s.game_host, "%s", "localhost");
  tesk_net_settings_set(&s);
  EXPECT_EQ(tesk_net_settings_get().game_port, 4444);
  EXPECT_STREQ(tesk_net_settings_get().game_host, "localhost");
  tesk_net_settings_reset();
  EXPECT_EQ(tesk_net_settings_get().game_port, 3020);
}

TEST(NetSettings, ParserTakesAnyBytes)
{
  tesk_net_settings s;
  tesk_net_settings_defaults(&s);
  const char text[] = "game_host \x01\x02\ngame_port 12a\ngame_port\n\x00\xff junk";
  EXPECT_EQ(tesk_net_settings_parse(&s, text, sizeof text - 1), 4);
  EXPECT_STREQ(s.game_host, "127.0.0.1");
  EXPECT_EQ(s.game_port, 3020);
}

} // namespace
