// Deployment settings: defaults, the server settings file over them, its
// TLS switches, and bytes that are no settings file at all.
#include "net_settings.h"
#include "server_config.h"

#include "login_test_world.h"
#include "test_hooks.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(NetSettings, DefaultsPointAtThisMachine)
{
  // Restores the defaults into the process-wide settings that get returns by reference.
  tesk_net_settings_reset();
  const tesk_net_settings &s = tesk_net_settings_get();
  EXPECT_STREQ(s.game_host, "localhost");
  EXPECT_EQ(s.game_port, 3020);
  EXPECT_STREQ(s.client_password, TESK_DEFAULT_CLIENT_PASSWORD);
  EXPECT_EQ(strlen(TESK_DEFAULT_CLIENT_PASSWORD), 7u);
  EXPECT_EQ(s.tls_verify, 1);
  EXPECT_EQ(s.web_db_port, 8080);
  EXPECT_EQ(s.soundpack_port, 80);
}

TEST(NetSettings, FileOverridesAndBadValuesAreSkipped)
{
  test_log_clear();
  tesk_net_settings_reset();
  std::string dir = login_test::make_temp_dir();
  // The settings file takes its fixed name inside a fresh temporary directory.
  std::string path = dir + "/" TESK_SERVER_CONFIG_FILE;
  {
    std::ofstream f(path);
    // Holds an out-of-range soundpack_port and an unknown element next to valid overrides.
    f << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
         "<server_config>\n"
         "  <game_host>play.example.org</game_host>\n"
         "  <game_port>4000</game_port>\n"
         "  <client_password>s3cretpw</client_password>\n"
         "  <tls_verify>0</tls_verify>\n"
         "  <tls_ca_file>/etc/vandrel/ca.pem</tls_ca_file>\n"
         "  <soundpack_port>99999</soundpack_port>\n"
         "  <mystery>value</mystery>\n"
         "  <web_host>www.example.org</web_host>\n"
         "</server_config>\n";
  }
  tesk_net_settings loaded;
  tesk_net_settings_defaults(&loaded);
  // Loading writes on top of the defaults already in the struct and returns 1 when the file was
  // read.
  EXPECT_EQ(tesk_server_config_load(path.c_str(), &loaded), 1);
  tesk_net_settings_set(&loaded);
  const tesk_net_settings &s = tesk_net_settings_get();
  EXPECT_STREQ(s.game_host, "play.example.org");
  EXPECT_EQ(s.game_port, 4000);
  EXPECT_STREQ(s.client_password, "s3cretpw");
  EXPECT_EQ(s.tls_verify, 0);
  EXPECT_STREQ(s.tls_ca_file, "/etc/vandrel/ca.pem");
  // 99999 exceeds the port range, so the default 80 is kept while the other values still apply.
  EXPECT_EQ(s.soundpack_port, 80);
  EXPECT_STREQ(s.web_host, "www.example.org");

  // Pushes the TLS switches into the SSL layer; turning checks off is logged, the password never
  // is.
  tesk_net_settings_apply_tls();
  EXPECT_EQ(ssl_get_verify_peer(), 0);
  EXPECT_STREQ(ssl_get_verify_ca_file(), "/etc/vandrel/ca.pem");
  EXPECT_TRUE(test_log_contains("server certificate checks are switched off"));
  EXPECT_FALSE(test_log_contains("s3cretpw"));
  // Restores the SSL globals so that later tests run with verification on.
  ssl_set_verify_peer(1);
  ssl_set_verify_ca_file(nullptr);

  // A missing file gives 0 and an unreadable one -1, so callers can tell absence from error.
  EXPECT_EQ(tesk_server_config_load((dir + "/none").c_str(), &loaded), 0);
  EXPECT_EQ(tesk_server_config_load(dir.c_str(), &loaded), -1); // a directory cannot be read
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
  // Everything here is refused: control bytes, a non-numeric port, a key with no value. The result
  // is 0 and the defaults are left. The length sizeof text - 1 reaches past the embedded zero
  // byte, so parsing follows the length, not a terminator.
  EXPECT_EQ(tesk_server_config_parse(text, sizeof text - 1, &s), 0);
  EXPECT_STREQ(s.game_host, TESK_DEFAULT_GAME_HOST);
  EXPECT_EQ(s.game_port, 3020);
}

} // namespace
