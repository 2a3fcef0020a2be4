// The test world server: started as its own process on 127.0.0.1, a client
// entry logs in to it over TLS and receives scenario text, the demo world's
// tags, or in the echo world the welcome, the ping answer and the echo of its
// lines. A kept TLS directory gives the same authority across restarts.
#include "login_test_world.h"
#include "../../tools/testworld/flood.cpp"
#include "../../tools/testworld/scenario.cpp"

#include "net_settings.h"
#include "test_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace login_test;

namespace {

struct world_process {
  pid_t pid = -1;
  int out = -1;
  int in = -1; // the process's standard input
  std::string output;
  int port = 0;
  bool ended = false; // the process closed its output

  bool start(const std::vector<std::string> &args)
  {
    const char *bin = getenv("VANDREL_BINARY_DIR");
    std::string path = std::string(bin ? bin : ".") + "/tools/testworld/testworld";
    int fds[2], input[2];
    if (pipe(fds) != 0)
      return false;
    if (pipe(input) != 0)
      return false;
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(path.c_str()));
    for (auto &a : args)
      argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    fflush(nullptr);
    pid = fork();
    if (pid == 0) {
      dup2(fds[1], 1);
      dup2(input[0], 0);
      close(fds[0]);
      close(fds[1]);
      close(input[0]);
      close(input[1]);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
    close(fds[1]);
    close(input[0]);
    in = input[1];
    out = fds[0];
    fcntl(out, F_SETFL, fcntl(out, F_GETFL) | O_NONBLOCK);
    // The first line names the port.
    for (int i = 0; i < 1000 && port == 0 && !ended; i++) {
      poll_output();
      size_t at = output.find("port ");
      if (at != std::string::npos && output.find('\n', at) != std::string::npos)
        port = atoi(output.c_str() + at + 5);
      else
        usleep(5000);
    }
    return port > 0;
  }
  void poll_output()
  {
    char buf[4096];
    ssize_t n;
    while ((n = read(out, buf, sizeof buf)) > 0)
      output.append(buf, (size_t)n);
    if (n == 0)
      ended = true;
  }
  bool printed(const std::string &text)
  {
    poll_output();
    return output.find(text) != std::string::npos;
  }
  ~world_process()
  {
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status;
      waitpid(pid, &status, 0);
    }
    if (out >= 0)
      close(out);
    if (in >= 0)
      close(in);
  }
};

class Testworld : public ::testing::Test {
 protected:
  std::string dir;
  recording_entry *client = nullptr;

  void SetUp() override
  {
    test_log_clear();
    dir = make_temp_dir();
    ASSERT_FALSE(dir.empty());
    // Our own child reaping only; the framework's handler is not installed here.
    signal(SIGCHLD, SIG_DFL);
  }
  void TearDown() override
  {
    close_world();
    delete client;
    remove_dir(dir);
  }

  void connect_to(int port, const std::string &ca, const char *pass = TESK_DEFAULT_CLIENT_PASSWORD)
  {
    ssl_set_certificate_file(nullptr);
    ssl_set_private_key_file(nullptr);
    ssl_set_verify_ca_file(ca.c_str());
    ssl_set_verify_peer(1);
    ASSERT_EQ(init_ssl(), 1);
    client = new recording_entry;
    client->flags = TESK_ENTRY_OUTGOING;
    client->set_host_address("127.0.0.1");
    client->port = port;
    client->set_username(TESK_DEFAULT_CLIENT_USER);
    client->set_password(pass);
    client->password_mode = 1;
    client->set_tls_name("localhost");
    ASSERT_EQ(client->start_connection(), 1);
  }

  // Writes steps as a scenario file, starts world with it and connects.
  void start_with_scenario(world_process &world, const std::string &steps)
  {
    std::string scenario = dir + "/steps.scenario";
    {
      std::ofstream f(scenario);
      f << steps;
    }
    ASSERT_TRUE(world.start({"--port", "0", "--ca-out", dir + "/ca.pem", "--scenario", scenario}));
    connect_to(world.port, dir + "/ca.pem");
  }

  bool received(const std::string &fragment)
  {
    for (auto &t : client->texts)
      if (t.find(fragment) != std::string::npos)
        return true;
    return false;
  }
};

TEST_F(Testworld, RunsAScenarioForALoggedInClient)
{
  std::string scenario = dir + "/steps.scenario";
  {
    std::ofstream f(scenario);
    f << "# test steps\n"
         "line Scenario start\n"
         "tag hp 1 2 3 4 5 6\n"
         "wait look*\n"
         "send You see a \\e[1mlamp\\e[0m.\\n\n"
         "token hero PUB PRIV\n"
         "flood 50\n"
         "transaction\n"
         "close\n";
  }
  world_process world;
  ASSERT_TRUE(world.start({"--port", "0", "--ca-out", dir + "/ca.pem", "--scenario", scenario}));
  connect_to(world.port, dir + "/ca.pem");
  ASSERT_TRUE(drive([&] { return received("Scenario start"); }));
  EXPECT_TRUE(received(";shp;1 2 3 4 5 6;ehp;"));
  EXPECT_TRUE(client->saw("status 4"));
  EXPECT_TRUE(world.printed("login _orvex from 127.0.0.1"));

  send_text(*client, "look at the lamp\n");
  ASSERT_TRUE(drive([&] { return client->saw_prefix("closed"); }));
  EXPECT_TRUE(received("You see a \x1b[1mlamp\x1b[0m.\n"));
  EXPECT_TRUE(received("4353:hero\nPUB\nPRIV\n"));
  EXPECT_TRUE(world.printed("client: look at the lamp"));
  // The flood: 50 generated coloured lines in order, then the transaction,
  // which the client answers (here by refusing it).
  int flood = 0;
  for (const std::string &t : client->texts)
    if (t == "4352:" + scenario_flood_line(flood))
      flood++;
  EXPECT_EQ(flood, 50);
  EXPECT_NE(scenario_flood_line(7).find("\x1b["), std::string::npos);
  EXPECT_EQ(scenario_flood_line(7).substr(scenario_flood_line(7).size() - 2), "\r\n");
  ASSERT_TRUE(drive([&] { return world.printed("flood: 50 lines"); }));
  ASSERT_TRUE(drive([&] { return world.printed("transaction answered"); }));
}

// A flood's frames: batched, a frame holds many lines; single, each line is
// a frame of its own, a plain packet, not a batch of one.
TEST(TestworldFrames, SingleMakesAFrameALine)
{
  for (bool single : {false, true}) {
    SCOPED_TRACE(single);
    flood_frames out;
    ASSERT_TRUE(flood_prepare(0, 3000, 2, single, &out));
    long frames = 0, batches = 0;
    for (const std::string &piece : out.pieces) {
      const unsigned char *at = (const unsigned char *)piece.data();
      for (size_t left = piece.size(), n; left > 0; at += n, left -= n) {
        n = flood_frame_size(at, left);
        ASSERT_GT(n, 3u);
        frames++;
        batches += (at[3] & TESK_FRAME_BATCH) != 0;
      }
    }
    EXPECT_EQ(frames == 3000, single);
    EXPECT_EQ(batches == 0, single);
  }
  std::vector<scenario_step> steps;
  std::vector<std::string> errors;
  const char *text = "flood 5 single\nflood 6\nflood 7 double\nflood 8 channels 4\nflood 9 single channels 64\n"
                     "flood 3 channels 0\nflood 3 channels 65\nflood 3 channels\nflood 3 channels 2 single\n";
  ASSERT_EQ(scenario_parse(text, strlen(text), &steps, &errors), 4);
  struct parsed {
    long lines;
    bool single;
    int channels;
  } expected[] = {{5, true, 0}, {6, false, 0}, {8, false, 4}, {9, true, 64}};
  for (size_t i = 0; i < 4; i++) {
    EXPECT_EQ(steps[i].lines, expected[i].lines);
    EXPECT_EQ(steps[i].single, expected[i].single) << i;
    EXPECT_EQ(steps[i].channels, expected[i].channels) << i;
  }
  std::string only = "flood takes only \"single\" and \"channels K\" after its lines";
  std::string count = "flood channels needs a number (1 to 64)";
  EXPECT_EQ(errors, (std::vector<std::string>{"line 3: " + only, "line 6: " + count, "line 7: " + count,
                                              "line 8: " + count, "line 9: " + only}));
  // A diverted line: the chat tags around it, its channel by its number.
  EXPECT_EQ(scenario_flood_channel_line("text\r\n", 7, 3), ";schdiv;flood1;echdiv;text\r\n;tchudiv;");
  EXPECT_EQ(scenario_flood_channel_line("text\r\n", 7, 0), "text\r\n");
}

// A newlines step's frames: each one packet of 65,528 line feeds, in about
// a hundred bytes compressed, as it is when plain; the step's words.
TEST(TestworldFrames, NewlinesMakesAFrameOfLineFeedsCompressedOrPlain)
{
  std::string packet = std::string("\x00\x11", 2) + std::string((size_t)flood_newlines_per_frame, '\n');
  for (bool plain : {false, true}) {
    SCOPED_TRACE(plain);
    flood_frames out;
    ASSERT_TRUE(flood_prepare_newlines(3, plain, &out));
    ASSERT_EQ(out.pieces.size(), 1u);
    const unsigned char *at = (const unsigned char *)out.pieces[0].data();
    size_t left = out.pieces[0].size();
    for (int frame = 0; frame < 3; frame++) {
      size_t n = flood_frame_size(at, left);
      ASSERT_GT(n, 4u);
      EXPECT_EQ(at[2], 0);
      EXPECT_EQ(at[3], plain ? 0 : TESK_FRAME_COMPRESSED);
      std::vector<unsigned char> inflated(TESK_FRAME_SCRATCH_SIZE);
      int size = (int)n - 4;
      if (plain) {
        memcpy(inflated.data(), at + 4, n - 4);
      } else {
        EXPECT_LT(n, 200u);
        ASSERT_EQ(tesk_inflate_frame_body(at + 4, (int)n - 4, inflated.data(), &size), TESK_INFLATE_OK);
      }
      EXPECT_EQ(std::string((const char *)inflated.data(), (size_t)size), packet);
      at += n;
      left -= n;
    }
    EXPECT_EQ(left, 0u);
  }
  std::vector<scenario_step> steps;
  std::vector<std::string> errors;
  const char *text = "newlines 4\nnewlines 5 plain\nnewlines 0\nnewlines 3 single\nnewlines\n";
  ASSERT_EQ(scenario_parse(text, strlen(text), &steps, &errors), 2);
  EXPECT_TRUE(steps[0].newlines && !steps[0].plain && steps[0].lines == 4);
  EXPECT_TRUE(steps[1].newlines && steps[1].plain && steps[1].lines == 5);
  std::string count = "newlines needs a number of frames (1 to 1000000)";
  EXPECT_EQ(errors, (std::vector<std::string>{"line 3: " + count, "line 4: newlines takes only \"plain\" after its frames",
                                              "line 5: " + count}));
}

// A longline step's frames: each one compressed packet of coloured words
// with no line feed, close to the step's size; the frames take their targets
// in turn, the popup first, the turn kept across rounds; the step's words.
TEST(TestworldFrames, LonglineMakesUnbrokenTextForItsTargetsInTurn)
{
  struct turn_case {
    const char *popup;
    int channels;
    long first;
    std::vector<std::string> heads;  // of each frame's text, in order
  };
  const std::string popup = ";sappend;Score;eappend;", ch0 = ";schdiv;flood0;echdiv;", ch1 = ";schdiv;flood1;echdiv;";
  const turn_case cases[] = {
      {"Score", 2, 0, {popup, ch0, ch1, popup}},
      {"Score", 2, 4, {ch0, ch1, popup, ch0}},
      {"", 2, 1, {ch1, ch0, ch1, ch0}},
      {"Score", 0, 0, {popup, popup, popup, popup}},
      {"", 0, 0, {"", "", "", ""}},
  };
  for (const turn_case &c : cases) {
    SCOPED_TRACE(std::string(c.popup) + " " + std::to_string(c.channels) + " " + std::to_string(c.first));
    flood_frames out;
    ASSERT_TRUE(flood_prepare_longline(c.first, 4, c.popup, c.channels, &out));
    ASSERT_EQ(out.pieces.size(), 1u);
    EXPECT_EQ(out.lines, 4);
    const unsigned char *at = (const unsigned char *)out.pieces[0].data();
    size_t left = out.pieces[0].size();
    long long text_bytes = 0;
    for (const std::string &head : c.heads) {
      size_t n = flood_frame_size(at, left);
      ASSERT_GT(n, 4u);
      EXPECT_EQ(at[3], TESK_FRAME_COMPRESSED);
      EXPECT_LT(n, 30000u);
      std::vector<unsigned char> inflated(TESK_FRAME_SCRATCH_SIZE);
      int size = (int)n - 4;
      ASSERT_EQ(tesk_inflate_frame_body(at + 4, (int)n - 4, inflated.data(), &size), TESK_INFLATE_OK);
      std::string packet((const char *)inflated.data(), (size_t)size);
      ASSERT_EQ(packet.substr(0, 2), std::string("\x00\x11", 2));
      std::string text = packet.substr(2);
      EXPECT_EQ(text.substr(0, head.size()), head);
      std::string tail = head.empty() ? "" : head == popup ? ";tunappend;" : ";tchudiv;";
      EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
      size_t words = text.size() - head.size() - tail.size();
      EXPECT_GT(words, (size_t)flood_longline_text - 200);
      EXPECT_LE(words, (size_t)flood_longline_text);
      EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
      text_bytes += (long long)words;
      at += n;
      left -= n;
    }
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(out.bytes, text_bytes);
    EXPECT_LT(out.text_bytes, out.bytes);  // the colour escapes are not shown
  }
  std::vector<scenario_step> steps;
  std::vector<std::string> errors;
  const char *text = "longline 4\nlongline 5 popup Score channels 20\nlongline 6 channels 3\nlongline 0\n"
                     "longline 3 popup\nlongline 3 channels 65\nlongline 3 plain\n";
  ASSERT_EQ(scenario_parse(text, strlen(text), &steps, &errors), 3);
  EXPECT_TRUE(steps[0].longline && steps[0].lines == 4 && steps[0].popup.empty() && steps[0].channels == 0);
  EXPECT_TRUE(steps[1].longline && steps[1].lines == 5 && steps[1].popup == "Score" && steps[1].channels == 20);
  EXPECT_TRUE(steps[2].longline && steps[2].lines == 6 && steps[2].popup.empty() && steps[2].channels == 3);
  EXPECT_EQ(errors, (std::vector<std::string>{"line 4: longline needs a number of frames (1 to 1000000)",
                                              "line 5: longline popup needs a name",
                                              "line 6: longline channels needs a number (1 to 64)",
                                              "line 7: longline takes only \"popup NAME\" and \"channels K\" after its frames"}));
}

// Frames of line feeds, more than the world prepares at a time, through the
// real connection to a client that inflates as the client does: every packet
// arrives whole and in order, between the lines around it.
TEST_F(Testworld, NewlinesStepSendsItsFramesInOrder)
{
  const int frames = 300;
  for (const char *option : {"", " plain"}) {
    SCOPED_TRACE(option);
    world_process world;
    start_with_scenario(world, "line before\nnewlines " + std::to_string(frames) + option + "\nline after\nclose\n");
    client->inflate_on_worker = 1;
    ASSERT_TRUE(drive([&] { return client->saw_prefix("closed"); }, 60));
    ASSERT_EQ(client->texts.size(), (size_t)frames + 2);
    EXPECT_EQ(client->texts.front(), "4352:before\n");
    EXPECT_EQ(client->texts.back(), "4352:after\n");
    std::string feeds = "4352:" + std::string((size_t)flood_newlines_per_frame, '\n');
    EXPECT_EQ(std::count(client->texts.begin(), client->texts.end(), feeds), frames);
    EXPECT_FALSE(test_log_contains("unframer"));
    close_world();
    delete client;
    client = nullptr;
  }
}

// A flood large enough for several frames per worker and several workers:
// the frames, made ahead on the world's threads, decode on this side's own
// unframer, and every line arrives once, in order, before the transaction.
class TestworldFlood : public Testworld {
 protected:
  void floods_in_order(const char *option, int channels = 0);
};

TEST_F(TestworldFlood, FramesMadeOnSeveralThreadsArriveInOrder) { floods_in_order(""); }

TEST_F(TestworldFlood, AFrameALineArrivesInOrder) { floods_in_order(" single"); }

TEST_F(TestworldFlood, LinesDivertedToChannelsArriveInOrder) { floods_in_order(" channels 3", 3); }

void TestworldFlood::floods_in_order(const char *option, int channels)
{
  const long lines = 20000;
  world_process world;
  start_with_scenario(world, "line before\nflood " + std::to_string(lines) + option +
                                 "\ntransaction\nline after\nclose\n");
  ASSERT_TRUE(drive([&] { return client->saw_prefix("closed"); }, 60));
  ASSERT_TRUE(drive([&] { return world.printed("transaction answered"); }));

  ASSERT_EQ(client->texts.size(), (size_t)lines + 2);
  EXPECT_EQ(client->texts.front(), "4352:before\n");
  EXPECT_EQ(client->texts.back(), "4352:after\n");
  long first_wrong = -1;
  for (long i = 0; i < lines && first_wrong < 0; i++)
    if (client->texts[(size_t)i + 1] != "4352:" + scenario_flood_channel_line(scenario_flood_line(i), i, channels))
      first_wrong = i;
  EXPECT_EQ(first_wrong, -1);
  EXPECT_FALSE(test_log_contains("unframer"));

  size_t at = world.output.find("flood: 20000 lines prepared in ");
  ASSERT_NE(at, std::string::npos);
  int threads = 0;
  EXPECT_EQ(sscanf(world.output.c_str() + at, "flood: %*d lines prepared in %*f s on %d threads", &threads), 1);
  if (std::thread::hardware_concurrency() > 1) {
    EXPECT_GT(threads, 1);
  }
  // The clock starts once the frames are made, with the first byte queued.
  EXPECT_LT(at, world.output.find("flood: 20000 lines, "));
  EXPECT_NE(world.output.find(" queued in "), std::string::npos);
}

TEST_F(Testworld, WelcomesEchoesAnswersPingsAndQuits)
{
  std::string certs = dir + "/certs";
  const char *source = getenv("VANDREL_SOURCE_DIR");
  std::string script = std::string(source ? source : ".") + "/tools/testworld/make_cert.sh";
  ASSERT_EQ(system(("sh '" + script + "' '" + certs + "' >/dev/null").c_str()), 0);
  world_process world;
  ASSERT_TRUE(world.start({"--port", "0", "--cert", certs + "/server.pem", "--key", certs + "/server.key",
                           "--ca-out", dir + "/unwritten.pem", "--interactive", "--echo"}));
  // With a certificate of its own there is no throwaway authority to write.
  EXPECT_TRUE(world.printed("--ca-out writes nothing with --cert"));
  EXPECT_NE(access((dir + "/unwritten.pem").c_str(), F_OK), 0);
  connect_to(world.port, certs + "/ca.pem");
  ASSERT_TRUE(drive([&] { return received("Welcome to the Vandrel test world."); }));
  EXPECT_TRUE(received(";slogin;Tester;elogin;"));

  send_text(*client, "ovping\nsay hi; there\n");
  ASSERT_TRUE(drive([&] { return received("You typed: say hi;; there\n"); }));
  EXPECT_TRUE(received(";sevent;ovpong;eevent;"));

  // Lines typed on the world's standard input reach the player.
  const char typed[] = "A voice booms: \\e[31mhello\\e[0m\n";
  ASSERT_EQ(write(world.in, typed, sizeof typed - 1), (ssize_t)(sizeof typed - 1));
  ASSERT_TRUE(drive([&] { return received("A voice booms: \x1b[31mhello\x1b[0m\n"); }));

  // "quit -check" only asks: a note, and the session goes on.
  send_text(*client, "quit -check\nsay still here\n");
  ASSERT_TRUE(drive([&] { return received("You typed: say still here\n"); }));
  EXPECT_TRUE(received("You can quit safely here."));
  EXPECT_FALSE(client->saw_prefix("closed"));

  send_text(*client, "quit\n");
  ASSERT_TRUE(drive([&] { return client->saw_prefix("closed"); }));
  EXPECT_TRUE(received("Goodbye."));
  EXPECT_TRUE(world.printed("closed _orvex: quit"));
}

// The demo world, the default without a scenario: the login sets up every
// pane; walking sends the map, the area and the exits, and a wall gives a
// walkfail; the goblin can be fought to its end; "quit -check" is answered
// with a note and "quit -f" ends the session with the log-off event.
TEST_F(Testworld, DemoWorldWalksFightsAndQuits)
{
  world_process world;
  ASSERT_TRUE(world.start({"--port", "0", "--ca-out", dir + "/ca.pem"}));
  connect_to(world.port, dir + "/ca.pem");
  ASSERT_TRUE(drive([&] { return received("[Exits: north east south west]"); }));
  for (const char *set_up :
       {";slogin;Tester;elogin;", ";shp;", ";sxpp;", ";sgroup;", "Aldra\n", ";swindow_create;Inventory\n",
        ";swindow_create;Score\n", ";sbf1;Look around;ebf1;", ";sb1;Look\nlook;eb1;", ";smap;@",
        ";sareaname;Brenmoor Village;eareaname;", ";sdirs;on CV;edirs;", ";sskystate;110 11 330 5:30 am;"})
    EXPECT_TRUE(received(set_up)) << set_up;

  // North through the gate into the wood, then west to the goblin.
  send_text(*client, "north\nn\n");
  ASSERT_TRUE(drive([&] { return received(";sareaname;Whispering Wood;eareaname;"); }));
  EXPECT_TRUE(received(";smap;A"));
  send_text(*client, "west\n");
  ASSERT_TRUE(drive([&] { return received("A scrawny goblin is here"); }));
  EXPECT_TRUE(received(";sb5;Attack goblin\nkill goblin;eb5;"));
  // The clearing has no exit north: the map shakes that way.
  send_text(*client, "north\n");
  ASSERT_TRUE(drive([&] { return received(";swalkfail;0;ewalkfail;"); }));

  send_text(*client, "kill goblin\n");
  ASSERT_TRUE(drive([&] { return received(";senemyhp;100 a scrawny goblin;eenemyhp;"); }));
  EXPECT_TRUE(received(";scombat;"));
  send_text(*client, "quit -check\n");
  ASSERT_TRUE(drive([&] { return received("You are fighting!"); }));
  ASSERT_TRUE(drive([&] { return received(";sncombat;;encombat;"); }, 60));
  EXPECT_TRUE(received(";ssound;combat/hit;esound;"));
  EXPECT_TRUE(received(";ssound;combat/death;esound;"));
  EXPECT_TRUE(received("The scrawny goblin shrieks and collapses"));
  EXPECT_FALSE(client->saw_prefix("closed"));

  send_text(*client, "quit -f\n");
  ASSERT_TRUE(drive([&] { return client->saw_prefix("closed"); }));
  EXPECT_TRUE(received(";sevent;logoff;eevent;"));
  EXPECT_TRUE(world.printed("closed _orvex: quit"));
}

// A kept TLS directory: the first run makes the authority and certificate,
// a restart reuses them (a client trusting the first still logs in), and a
// key that no longer fits is replaced.
TEST_F(Testworld, KeepsItsAuthorityInATlsDirectory)
{
  std::string tls = dir + "/tls";
  auto read = [](const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  std::string first_ca;
  {
    world_process world;
    ASSERT_TRUE(world.start({"--port", "0", "--tls-dir", tls, "--echo"}));
    EXPECT_TRUE(world.printed("made the certificate authority"));
    first_ca = read(tls + "/ca.pem");
    ASSERT_NE(first_ca.find("BEGIN CERTIFICATE"), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat((tls + "/server.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "the key is for us alone";
    EXPECT_NE(access((tls + "/ca.key").c_str(), F_OK), 0) << "the authority's key is never kept";
  }
  world_process again;
  ASSERT_TRUE(again.start({"--port", "0", "--tls-dir", tls, "--echo"}));
  EXPECT_TRUE(again.printed("reusing the certificate authority"));
  EXPECT_EQ(read(tls + "/ca.pem"), first_ca);
  connect_to(again.port, tls + "/ca.pem");
  ASSERT_TRUE(drive([&] { return received("Welcome to the Vandrel test world."); }));

  test_certificates::files other;
  ASSERT_TRUE(test_certificates::make(dir, "other_", &other));
  ASSERT_EQ(rename(other.server_key.c_str(), (tls + "/server.key").c_str()), 0);
  world_process renewed;
  ASSERT_TRUE(renewed.start({"--port", "0", "--tls-dir", tls, "--echo"}));
  EXPECT_TRUE(renewed.printed("made the certificate authority"));
  EXPECT_NE(read(tls + "/ca.pem"), first_ca);
}

// A second login for the same account replaces the first connection: the
// first is told why, and only then closed; the second plays on.
TEST_F(Testworld, TellsAReplacedConnectionWhyBeforeClosingIt)
{
  world_process world;
  ASSERT_TRUE(world.start({"--port", "0", "--ca-out", dir + "/ca.pem", "--echo"}));
  connect_to(world.port, dir + "/ca.pem");
  ASSERT_TRUE(drive([&] { return received("Welcome to the Vandrel test world."); }));
  std::unique_ptr<recording_entry> first(client);
  client = nullptr;

  connect_to(world.port, dir + "/ca.pem");
  ASSERT_TRUE(drive([&] { return first->saw_prefix("closed"); }));
  // A closed entry receives nothing more: the text came before the close.
  ASSERT_FALSE(first->texts.empty());
  EXPECT_EQ(first->texts.back(), "4352:Another client logged in as _orvex; this connection is closed.\n");
  EXPECT_TRUE(world.printed("closed _orvex from 127.0.0.1: another client logged in from 127.0.0.1\n"))
      << world.output;

  ASSERT_TRUE(drive([&] { return received("Welcome to the Vandrel test world."); }));
  send_text(*client, "ovping\n");
  ASSERT_TRUE(drive([&] { return received(";sevent;ovpong;eevent;"); }));
  EXPECT_FALSE(client->saw_prefix("closed"));
}

TEST_F(Testworld, RefusesAWrongPassword)
{
  world_process world;
  ASSERT_TRUE(world.start({"--port", "0", "--ca-out", dir + "/ca.pem"}));
  connect_to(world.port, dir + "/ca.pem", "wrongpw");
  ASSERT_TRUE(drive([&] { return client->saw_prefix("closed"); }));
  EXPECT_TRUE(client->saw("status 3 Invalid Login"));
}

// The world reads the client's server settings file: its password replaces
// the built-in one, and a file in any other format stops the world.
TEST_F(Testworld, ReadsTheClientsServerSettingsFile)
{
  std::string settings = dir + "/server.cfg";
  {
    std::ofstream f(settings);
    f << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
         "<server_config>\n  <client_password>otherpw1</client_password>\n</server_config>\n";
  }
  world_process world;
  ASSERT_TRUE(world.start({"--port", "0", "--ca-out", dir + "/ca.pem", "--settings", settings}));
  connect_to(world.port, dir + "/ca.pem", TESK_DEFAULT_CLIENT_PASSWORD);
  ASSERT_TRUE(drive([&] { return client->saw_prefix("closed"); }));
  EXPECT_TRUE(client->saw("status 3 Invalid Login"));

  std::string key_value = dir + "/old.settings";
  {
    std::ofstream f(key_value);
    f << "client_password otherpw1\n";
  }
  world_process old;
  EXPECT_FALSE(old.start({"--port", "0", "--settings", key_value}));
  int status = 0;
  waitpid(old.pid, &status, 0);
  old.pid = -1;
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST_F(Testworld, RejectsBadOptionsAndScenarios)
{
  std::string bad = dir + "/bad.scenario";
  {
    std::ofstream f(bad);
    f << "dance wildly\ntag bad;name x\n";
  }
  world_process world;
  EXPECT_FALSE(world.start({"--port", "0", "--scenario", bad}));
  int status = 0;
  waitpid(world.pid, &status, 0);
  world.pid = -1;
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

} // namespace
