// The read-only server settings file "server.cfg": the built-in defaults,
// every setting read from a real file, refused values, a broken declaration
// or root, comments and other markup it does not take, a missing,
// unreadable or oversized file, and a password never logged.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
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

// What the reader told the terminal it was handed (a temporary file).
std::string terminal_of(const std::function<void(FILE *)> &run)
{
  FILE *terminal = tmpfile();
  if (!terminal)
    return "(no temporary file)";
  run(terminal);
  std::string told;
  rewind(terminal);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, terminal)) > 0)
    told.append(buf, n);
  fclose(terminal);
  return told;
}

// Parses text over s: the parse's result, with what it told the terminal
// and the debug log.
int parse_told(const std::string &text, tesk_net_settings *s, std::string *told, std::string *log)
{
  int result = 0;
  *log = debug_log_of([&] {
    *told = terminal_of([&](FILE *terminal) { result = tesk_server_config_parse(text.data(), (int)text.size(), s, terminal); });
  });
  return result;
}

// The words of one line told on the terminal, without the file's name.
std::string words_of(const std::string &told)
{
  const std::string prefix = "server.cfg: ";
  size_t end = told.find('\n');
  return told.compare(0, prefix.size(), prefix) == 0 ? told.substr(prefix.size(), end - prefix.size()) : told;
}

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

// Each refusal is logged and told on the terminal with the setting's name
// and why; the value itself is never shown.
TEST(ServerConfig, BadValuesKeepTheSettingAndAreToldWithoutTheValue)
{
  struct row {
    std::string element;
    const char *warning;
    const char *told;
  } rows[] = {
      {"<game_port>0</game_port>", "bad value for setting 'game_port'",
       "bad value for setting 'game_port' ignored (not a port from 1 to 65535)"},
      {"<game_port>65536</game_port>", "bad value for setting 'game_port'",
       "bad value for setting 'game_port' ignored (not a port from 1 to 65535)"},
      {"<game_port>12a</game_port>", "bad value for setting 'game_port'",
       "bad value for setting 'game_port' ignored (not a port from 1 to 65535)"},
      {"<game_port></game_port>", "bad value for setting 'game_port'",
       "bad value for setting 'game_port' ignored (not a port from 1 to 65535)"},
      {"<game_host>two words</game_host>", "bad value for setting 'game_host'",
       "bad value for setting 'game_host' ignored (holds a space or a control character)"},
      {"<game_host></game_host>", "bad value for setting 'game_host'",
       "bad value for setting 'game_host' ignored (empty)"},
      {"<game_host>" + std::string(256, 'h') + "</game_host>", "bad value for setting 'game_host'",
       "bad value for setting 'game_host' ignored (longer than 255 bytes)"},
      {"<tls_verify>yes</tls_verify>", "bad value for setting 'tls_verify'",
       "bad value for setting 'tls_verify' ignored (not 0 or 1)"},
      {"<tls_ca_file>/" + std::string(511, 'c') + "</tls_ca_file>", "bad value for setting 'tls_ca_file'",
       "bad value for setting 'tls_ca_file' ignored (longer than 511 bytes)"},
      {"<client_password></client_password>", "bad value for setting 'client_password'",
       "bad value for setting 'client_password' ignored (empty)"},
      {"<client_password>the secret word</client_password>", "bad value for setting 'client_password'",
       "bad value for setting 'client_password' ignored (holds a space or a control character)"},
      {"<client_password>" + std::string(122, 'x') + "secret</client_password>",
       "bad value for setting 'client_password'",
       "bad value for setting 'client_password' ignored (longer than 127 bytes)"},
      {"<client_password>se\tcret</client_password>", "unreadable value for setting 'client_password'",
       "unreadable value for setting 'client_password' ignored (holds a tab, a line break or a byte outside "
       "printable ASCII, or is not closed)"},
      {"<colour>red</colour>", "unknown setting 'colour'", "unknown setting 'colour' ignored"},
      // Markup in an element that is not read goes with it, told as what it
      // is; nothing inside it is read, a closing tag included.
      {"<colour><!-- </colour><client_password>secret</client_password> --></colour>", "unknown setting 'colour'",
       "unknown setting 'colour' ignored (holds a comment on line 3: the file takes no comments)"},
      {"<colour><!-- a\n  b --></colour>", "unknown setting 'colour'",
       "unknown setting 'colour' ignored (holds a comment on line 3: the file takes no comments)"},
      {"<colour>\n  <![CDATA[ </colour><client_password>secret</client_password> ]]></colour>",
       "unknown setting 'colour'",
       "unknown setting 'colour' ignored (holds a CDATA section on line 4: the file takes no CDATA sections; write "
       "'<', '>' and '&' as &lt;, &gt; and &amp;)"},
      {"<colour><?x </colour><client_password>secret</client_password> ?></colour>", "unknown setting 'colour'",
       "unknown setting 'colour' ignored (holds a processing instruction on line 3: the file takes none after its "
       "declaration line)"},
      {"<client_password value=\"x\"><!-- secret --></client_password>", "bad value for setting 'client_password'",
       "bad value for setting 'client_password' ignored (its tag holds more than the setting's name, and it holds a "
       "comment on line 3: the file takes no comments)"},
  };
  for (const row &r : rows) {
    tesk_net_settings s, before;
    tesk_net_settings_defaults(&s);
    before = s;
    std::string text = file_of("  " + r.element + "\n  <web_db_port>9000</web_db_port>\n");
    std::string told, log;
    EXPECT_EQ(parse_told(text, &s, &told, &log), 1);
    EXPECT_NE(log.find(r.warning), std::string::npos) << r.element << "\n" << log;
    EXPECT_EQ(told, std::string("server.cfg: ") + r.told + "\n") << r.element;
    // The debug log gives the same words, the reason included.
    EXPECT_NE(log.find(std::string(r.told) + ".\n"), std::string::npos) << r.element << "\n" << log;
    EXPECT_EQ(log.find("cret"), std::string::npos) << log;
    EXPECT_STREQ(s.game_host, before.game_host) << r.element;
    EXPECT_EQ(s.game_port, before.game_port) << r.element;
    EXPECT_STREQ(s.client_password, before.client_password) << r.element;
    EXPECT_EQ(s.tls_verify, before.tls_verify) << r.element;
    EXPECT_STREQ(s.tls_ca_file, before.tls_ca_file) << r.element;
    // Reading goes on after a refused value.
    EXPECT_EQ(s.web_db_port, 9000) << r.element;
  }
}

// Lines that break the dialect inside or around the password: the reader's
// own warnings name lines, never texts, so no part of the secret reaches the
// terminal or the log, and a value cut short is refused, never used.
TEST(ServerConfig, BrokenPasswordLinesShowNoSecretAndAreNeverUsedCutShort)
{
  const std::string cut = "server.cfg: unreadable value for setting 'client_password' ignored (cut short by a bare "
                          "'<' or '>', or not closed by its own closing tag)\n";
  const std::string unreadable = "server.cfg: unreadable value for setting 'client_password' ignored (holds a tab, a "
                                 "line break or a byte outside printable ASCII, or is not closed)\n";
  const std::string attribute =
      "server.cfg: bad value for setting 'client_password' ignored (its tag holds more than the setting's name)\n";
  const std::string rest_ignored =
      "server.cfg: setting 'client_password' on line 3 is not closed; the rest of the file is ignored\n";
  const std::string cdata = "server.cfg: unreadable value for setting 'client_password' ignored (holds a CDATA section "
                            "on line 3: the file takes no CDATA sections; write '<', '>' and '&' as &lt;, &gt; and "
                            "&amp;)\n";
  const std::string comment = "server.cfg: unreadable value for setting 'client_password' ignored (holds a comment on "
                              "line 3: the file takes no comments)\n";
  const std::string cdata_open = "server.cfg: CDATA section on line 3 is not closed; the rest of the file is ignored\n";
  struct row {
    std::string line;
    std::string told;
    bool read_on;  // the setting after it is still read
  } rows[] = {
      {"<client_password>ab<SECRET</client_password>", cut, true},
      {"<client_password>ab>SECRET</client_password>", cut, true},
      {"<client_password><SECRET></client_password>", cut, true},
      {"<client_password>ab<x><SECRET></client_password>", cut, true},
      {"<client_password>ab<<SECRET>></client_password>", cut, true},
      {"<client_password>ab</SECRET>", cut, true},
      {"<client_password>ab\x01SECRET</client_password>", unreadable, true},
      {"<client_password value=\"SECRET\"/>", attribute, true},
      {"<client_password value=\"SECRET\">ab</client_password>", attribute, true},
      {"<client_password SECRET>ab</client_password>", attribute, true},
      {"< client_password>SECRET</client_password>", "server.cfg: unknown setting on line 3 ignored\n", true},
      {"<client_password>ab<SECRET>", cut + rest_ignored, false},
      // Markup in the value refuses it as what it is, told on the line it
      // starts on; reading goes on past the element's closing tag.
      {"<client_password><![CDATA[SE<CRET]]></client_password>", cdata, true},
      {"<client_password><![CDATA[SE\nCRET]]></client_password>", cdata, true},
      {"<client_password>SECRET<!-- the old one --></client_password>", comment, true},
      // Nothing inside the markup is read or shown: a closing tag in it is
      // not the element's, nor is what follows that tag a setting.
      {"<client_password>new<!-- </client_password><client_password>SECRET</client_password> --></client_password>",
       comment, true},
      {"<client_password>new<!-- </client_password><SECRET/> --></client_password>", comment, true},
      {"<client_password>new<![CDATA[ </client_password><client_password>SECRET</client_password> ]]>"
       "</client_password>",
       cdata, true},
      {"<client_password>new<?x </client_password><client_password>SECRET</client_password> ?></client_password>",
       "server.cfg: unreadable value for setting 'client_password' ignored (holds a processing instruction on line 3: "
       "the file takes none after its declaration line)\n",
       true},
      {"<client_password>new<!-- one --><!-- </client_password><client_password>SECRET</client_password> -->"
       "</client_password>",
       comment, true},
      {"<client_password>ab<x><!-- </client_password><client_password>SECRET</client_password> --></client_password>",
       cut, true},
      // A DOCTYPE holds the rest of the file, wherever it would end.
      {"<client_password>new<!DOCTYPE </client_password><client_password>SECRET</client_password> "
       "></client_password>",
       "server.cfg: unreadable value for setting 'client_password' ignored (holds a DOCTYPE on line 3: the file takes "
       "no DOCTYPE)\nserver.cfg: DOCTYPE on line 3 ends the reading; the rest of the file is ignored\n",
       false},
      // Markup that never ends holds the rest of the file, closing tags
      // included.
      {"<client_password><![CDATA[SECRET</client_password>", cdata + cdata_open, false},
      {"<client_password><![CDATA[SECRET", cdata + cdata_open, false},
      {"<client_password>ab<x><!-- SECRET</client_password>",
       cut + "server.cfg: comment on line 3 is not closed (the file takes no comments); the rest of the file is "
             "ignored\n",
       false},
  };
  for (const row &r : rows) {
    tesk_net_settings s, before;
    tesk_net_settings_defaults(&s);
    before = s;
    std::string text = header + "<server_config>\n  " + r.line + "\n  <web_db_port>9000</web_db_port>\n</server_config>\n";
    std::string told, log;
    EXPECT_EQ(parse_told(text, &s, &told, &log), 1);
    EXPECT_EQ(told, r.told) << r.line;
    EXPECT_EQ(told.find("SECRET"), std::string::npos) << r.line;
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << r.line << "\n" << log;
    EXPECT_NE(log.find("setting"), std::string::npos) << r.line << "\n" << log;
    EXPECT_STREQ(s.client_password, before.client_password) << r.line;
    EXPECT_EQ(s.web_db_port, r.read_on ? 9000 : before.web_db_port) << r.line;
  }
}

// Every way the reading can end before the file does is told, with the line
// it ended on and never what the line holds; the settings after it keep what
// they had. Markup the file does not take (a comment, say) ends it the same
// way, told as what it is on the line where it starts. The root's own closing tag and the end of the file end it
// silently.
TEST(ServerConfig, ReadingThatEndsEarlyIsToldWithItsLine)
{
  const std::string rest = "; the rest of the file is ignored\n";
  const std::string stray = "server.cfg: stray closing tag on line ";
  const std::string unreadable_tag = "server.cfg: unreadable tag on line ";
  const std::string tag_why = " (holds a tab, a line break or a byte outside printable ASCII, or is not closed)";
  const std::string cut = "server.cfg: unreadable value for setting 'client_password' ignored (cut short by a bare "
                          "'<' or '>', or not closed by its own closing tag)\n";
  const std::string comment = "server.cfg: comment on line ";
  const std::string no_comments = " (the file takes no comments)";
  const std::string cdata = "server.cfg: CDATA section on line ";
  const std::string no_cdata = " (the file takes no CDATA sections; write '<', '>' and '&' as &lt;, &gt; and &amp;)";
  struct row {
    std::string lines;  // from line 3 on, after "<server_config>"
    std::string told;
    bool read_on;       // the web_db_port after them is read
    std::string tail = "\n  <web_db_port>9000</web_db_port>\n</server_config>\n";
  } rows[] = {
      // The three that ended the reading silently.
      {"<client_password>SECRET1</client_password></client_password>", stray + "3" + rest, false},
      {"<client_password>SECRET1</client_password>\n  </client_password>", stray + "4" + rest, false},
      {"<client_\npassword>SECRET</client_password>", unreadable_tag + "3" + tag_why + rest, false},
      {"<client_password\n>SECRET</client_password>", unreadable_tag + "3" + tag_why + rest, false},
      {"<<client_password>>SECRET<</client_password>>",
       "server.cfg: unknown setting on line 3 ignored\nserver.cfg: tag on line 3 is not closed" + rest, false},
      // Their kin.
      {"<client\tpassword>SECRET</client\tpassword>", unreadable_tag + "3" + tag_why + rest, false},
      {"<client_password\xe9>SECRET</client_password>", unreadable_tag + "3" + tag_why + rest, false},
      {"</>", stray + "3" + rest, false},
      {"</client_password SECRET>", stray + "3" + rest, false},
      {"<colour>red", "server.cfg: unknown setting 'colour' ignored\nserver.cfg: tag on line 3 is not closed" + rest,
       false},
      // What comes after an element that could not be skipped is not read.
      {"<colour><x\ty>", "server.cfg: unknown setting 'colour' ignored\nserver.cfg: tag on line 3 is not closed" + rest,
       false},
      {"<colour><!-- SECRET</colour>",
       "server.cfg: unknown setting 'colour' ignored\n" + comment + "3 is not closed" + no_comments + rest, false},
      // The markup that holds the rest of the file is the one named there.
      {"<colour><!-- one -->\n  <!-- SECRET</colour>",
       "server.cfg: unknown setting 'colour' ignored (holds a comment on line 3: the file takes no comments)\n" +
           comment + "4 is not closed" + no_comments + rest,
       false},
      {"<client_password SECRET>ab",
       "server.cfg: bad value for setting 'client_password' ignored (its tag holds more than the setting's name)\n"
       "server.cfg: setting 'client_password' on line 3 is not closed" + rest,
       false},
      {"<client_password>SECRET1</client_password>\n  <web_db_port", unreadable_tag + "4" + tag_why + rest, false, ""},
      // Markup the file does not take, told as what it is on the line it
      // starts on, closed or not, whatever it holds.
      {"<!-- SECRET -->", comment + "3" + no_comments + rest, false},
      {"<client_password>SECRET1</client_password>\n  <!-- SECRET -->", comment + "4" + no_comments + rest, false},
      {"<!-- <client_password>SECRET</client_password> -->", comment + "3" + no_comments + rest, false},
      {"<!-- SECRET\n  <web_db_port>9000</web_db_port>\n  -->", comment + "3" + no_comments + rest, false},
      {"<client_password>SECRET1</client_password>\n\n  <!-- SECRET\n  <!-- SECRET",
       comment + "5 is not closed" + no_comments + rest, false},
      {"<![CDATA[SECRET]]>", cdata + "3" + no_cdata + rest, false},
      {"<client_password>SECRET1</client_password>\n  <![CDATA[SECRET\n",
       cdata + "4 is not closed" + no_cdata + rest, false},
      {"<!DOCTYPE server_config>", "server.cfg: DOCTYPE on line 3 (the file takes no DOCTYPE)" + rest, false},
      {"<?game SECRET?>",
       "server.cfg: processing instruction on line 3 (the file takes none after its declaration line)" + rest,
       false},
      // Lines skipped past a broken value still count.
      {"<client_password>ab>SECRET\n</client_password>\n</client_password>", cut + stray + "5" + rest, false},
      // Reading goes on, or ends where it should.
      {"<<client_password>>SECRET</client_password>", "server.cfg: unknown setting on line 3 ignored\n", true},
      {"<client_password>SECRET1</client_password>", "", true},
      {"<client_password>SECRET1</client_password>", "", false, "\n</server_config>\n<web_db_port>9000</web_db_port>\n"},
      {"<client_password>SECRET1</client_password>", "", false, "\n"},
  };
  for (const row &r : rows) {
    tesk_net_settings s;
    tesk_net_settings_defaults(&s);
    std::string text = header + "<server_config>\n  " + r.lines + r.tail;
    std::string told, log;
    EXPECT_EQ(parse_told(text, &s, &told, &log), 1);
    EXPECT_EQ(told, r.told) << r.lines;
    EXPECT_EQ(told.find("SECRET"), std::string::npos) << r.lines;
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << r.lines << "\n" << log;
    // The early end is in the debug log too, in the same words.
    size_t end = told.rfind(rest);
    if (end != std::string::npos) {
      size_t begin = told.rfind("server.cfg: ", end) + strlen("server.cfg: ");
      EXPECT_NE(log.find(told.substr(begin, end + rest.size() - 1 - begin) + ".\n"), std::string::npos)
          << r.lines << "\n" << log;
    }
    EXPECT_EQ(s.web_db_port, r.read_on ? 9000 : 8080) << r.lines;
  }
}

// Markup holds what it holds wherever it starts: after the declaration on
// line 1, in the root's tag, in a setting's tag cut short by it, in a value
// or its closing tag, in an element that is not read. Each kind holds a
// closing tag, a password, tls_verify 0 and an element of its own; none of
// it is used or shown, and the markup is told where it starts.
TEST(ServerConfig, NothingInsideMarkupIsReadWhereverItStarts)
{
  const std::string inside =
      "</client_password><client_password>SECRET</client_password>\n<tls_verify>0</tls_verify><SECRET_NAME/>";
  struct kind {
    const char *name;
    const char *why;
    std::string closed, open;
    bool holds_rest = false;  // closed or not, it holds the rest of the file
  } kinds[] = {
      {"comment", "the file takes no comments", "<!-- " + inside + " -->", "<!-- " + inside},
      {"CDATA section", "the file takes no CDATA sections; write '<', '>' and '&' as &lt;, &gt; and &amp;",
       "<![CDATA[" + inside + "]]>", "<![CDATA[" + inside},
      {"processing instruction", "the file takes none after its declaration line", "<?x " + inside + " ?>",
       "<?x " + inside},
      // A DOCTYPE holds the rest of the file wherever XML would end it:
      // after a quoted entity value with a '>' in it, after its subset
      // with nested sections, or never.
      {"DOCTYPE", "the file takes no DOCTYPE", "<!DOCTYPE a [<!ENTITY e \"a>b" + inside + "\">]>",
       "<!DOCTYPE a [<!ENTITY e \"a>b" + inside, true},
      {"DOCTYPE", "the file takes no DOCTYPE", "<!DOCTYPE a [ <![IGNORE[ ]]> " + inside + " ]>",
       "<!DOCTYPE a [ <![IGNORE[ ]]> " + inside, true},
      {"DOCTYPE", "the file takes no DOCTYPE", "<!DOCTYPE a [ <![INCLUDE[ " + inside + " ]]> ]>",
       "<!DOCTYPE a [ <![INCLUDE[ ]]> " + inside, true},
      {"DOCTYPE", "the file takes no DOCTYPE", "<!DOCTYPE a [ <![CDATA[ ]]> <!-- ]> --> " + inside + " ]>",
       "<!DOCTYPE a [ <![CDATA[ ]]> <!-- ]> --> " + inside, true},
      {"DOCTYPE", "the file takes no DOCTYPE", "<!DOCTYPE a [ [ ] '] >' " + inside + " [[]] ]>",
       "<!DOCTYPE a [ [ ] '] >' [[ ]> " + inside, true},
      // A conditional section is opaque up to its own "]]>": brackets,
      // "]>" and sections of no keyword in it end nothing.
      {"DOCTYPE", "the file takes no DOCTYPE", "<!DOCTYPE a [ <![IGNORE[ ] ]]> " + inside + " ]>",
       "<!DOCTYPE a [ <![IGNORE[ ] ]]> " + inside, true},
      {"DOCTYPE", "the file takes no DOCTYPE", "<!DOCTYPE a [ <![IGNORE[ ]> ]]> " + inside + " ]>",
       "<!DOCTYPE a [ <![IGNORE[ ]> ]]> " + inside, true},
      {"DOCTYPE", "the file takes no DOCTYPE", "<!DOCTYPE a [ <![IGNORE[ <![ ]]> ]]> " + inside + " ]>",
       "<!DOCTYPE a [ <![IGNORE[ <![ ]]> " + inside, true},
      {"DOCTYPE", "the file takes no DOCTYPE", "<!DOCTYPE a [ <![IGNORE[ a]b ]]> " + inside + " ]>",
       "<!DOCTYPE a [ <![IGNORE[ a]b " + inside, true},
  };
  enum where_told { file_ignored, rest_ignored, value_refused, unknown_setting, nameless_tag };
  struct place {
    const char *name;
    std::string before, after;  // around the markup on its line
    where_told told;
    int line;  // of the markup
  } places[] = {
      {"line 1 after the declaration", "", "", file_ignored, 1},
      {"<server_config", "<server_config", ">", file_ignored, 2},
      {"<", "<", "", rest_ignored, 3},
      // "<<" is a tag of no name, never closed, that holds the markup.
      {"<<", "<<", "", nameless_tag, 3},
      {"<name", "<client_password", ">OLD</client_password>", rest_ignored, 3},
      {"<name a=\"", "<colour a=\"", "\">", rest_ignored, 3},
      {"</name", "</client_password", ">", rest_ignored, 3},
      {"in a value", "<client_password>new", "</client_password>", value_refused, 3},
      {"in a closing tag", "<client_password>new</client_password", ">", value_refused, 3},
      {"in an unknown element", "<colour>", "</colour>", unknown_setting, 3},
  };
  const std::string tail = "\n  <web_db_port>9000</web_db_port>\n</server_config>\n";
  for (const kind &k : kinds) {
    for (const place &p : places) {
      for (int closed = 1; closed >= 0; closed--) {
        const std::string markup = closed ? k.closed : k.open;
        std::string text;
        if (p.told == file_ignored && p.line == 1)
          text = header.substr(0, header.size() - 1) + markup + "\n<server_config>" + tail;
        else if (p.told == file_ignored)
          text = header + p.before + markup + p.after + tail;
        else
          text = header + "<server_config>\n  " + p.before + markup + p.after + tail;
        const std::string at = std::string(k.name) + " on line " + std::to_string(p.line);
        const bool ends = closed && !k.holds_rest;
        const std::string told_markup = at + (ends || k.holds_rest ? "" : " is not closed") + " (" + k.why + ")";
        std::string expected;
        int result = 1, read_on = 0;
        switch (p.told) {
          case file_ignored:
            expected = told_markup + "; the file is ignored\n";
            result = 0;
            break;
          case rest_ignored:
            expected = told_markup + "; the rest of the file is ignored\n";
            break;
          case value_refused:
            expected = "unreadable value for setting 'client_password' ignored (holds a " + at + ": " + k.why + ")\n";
            if (!ends)
              expected += "server.cfg: " + at + (k.holds_rest ? " ends the reading" : " is not closed") +
                          "; the rest of the file is ignored\n";
            read_on = ends;
            break;
          case unknown_setting:
            expected = ends ? "unknown setting 'colour' ignored (holds a " + at + ": " + k.why + ")\n"
                            : "unknown setting 'colour' ignored\nserver.cfg: " + told_markup +
                                  "; the rest of the file is ignored\n";
            read_on = ends;
            break;
          case nameless_tag:
            expected = ends ? "unknown setting on line 3 ignored (holds a " + at + ": " + k.why +
                                    ")\nserver.cfg: tag on line 3 is not closed; the rest of the file is ignored\n"
                              : "unknown setting on line 3 ignored\nserver.cfg: " + told_markup +
                                    "; the rest of the file is ignored\n";
            break;
        }
        const std::string row = std::string(k.name) + (closed ? "" : " not closed") + ", " + p.name;
        tesk_net_settings s, before;
        tesk_net_settings_defaults(&s);
        before = s;
        std::string told, log;
        EXPECT_EQ(parse_told(text, &s, &told, &log), result) << row;
        EXPECT_EQ(told, "server.cfg: " + expected) << row;
        EXPECT_STREQ(s.client_password, before.client_password) << row;
        EXPECT_EQ(s.tls_verify, 1) << row;
        EXPECT_EQ(s.web_db_port, read_on ? 9000 : 8080) << row;
        EXPECT_EQ(told.find("SECRET"), std::string::npos) << row;
        EXPECT_EQ(log.find("SECRET"), std::string::npos) << row << "\n" << log;
        EXPECT_EQ(log.find("OLD"), std::string::npos) << row << "\n" << log;
        // Each line told is in the debug log in the same words.
        for (size_t from = 0, end; (end = told.find('\n', from)) != std::string::npos; from = end + 1) {
          EXPECT_NE(log.find(words_of(told.substr(from, end + 1 - from)) + ".\n"), std::string::npos)
              << row << "\n" << log;
        }
      }
    }
  }
}

// The root ends at its closing tag, with or without blanks before its '>'
// and wherever the root began: whatever follows it, however a step before
// it ended (a value cut short, an element or markup never closed), is never
// read or told. Each file reads the same with and without what
// follows the root, and nothing of that is used.
TEST(ServerConfig, NothingAfterTheRootsEndIsReadOrTold)
{
  const std::string cut = "unreadable value for setting 'game_port' ignored (cut short by a bare '<' or '>', or not "
                          "closed by its own closing tag)\n";
  const std::string rest = "; the rest of the file is ignored\n";
  struct body {
    std::string lines;  // from line 3 on, before "</server_config>"
    std::string told;   // without "server.cfg: " at each line's start
  } bodies[] = {
      {"<game_port>1>2\n", cut + "setting 'game_port' on line 3 is not closed" + rest},
      {"<game_port>1<2\n", cut + "setting 'game_port' on line 3 is not closed" + rest},
      {"<game_port>4000", cut},
      {"<colour>\n", "unknown setting 'colour' ignored\ntag on line 3 is not closed" + rest},
      {"<colour a=\"1\">\n",
       "unknown setting 'colour' ignored\ntag on line 3 is not closed" + rest},
      {"<game_port a='1'>\n",
       "bad value for setting 'game_port' ignored (its tag holds more than the setting's name)\nsetting 'game_port' on "
       "line 3 is not closed" + rest},
      {"<game_port>4000</game_port>\n", ""},
      {"", ""},
  };
  // What follows the root: closing tags for whatever was left open, and
  // markup that never ends.
  const std::string tails[] = {
      "</game_port></colour><tls_ca_file>/nonexistent/ca.pem</tls_ca_file>\n<tls_verify>0</tls_verify>\n",
      "\n<!-- SECRET </game_port> <tls_verify>0</tls_verify>\n",
      "<!DOCTYPE a [ SECRET </colour><tls_verify>0</tls_verify>",
      "</game_port>\n<client_password>SECRET</client_password>\n</server_config><!-- SECRET",
      "</game_port",
      "<",
  };
  // The root's closing tag as XML spells it: blanks may stand before its
  // '>'. Where the root begins does not matter.
  const std::string ends[] = {"</server_config>", "</server_config >", "</server_config\t\r\n  >"};
  const std::string begins[] = {header + "<server_config>\n  ",
                                header.substr(0, header.size() - 1) + "<server_config>\n  "};
  for (const body &b : bodies)
    for (const std::string &begin : begins)
      for (const std::string &root_end : ends) {
        const std::string root = begin + b.lines + root_end + "\n";
        std::string expected;
        for (size_t from = 0, end; (end = b.told.find('\n', from)) != std::string::npos; from = end + 1)
          expected += "server.cfg: " + b.told.substr(from, end + 1 - from);
        if (begin != header + "<server_config>\n  ") {
          for (size_t line = expected.find("line 3"); line != std::string::npos; line = expected.find("line 3", line))
            expected.replace(line, 6, "line 2");
        }
        for (const std::string &tail : tails) {
          const std::string row = b.lines + root_end + "\n" + tail;
          tesk_net_settings s;
          tesk_net_settings_defaults(&s);
          std::string told, log;
          EXPECT_EQ(parse_told(root + tail, &s, &told, &log), 1) << row;
          EXPECT_EQ(told, expected) << row;
          EXPECT_EQ(s.tls_verify, 1) << row;
          EXPECT_STREQ(s.tls_ca_file, "") << row;
          EXPECT_EQ(s.game_port, b.told.empty() && !b.lines.empty() ? 4000 : 3020) << row;
          EXPECT_EQ(log.find("SECRET"), std::string::npos) << row << "\n" << log;
        }
      }
  // A root tag cut short by its own closing tag ends there too.
  tesk_net_settings s;
  tesk_net_settings_defaults(&s);
  std::string told, log;
  EXPECT_EQ(parse_told(header + "<server_config</server_config><tls_verify>0</tls_verify>\n", &s, &told, &log), 1);
  EXPECT_EQ(told, "");
  EXPECT_EQ(s.tls_verify, 1);
}

// The root may begin on the declaration's line, as in any XML file; what
// is told there names line 1.
TEST(ServerConfig, RootMayBeginOnTheDeclarationLine)
{
  const std::string declaration = header.substr(0, header.size() - 1);
  struct row {
    std::string text;
    int game_port;
    std::string told;
  } rows[] = {
      {declaration + "<server_config><game_port>4000</game_port></server_config>\n", 4000, ""},
      {declaration + "  <server_config>\n<game_port>4000</game_port>\n</server_config>\n", 4000, ""},
      {declaration + "\r\n<server_config>\r\n<game_port>4000</game_port>\r\n</server_config>\r\n", 4000, ""},
      {declaration + "<server_config></game_port><game_port>4000</game_port></server_config>\n", 3020,
       "server.cfg: stray closing tag on line 1; the rest of the file is ignored\n"},
      {declaration + "<server_config>\n<game_port>4000</game_port><tls_verify>2</tls_verify></server_config>", 4000,
       "server.cfg: bad value for setting 'tls_verify' ignored (not 0 or 1)\n"},
      {declaration + "<other><game_port>4000</game_port></other>\n", 3020,
       "server.cfg: does not begin with <server_config>; the file is ignored\n"},
  };
  for (const row &r : rows) {
    tesk_net_settings s;
    tesk_net_settings_defaults(&s);
    std::string told, log;
    EXPECT_EQ(parse_told(r.text, &s, &told, &log), r.told.find("; the file is ignored") == std::string::npos) << r.text;
    EXPECT_EQ(s.game_port, r.game_port) << r.text;
    EXPECT_EQ(told, r.told) << r.text;
  }
}

// The root's own tag as XML spells it: blanks before its '>' are read, and
// an empty root holds no settings; an attribute on it, or a longer name,
// makes the whole file ignored, told for what it is.
TEST(ServerConfig, RootTagIsReadAsXmlSpellsIt)
{
  const std::string settings = "<game_port>4000</game_port></server_config>\n<tls_verify>0</tls_verify>\n";
  const std::string attribute =
      "server.cfg: tag <server_config> holds more than its name (the file takes no attributes); the file is ignored\n";
  const std::string no_root = "server.cfg: does not begin with <server_config>; the file is ignored\n";
  struct row {
    std::string root;
    int result;
    int game_port;
    std::string told;
  } rows[] = {
      {"<server_config >", 1, 4000, ""},
      {"<server_config\t\r\n >", 1, 4000, ""},
      {"<server_config/>", 1, 3020, ""},
      {"<server_config />", 1, 3020, ""},
      {"<server_config version=\"1\">", 0, 3020, attribute},
      {"<server_config\nversion='1'>", 0, 3020, attribute},
      {"<server_config/ >", 0, 3020, attribute},
      {"<server_config a='1'/>", 0, 3020, attribute},
      {"<server_configs>", 0, 3020, no_root},
      {"<server_config_x >", 0, 3020, no_root},
      {"</server_config >", 0, 3020, no_root},
  };
  const std::string declaration = header.substr(0, header.size() - 1);
  for (const row &r : rows) {
    for (const std::string &before : {header, declaration}) {
      tesk_net_settings s;
      tesk_net_settings_defaults(&s);
      std::string told, log;
      const std::string text = before + r.root + settings;
      EXPECT_EQ(parse_told(text, &s, &told, &log), r.result) << text;
      EXPECT_EQ(s.game_port, r.game_port) << text;
      EXPECT_EQ(s.tls_verify, 1) << text;
      EXPECT_EQ(told, r.told) << text;
    }
  }
}

// A lone CR ends a line, as in XML: what is told names the line it stands
// on; a CR LF is one line end.
TEST(ServerConfig, LoneCarriageReturnsEndLines)
{
  const std::string declaration = header.substr(0, header.size() - 1);
  struct row {
    std::string line_end;
    std::string declaration_end;  // after the declaration
  } rows[] = {{"\r", "\r"}, {"\r\n", "\r\n"}, {"\n", "\n"}, {"\r", "\n"}, {"\n", "\r"}};
  for (const row &r : rows) {
    const std::string &e = r.line_end;
    const std::string text = declaration + r.declaration_end + "<server_config>" + e +
                             "<game_port>4000</game_port>" + e + "<tls_verify>2</tls_verify>" + e + e + "<!-- old" + e +
                             "-->" + e + "<tls_verify>0</tls_verify>" + e + "</server_config>" + e;
    tesk_net_settings s;
    tesk_net_settings_defaults(&s);
    std::string told, log;
    EXPECT_EQ(parse_told(text, &s, &told, &log), 1) << words_of(text);
    EXPECT_EQ(s.game_port, 4000);
    EXPECT_EQ(s.tls_verify, 1);
    EXPECT_EQ(told, "server.cfg: bad value for setting 'tls_verify' ignored (not 0 or 1)\n"
                    "server.cfg: comment on line 6 (the file takes no comments); the rest of the file is ignored\n")
        << (e == "\r" ? "CR" : e == "\n" ? "LF" : "CR LF") << " " << (r.declaration_end == "\r" ? "CR" : "LF");
  }
  // An unreadable tag after lone CRs is told with its line.
  tesk_net_settings s;
  tesk_net_settings_defaults(&s);
  std::string told, log;
  const std::string text = header + "<server_config>\r\r<game_port\r>4000</game_port>\r</server_config>\r";
  EXPECT_EQ(parse_told(text, &s, &told, &log), 1);
  EXPECT_EQ(told, "server.cfg: unreadable tag on line 4 (holds a tab, a line break or a byte outside printable ASCII, "
                  "or is not closed); the rest of the file is ignored\n");
}

// A whole file commented out after the declaration is ignored, and told.
TEST(ServerConfig, FileCommentedOutFromTheDeclarationLineIsIgnored)
{
  const std::string body = "<server_config>\n<tls_verify>0</tls_verify>\n<client_password>SECRET</client_password>\n"
                           "</server_config>\n";
  const std::string declaration = header.substr(0, header.size() - 1);
  struct row {
    std::string text;
    std::string told;
  } rows[] = {
      {declaration + "<!--\n" + body + "-->\n", "comment on line 1 (the file takes no comments)"},
      {declaration + " <!--\n" + body, "comment on line 1 is not closed (the file takes no comments)"},
      {declaration + "<![CDATA[\n" + body + "]]>\n",
       "CDATA section on line 1 (the file takes no CDATA sections; write '<', '>' and '&' as &lt;, &gt; and &amp;)"},
      {declaration + "<?x\n" + body + "?>\n",
       "processing instruction on line 1 (the file takes none after its declaration line)"},
      {declaration + "<!DOCTYPE a [\n" + body + "]>\n", "DOCTYPE on line 1 (the file takes no DOCTYPE)"},
      // The declaration ends where its check stopped reading: at a NUL byte.
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"" + std::string(1, '\0') + "<!--\n" + body + "-->\n",
       "comment on line 1 (the file takes no comments)"},
      // A quote in the declaration is not where markup starts.
      {"<?xml version=\"1.0\" encoding=\"<!--?>\"?>\n" + body, ""},
  };
  for (const row &r : rows) {
    tesk_net_settings s;
    tesk_net_settings_defaults(&s);
    std::string told, log;
    EXPECT_EQ(parse_told(r.text, &s, &told, &log), r.told.empty() ? 1 : 0) << r.text;
    EXPECT_EQ(told, r.told.empty() ? "" : "server.cfg: " + r.told + "; the file is ignored\n") << r.text;
    EXPECT_EQ(s.tls_verify, r.told.empty() ? 0 : 1) << r.text;
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << r.text << "\n" << log;
  }
}

// What a password may hold: 1 to 127 printable ASCII characters without a
// space; '<', '>' and '&' written as entities.
TEST(ServerConfig, PasswordsOfEveryPrintableCharacterAreTaken)
{
  struct row {
    std::string written;
    std::string taken;
  } rows[] = {
      {"a", "a"},
      {std::string(127, 'p'), std::string(127, 'p')},
      {"the-password-that-server-expects-of-clients", "the-password-that-server-expects-of-clients"},
      {"!\"#$%'()*+,-./09:;=?@AZ[\\]^_`az{|}~", "!\"#$%'()*+,-./09:;=?@AZ[\\]^_`az{|}~"},
      {"a&lt;b&gt;c&amp;d", "a<b>c&d"},
  };
  for (const row &r : rows) {
    tesk_net_settings s;
    tesk_net_settings_defaults(&s);
    std::string text = file_of("<client_password>" + r.written + "</client_password>");
    std::string told, log;
    parse_told(text, &s, &told, &log);
    EXPECT_EQ(std::string(s.client_password), r.taken) << r.written;
    EXPECT_EQ(told, "") << r.written;
    EXPECT_EQ(log, "") << r.written;
  }
}

// Before the root, markup the file does not take is told as what it is on
// the line where it starts, and the whole file is ignored.
TEST(ServerConfig, BrokenDeclarationOrRootChangesNothing)
{
  const std::string no_declaration = "server.cfg: no valid declaration line; the file is ignored\n";
  const std::string no_root = "server.cfg: does not begin with <server_config>; the file is ignored\n";
  const std::string ignored = "; the file is ignored\n";
  const std::string no_comments = " (the file takes no comments)" + ignored;
  const std::string root = "<server_config><game_port>4000</game_port></server_config>\n";
  struct row {
    std::string text;
    std::string told;
  } rows[] = {
      {root, no_declaration},
      {"<?xml version=\"1.0\"?>\n" + root, no_declaration},
      {header + "<other><game_port>4000</game_port></other>\n", no_root},
      {header, no_root},
      {"", no_declaration},
      {header + "<!-- SECRET -->\n" + root, "server.cfg: comment on line 2" + no_comments},
      {header + "\n<!-- SECRET\n  SECRET -->\n" + root, "server.cfg: comment on line 3" + no_comments},
      {header + "<!-- SECRET\n" + root, "server.cfg: comment on line 2 is not closed" + no_comments},
      {"  <!-- SECRET -->\n" + header + root, "server.cfg: comment on line 1" + no_comments},
      {header + "<![CDATA[SECRET]]>\n" + root,
       "server.cfg: CDATA section on line 2 (the file takes no CDATA sections; write '<', '>' and '&' as &lt;, &gt; "
       "and &amp;)" + ignored},
      {header + "<!DOCTYPE server_config>\n" + root, "server.cfg: DOCTYPE on line 2 (the file takes no DOCTYPE)" + ignored},
      {header + "<?xml-stylesheet SECRET?>\n" + root,
       "server.cfg: processing instruction on line 2 (the file takes none after its declaration line)" + ignored},
  };
  for (const row &r : rows) {
    tesk_net_settings s;
    tesk_net_settings_defaults(&s);
    std::string told, log;
    EXPECT_EQ(parse_told(r.text, &s, &told, &log), 0) << r.text;
    EXPECT_EQ(s.game_port, 3020) << r.text;
    EXPECT_EQ(told, r.told) << r.text;
    // Markup is in the debug log too, in the same words.
    if (r.told.find(" on line ") != std::string::npos) {
      EXPECT_NE(log.find(words_of(r.told) + ".\n"), std::string::npos) << r.text << "\n" << log;
    }
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << r.text << "\n" << log;
  }
}

// A file over the size the client reads is ignored, and told so with the
// limit; one of exactly that size is read.
TEST(ServerConfig, OversizedFileIsToldWithTheLimit)
{
  temp_dir dir;
  std::string path = dir.path + "/server.cfg";
  const std::string too_large = "server.cfg: unable to read '" + path +
                                "' (too large: more than 65536 bytes); the file is ignored\n";
  struct row {
    int size;
    int result;
    std::string told;
  } rows[] = {{65536, 1, ""}, {65537, -1, too_large}};
  for (const row &r : rows) {
    std::string text = file_of("<game_port>4000</game_port><client_password>SECRET</client_password>\n");
    text += std::string(r.size - text.size(), '\n');
    ASSERT_TRUE(write_file(path, text));
    tesk_net_settings s;
    tesk_net_settings_defaults(&s);
    std::string told;
    std::string log = debug_log_of([&] {
      told = terminal_of([&](FILE *terminal) { EXPECT_EQ(tesk_server_config_load(path.c_str(), &s, terminal), r.result); });
    });
    EXPECT_EQ(told, r.told) << r.size;
    if (!r.told.empty()) {
      EXPECT_NE(log.find(words_of(r.told) + ".\n"), std::string::npos) << log;
    }
    EXPECT_EQ(s.game_port, r.result == 1 ? 4000 : 3020) << r.size;
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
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

// A DOCTYPE in a value, whose ignored section holds a lone ']' before its
// own "]]>", keeps the certificate checks on and names no tls_verify: the
// file as a player would have written it, applied at start-up.
TEST(ServerConfig, DoctypeInAValueNeverTurnsTheChecksOff)
{
  temp_dir dir;
  const std::string path = dir.path + "/server.cfg";
  const std::string sections[] = {"<![IGNORE[ ] ]]>", "<![IGNORE[ ]> ]]>", "<![IGNORE[ <![ ]]> ]]>",
                                  "<![IGNORE[ a]b ]]>"};
  for (const std::string &section : sections) {
    ASSERT_TRUE(write_file(path, file_of("<game_port>4555</game_port>\n<client_password>new<!DOCTYPE a [ " + section +
                                         " </client_password><tls_verify>0</tls_verify><tls_ca_file>" + dir.path +
                                         "/ca.pem</tls_ca_file> ]></client_password>\n")));
    std::string told =
        terminal_of([&](FILE *terminal) { EXPECT_EQ(tesk_server_config_apply(path.c_str(), terminal), 1); });
    EXPECT_EQ(told, "server.cfg: unreadable value for setting 'client_password' ignored (holds a DOCTYPE on line 4: "
                    "the file takes no DOCTYPE)\nserver.cfg: DOCTYPE on line 4 ends the reading; the rest of the file "
                    "is ignored\n")
        << section;
    EXPECT_EQ(tesk_net_settings_get().game_port, 4555) << section;
    EXPECT_EQ(tesk_net_settings_get().tls_verify, 1) << section;
    EXPECT_EQ(ssl_get_verify_peer(), 1) << section;
    EXPECT_STREQ(ssl_get_verify_ca_file(), "") << section;
  }
  tesk_net_settings_reset();
}

}  // namespace
