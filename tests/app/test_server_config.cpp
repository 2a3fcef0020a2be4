// The read-only server settings file "server.cfg": the built-in defaults,
// every setting read from a real file, refused values, a broken declaration
// or root, a missing or unreadable file, and a password never logged.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "net_settings.h"
#include "process_values.h"
#include "server_config.h"
#include "session_test_support.h"
#include "ssl_startup.h"

#include <wx/app.h>

class config_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(config_test_app);

using session_test::debug_log_of;
using session_test::temp_dir;
using session_test::write_file;

namespace {

const std::string header = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";

std::string file_of(const std::string &body) { return header + "<server_config>\n" + body + "</server_config>\n"; }

TEST(ServerConfig, Defaults)
{
  tesk_net_settings s;
  tesk_net_settings_defaults(&s);
  EXPECT_STREQ(s.game_host, "localhost");
  EXPECT_EQ(s.game_port, 3020);
  EXPECT_EQ(strlen(s.client_password), 7u);
  EXPECT_EQ(s.tls_verify, 1);
  EXPECT_STREQ(s.tls_ca_file, "");
  EXPECT_EQ(s.web_db_port, 8080);
  EXPECT_EQ(s.soundpack_port, 80);
}

TEST(ServerConfig, ReadsEverySetting)
{
  temp_dir dir;
  std::string path = dir.path + "/server.cfg";
  ASSERT_TRUE(write_file(path, file_of("  <game_host>game.test</game_host>\n"
                                       "  <game_port>4021</game_port>\n"
                                       "  <client_password>quendel</client_password>\n"
                                       "  <tls_verify>0</tls_verify>\n"
                                       "  <tls_ca_file>/etc/vandrel ca/world.pem</tls_ca_file>\n"
                                       "  <web_host>www.game.test</web_host>\n"
                                       "  <web_db_host>db.game.test</web_db_host>\n"
                                       "  <web_db_port>8181</web_db_port>\n"
                                       "  <soundpack_host>sounds.game.test</soundpack_host>\n"
                                       "  <soundpack_port>8080</soundpack_port>\n")));
  tesk_net_settings s;
  tesk_net_settings_defaults(&s);
  std::string log = debug_log_of([&] { EXPECT_EQ(tesk_server_config_load(path.c_str(), &s), 1); });
  EXPECT_EQ(log, "");
  EXPECT_STREQ(s.game_host, "game.test");
  EXPECT_EQ(s.game_port, 4021);
  EXPECT_STREQ(s.client_password, "quendel");
  EXPECT_EQ(s.tls_verify, 0);
  EXPECT_STREQ(s.tls_ca_file, "/etc/vandrel ca/world.pem");
  EXPECT_STREQ(s.web_host, "www.game.test");
  EXPECT_STREQ(s.web_db_host, "db.game.test");
  EXPECT_EQ(s.web_db_port, 8181);
  EXPECT_STREQ(s.soundpack_host, "sounds.game.test");
  EXPECT_EQ(s.soundpack_port, 8080);
}

TEST(ServerConfig, BadValuesKeepTheSettingAndNeverShowThePassword)
{
  struct row {
    const char *element;
    const char *warning;
  } rows[] = {
      {"<game_port>0</game_port>", "bad value for setting 'game_port'"},
      {"<game_port>65536</game_port>", "bad value for setting 'game_port'"},
      {"<game_port>12a</game_port>", "bad value for setting 'game_port'"},
      {"<game_port></game_port>", "bad value for setting 'game_port'"},
      {"<game_host>two words</game_host>", "bad value for setting 'game_host'"},
      {"<game_host></game_host>", "bad value for setting 'game_host'"},
      {"<tls_verify>yes</tls_verify>", "bad value for setting 'tls_verify'"},
      {"<client_password></client_password>", "bad value for setting 'client_password'"},
      {"<client_password>se\tcret</client_password>", "unreadable value for setting 'client_password'"},
      {"<colour>red</colour>", "unknown setting 'colour'"},
  };
  for (const row &r : rows) {
    tesk_net_settings s, before;
    tesk_net_settings_defaults(&s);
    before = s;
    std::string text = file_of(std::string("  ") + r.element + "\n  <web_db_port>9000</web_db_port>\n");
    std::string log = debug_log_of([&] { EXPECT_EQ(tesk_server_config_parse(text.data(), (int)text.size(), &s), 1); });
    EXPECT_NE(log.find(r.warning), std::string::npos) << r.element << "\n" << log;
    EXPECT_EQ(log.find("cret"), std::string::npos) << log;
    EXPECT_STREQ(s.game_host, before.game_host) << r.element;
    EXPECT_EQ(s.game_port, before.game_port) << r.element;
    EXPECT_STREQ(s.client_password, before.client_password) << r.element;
    EXPECT_EQ(s.tls_verify, before.tls_verify) << r.element;
    // Reading goes on after a refused value.
    EXPECT_EQ(s.web_db_port, 9000) << r.element;
  }
}

TEST(ServerConfig, LongValuesAreRefused)
{
  tesk_net_settings s;
  tesk_net_settings_defaults(&s);
  std::string host(300, 'h');
  std::string text = file_of("<game_host>" + host + "</game_host><client_password>" + std::string(200, 'p') +
                             "</client_password>");
  debug_log_of([&] { tesk_server_config_parse(text.data(), (int)text.size(), &s); });
  EXPECT_STREQ(s.game_host, "localhost");
  EXPECT_EQ(strlen(s.client_password), 7u);
}

TEST(ServerConfig, BrokenDeclarationOrRootChangesNothing)
{
  const std::string texts[] = {
      "<server_config><game_port>4000</game_port></server_config>\n",
      "<?xml version=\"1.0\"?>\n<server_config><game_port>4000</game_port></server_config>\n",
      header + "<other><game_port>4000</game_port></other>\n",
      header,
      "",
  };
  for (const std::string &text : texts) {
    tesk_net_settings s;
    tesk_net_settings_defaults(&s);
    debug_log_of([&] { EXPECT_EQ(tesk_server_config_parse(text.data(), (int)text.size(), &s), 0) << text; });
    EXPECT_EQ(s.game_port, 3020) << text;
  }
}

TEST(ServerConfig, MissingAndUnreadableFiles)
{
  temp_dir dir;
  tesk_net_settings s;
  tesk_net_settings_defaults(&s);
  EXPECT_EQ(tesk_server_config_load((dir.path + "/none.cfg").c_str(), &s), 0);
  // A directory where the file should be cannot be read.
  std::string blocked = dir.path + "/server.cfg";
  ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);
  debug_log_of([&] { EXPECT_EQ(tesk_server_config_load(blocked.c_str(), &s), -1); });
  // A FIFO, directly or behind a link, is refused at once instead of waiting
  // for a writer that never comes.
  std::string fifo = dir.path + "/fifo.cfg", link_to_fifo = dir.path + "/link.cfg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink(fifo.c_str(), link_to_fifo.c_str()), 0);
  for (const std::string &path : {fifo, link_to_fifo}) {
    std::string log = debug_log_of([&] { EXPECT_EQ(tesk_server_config_load(path.c_str(), &s), -1) << path; });
    EXPECT_NE(log.find("unable to read '" + path + "'"), std::string::npos) << log;
  }
  // A malformed file is an error too.
  std::string bad = dir.path + "/bad.cfg";
  ASSERT_TRUE(write_file(bad, "not xml at all\n"));
  debug_log_of([&] { EXPECT_EQ(tesk_server_config_load(bad.c_str(), &s), -1); });
  EXPECT_EQ(s.game_port, 3020);
}

TEST(ServerConfig, ApplyInstallsTheSettingsAndTheTlsTrust)
{
  temp_dir dir;
  std::string path = dir.path + "/server.cfg";
  std::string ca = dir.path + "/ca.pem";
  ASSERT_TRUE(write_file(path, file_of("<game_port>4555</game_port><tls_ca_file>" + ca + "</tls_ca_file>")));
  EXPECT_EQ(tesk_server_config_apply(path.c_str()), 1);
  EXPECT_EQ(tesk_net_settings_get().game_port, 4555);
  EXPECT_STREQ(tesk_net_settings_get().game_host, "localhost");
  EXPECT_EQ(std::string(ssl_get_verify_ca_file()), ca);
  EXPECT_EQ(ssl_get_verify_peer(), 1);
  // Without a file: the built-in defaults.
  EXPECT_EQ(tesk_server_config_apply((dir.path + "/none.cfg").c_str()), 0);
  EXPECT_EQ(tesk_net_settings_get().game_port, 3020);
  EXPECT_STREQ(ssl_get_verify_ca_file(), "");
  tesk_net_settings_reset();
}

}  // namespace
