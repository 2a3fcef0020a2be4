// Log export: the HTML and plain-text bytes written from an ANSI display's
// render list, and write failures on a full disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ansi_display_colors.h"
#include "ansi_display_state.h"
#include "log_export.h"
#include "textctrl_store.h"

namespace {

// Tests the export of an ANSI display's log to HTML or plain text, and the failures when writing
// breaks. Each test gets a fresh store, a display over it and its own temporary directory, with
// color table 0 set and the display's colors reset. feed sends bytes through the display's socket
// path so that escape codes are parsed, and save writes the log and then reads the whole file
// back. An HTML result is checked as a head with a timestamped title, a fixed style sheet, and
// then span runs.
struct export_fixture : ::testing::Test {
  tesk_textctrl_store store;
  tesk_ansi_display_state display{&store};
  std::string dir;

  void SetUp() override
  {
    // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array; the
    // made directory's name is then read back from it.
    char tmpl[] = "/tmp/vandrel-log-export-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // The table is set through a free function rather than on the display, so it is set back to 0
    // here and in TearDown, and a table one test chooses cannot reach the next.
    tesk_ansi_set_color_table(0);
    display.reset_colors();
  }
  void TearDown() override
  {
    // The path is quoted for the shell; the mkdtemp template has no quote in it that could end the
    // quoting early.
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
    tesk_ansi_set_color_table(0);
  }
  void feed(const std::string &s) { display.display_socket_data(s.data(), (int)s.size()); }
  std::string save(int html)
  {
    // HTML and text saves go to different files, so one test can save both and read each back.
    std::string path = dir + (html ? "/log.html" : "/log.txt");
    // A return of 1 is success; the full-disk test expects 0 when writing fails.
    EXPECT_EQ(tesk_ansi_save_log_file(&display, path.c_str(), html), 1);
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

// The style sheet written after the title; the style-sheet test shows these values appear even
// when another color table is current.
const char *const html_head_after_title =
    "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\" >\n"
    "<style type=\"text/css\">\n"
    "body     {background-color:#000000}\n"
    ".dwhite  {color:606060}\n.white   {color:a0a0a0}\n.bwhite  {color:ffffff}\n"
    ".dred    {color:550000}\n.red     {color:aa0000}\n.bred    {color:ff5555}\n"
    ".dyellow {color:774000}\n.yellow  {color:aa8800}\n.byellow {color:ffff55}\n"
    ".dgreen  {color:005500}\n.green   {color:00aa00}\n.bgreen  {color:55ff55}\n"
    ".dcyan   {color:008060}\n.cyan    {color:0080aa}\n.bcyan   {color:40ffff}\n"
    ".dblue   {color:000088}\n.blue    {color:0000cc}\n.bblue   {color:5050ff}\n"
    ".dpurple {color:550088}\n.purple  {color:aa00cc}\n.bpurple {color:ff40ff}\n"
    "</style>\n</head>\n<body><pre><tt>\n";

// Checks the doctype, html, head and title lines (the title carries the ctime
// text of the save, "Www Mmm dd hh:mm:ss yyyy\n") and returns the rest.
std::string check_title(const std::string &html)
{
  const std::string head =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html>\n<head>\n"
      "<title>Vandrel Logfile - ";
  EXPECT_EQ(html.compare(0, head.size(), head), 0) << html.substr(0, 200);
  size_t at = head.size();
  // 25 characters: ctime's 24 plus its newline. Positions 3, 7, 13 and 16 are the space and colon
  // separators of the stated layout.
  std::string when = html.substr(at, 25);
  EXPECT_EQ(when.size(), 25u);
  if (when.size() == 25) {
    EXPECT_EQ(when[3], ' ');
    EXPECT_EQ(when[7], ' ');
    EXPECT_EQ(when[13], ':');
    EXPECT_EQ(when[16], ':');
    EXPECT_EQ(when[24], '\n');
  }
  at += 25;
  EXPECT_EQ(html.compare(at, 9, "</title>\n"), 0);
  // Returns empty instead of calling substr past the end when nothing follows the title.
  return html.size() > at + 9 ? html.substr(at + 9) : std::string();
}

TEST_F(export_fixture, empty_log)
{
  std::string html = save(1);
  // Even an empty log gets the full head and the closing tags in HTML, while the text file is
  // empty.
  EXPECT_EQ(check_title(html), std::string(html_head_after_title) + "\n</tt></pre></body>\n</html>\n");
  EXPECT_EQ(save(0), "");
}

TEST_F(export_fixture, runs_with_classes_and_escapes)
{
  // Traced: the first line has no codes and comes out "white" with its newline inside the span;
  // bold plus 31 gives "bred"; reset gives "white" again for " def"; dim plus 35 gives "dpurple";
  // a new color after dim gives plain "cyan", and the blink code adds no run of its own.
  feed("a<b & c>d\n\x1b[1m\x1b[31mhot\x1b[0m def\x1b[2m\x1b[35mdim\x1b[36m\x1b[5mblink");
  std::string body = check_title(save(1)).substr(strlen(html_head_after_title));
  EXPECT_EQ(body,
            "<span class=\"white\">a&lt;b &amp; c&gt;d\n</span>"
            "<span class=\"bred\">hot</span>"
            "<span class=\"white\"> def</span>"
            "<span class=\"dpurple\">dim</span>"
            "<span class=\"cyan\">blink</span>"
            "\n</tt></pre></body>\n</html>\n");
  // The text export drops escape codes and leaves &, < and > as they are.
  EXPECT_EQ(save(0), "a<b & c>d\nhot defdimblink");
}

TEST_F(export_fixture, style_sheet_uses_default_table_whatever_is_current)
{
  // The display's colors are reset after switching tables, yet the HTML style sheet still lists
  // the default entry, and the second check asserts that the other string is absent from the whole
  // file.
  tesk_ansi_set_color_table(1);
  display.reset_colors();
  feed("x");
  std::string html = save(1);
  EXPECT_NE(html.find(".dred    {color:550000}\n"), std::string::npos);
  EXPECT_EQ(html.find("800000"), std::string::npos);
}

TEST_F(export_fixture, long_run_is_written_whole)
{
  std::string big(20000, 'q');
  // append_text skips socket parsing; 20000 characters shows a long run is written in one span,
  // neither split nor cut.
  display.append_text(big.c_str());
  EXPECT_EQ(save(0), big);
  std::string html = save(1);
  EXPECT_NE(html.find("<span class=\"white\">" + big + "</span>"), std::string::npos);
}

TEST_F(export_fixture, bogus_class_for_unknown_code)
{
  // The node is zeroed, and only code and flags are set. With flags 4, code 0x30 yields "bogus"
  // while 0x35 yields "bpurple"; flags 16 with code 0 yields "white".
  tesk_render_list node{};
  node.code = 0x30;
  node.flags = 4;
  char css[32];
  render_get_html_color(&node, css, sizeof css);
  EXPECT_STREQ(css, "bogus");
  node.code = 0x35;
  render_get_html_color(&node, css, sizeof css);
  EXPECT_STREQ(css, "bpurple");
  node.flags = 16;
  node.code = 0;
  render_get_html_color(&node, css, sizeof css);
  EXPECT_STREQ(css, "white");
}

TEST_F(export_fixture, full_disk_is_a_failure)
{
  feed("some text for the log\n");
  // /dev/full opens but fails every write with no space left, so both modes must report 0.
  EXPECT_EQ(tesk_ansi_save_log_file(&display, "/dev/full", 1), 0);
  EXPECT_EQ(tesk_ansi_save_log_file(&display, "/dev/full", 0), 0);
  // A path whose directory does not exist fails at open, and this too returns 0.
  EXPECT_EQ(tesk_ansi_save_log_file(&display, (dir + "/no/such/dir/log").c_str(), 0), 0);
  FILE *f = fopen("/dev/full", "wb");
  ASSERT_NE(f, nullptr);
  // save_text on an open stream whose writes fail also returns 0; the stream is still closed
  // afterwards.
  EXPECT_EQ(display.save_text(f), 0);
  fclose(f);
}

}  // namespace
