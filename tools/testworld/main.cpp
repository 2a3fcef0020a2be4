// testworld: a small game server for tests and demos, built on the network
// library's own server side. It listens on 127.0.0.1, speaks TLS, accepts the
// client's login against a small account list, prints every line the client
// sends and answers with game text from a scenario, from standard input
// (--interactive), from the demo world (the default) or, with --echo, with
// the plain echo of each line. With --soundpack it also serves a sound pack
// over plain HTTP, as the client's updater fetches one.
#include "fixed_string.h"
#include "net_settings.h"
#include "server_config.h"
#include "password_hash.h"
#include "random.h"
#include "scenario.h"
#include "server_accept.h"
#include "server_main.h"
#include "soundpack_server.h"
#include "ssl_startup.h"
#include "test_certificates.h"
#include "tls_store.h"
#include "world.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <poll.h>
#include <sys/select.h>
#include <unistd.h>
#include <vector>

// Set to 1 by --verbose; library_log in hooks.cpp then prints every library message, not only
// those whose bits include 1 or 2.
extern int testworld_verbose;

namespace {

const char *usage =
    "usage: testworld [--port N] [--cert FILE --key FILE | --tls-dir DIR] [--ca-out FILE]\n"
    "                 [--settings FILE] [--accounts FILE] [--scenario FILE | --echo]\n"
    "                 [--interactive] [--soundpack DIR [--soundpack-port N]] [--verbose]\n"
    "  --port N        port on 127.0.0.1 (0 picks a free one; default: the settings' game port)\n"
    "  --cert, --key   server certificate and key (PEM); without them a throwaway authority\n"
    "                  and certificate for localhost and 127.0.0.1 are made in memory\n"
    "  --tls-dir DIR   keeps the throwaway authority (DIR/ca.pem) and certificate in DIR and\n"
    "                  reuses them on later runs while they are valid\n"
    "  --ca-out FILE   writes the throwaway authority's certificate there, for the client to trust\n"
    "                  (nothing with --cert: trust the authority that signed it)\n"
    "  --settings FILE the client's server settings file, server.cfg (its client_password is the _orvex password)\n"
    "  --accounts FILE lines of \"user password-hash-text\" instead of the _orvex account\n"
    "  --scenario FILE steps to run after each login (see scenario.h) instead of the demo world\n"
    "  --echo          the plain echo world instead of the demo world\n"
    "  --interactive   standard input lines are sent to the logged-in players as game text\n"
    "  --soundpack DIR serves the files under DIR as a sound pack over HTTP on 127.0.0.1:\n"
    "                  /soundpack/file_manifest_audio.txt.gz lists them, /soundpack/<name> is each\n"
    "  --soundpack-port N  its port (default 0: any free one)\n";

// Reads the whole file byte for byte (binary, so CR LF stays as it is) into out; false only when
// the file cannot be opened, and out is then left as it was.
bool read_file(const std::string &path, std::string *out)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  std::stringstream s;
  s << in.rdbuf();
  *out = s.str();
  return true;
}

// A port of -1 means --port was not given: main then takes the game port from the settings, after
// loading any --settings file. A port of 0 lets the system pick a free one.
struct options {
  int port = -1;
  int soundpack_port = 0;
  std::string cert, key, tls_dir, ca_out, settings, accounts, scenario, soundpack;
  bool interactive = false;
  bool echo = false;
};

// The options that take a text, each with the field it sets.
const struct {
  const char *flag;
  // A pointer to a member, so one loop in parse_options fills every option that takes text.
  std::string options::*field;
} text_options[] = {
    {"--soundpack", &options::soundpack}, {"--cert", &options::cert},         {"--key", &options::key},
    {"--tls-dir", &options::tls_dir},     {"--ca-out", &options::ca_out},     {"--settings", &options::settings},
    {"--accounts", &options::accounts},   {"--scenario", &options::scenario},
};

// False when a word is unknown, a value is missing or a port is bad; main then prints the usage
// and exits with 2. When a flag is given twice, its last value wins.
bool parse_options(int argc, char **argv, options *o)
{
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    // Takes the next argument and moves i past it, so the outer loop does not read that value as a
    // flag.
    auto value = [&](std::string *dest) {
      if (i + 1 >= argc)
        return false;
      *dest = argv[++i];
      return true;
    };
    auto port_value = [&](int *dest) {
      std::string number;
      if (!value(&number) || number.empty())
        return false;
      char *stop = nullptr;
      // The whole word must be a number from 0 to 65535: "80x" stops at 'x' and "70000" is too
      // high, so both fail; "0" passes and means any free port.
      long p = strtol(number.c_str(), &stop, 10);
      if (*stop || p < 0 || p > 65535)
        return false;
      *dest = (int)p;
      return true;
    };
    bool known = false;
    for (const auto &t : text_options)
      if (a == t.flag) {
        if (!value(&(o->*t.field)))
          return false;
        known = true;
      }
    if (known)
      continue;
    if (a == "--port") {
      if (!port_value(&o->port))
        return false;
    } else if (a == "--soundpack-port") {
      if (!port_value(&o->soundpack_port))
        return false;
    } else if (a == "--echo") {
      o->echo = true;
    } else if (a == "--interactive") {
      o->interactive = true;
    } else if (a == "--verbose") {
      testworld_verbose = 1;
    } else {
      return false;
    }
  }
  // The options must also fit together: --cert and --key are given both or neither, --cert does
  // not go with --tls-dir, and --scenario does not go with --echo. For example, "--cert a.pem"
  // alone fails here.
  return o->cert.empty() == o->key.empty() && (o->cert.empty() || o->tls_dir.empty()) &&
         (o->scenario.empty() || !o->echo);
}

// Overwrites to; false when from cannot be read or the write fails.
bool copy_file(const std::string &from, const std::string &to)
{
  std::string text;
  if (!read_file(from, &text))
    return false;
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << text;
  return out.good();
}

// Picks the first of three certificate sources: a kept authority in --tls-dir, then the
// --cert/--key files, then a throwaway authority made in memory. Each source writes the authority
// certificate to --ca-out in its own way, and any failure stops start-up.
bool set_up_tls(const options &o)
{
  if (!o.tls_dir.empty()) {
    std::string cert, key, problem;
    bool made = false;
    if (!tls_store_prepare(o.tls_dir, &cert, &key, &made, &problem)) {
      fprintf(stderr, "testworld: %s\n", problem.c_str());
      return false;
    }
    printf("testworld: %s certificate authority %s/ca.pem\n", made ? "made the" : "reusing the", o.tls_dir.c_str());
    ssl_set_certificate_file(cert.c_str());
    ssl_set_private_key_file(key.c_str());
    // The authority file in DIR is copied as it is, whether it was just made or reused.
    if (!o.ca_out.empty() && !copy_file(o.tls_dir + "/ca.pem", o.ca_out)) {
      fprintf(stderr, "testworld: unable to write %s\n", o.ca_out.c_str());
      return false;
    }
    return true;
  }
  if (!o.cert.empty()) {
    ssl_set_certificate_file(o.cert.c_str());
    ssl_set_private_key_file(o.key.c_str());
    // There is no throwaway authority to write: the client must trust the
    // one that signed the certificate given.
    if (!o.ca_out.empty())
      printf("testworld: --ca-out writes nothing with --cert: the client trusts the authority that signed %s "
             "(DIR/ca.pem from make_cert.sh)\n",
             o.cert.c_str());
    return true;
  }
  std::string ca, cert, key;
  if (!test_certificates::make_pem(&ca, &cert, &key)) {
    fprintf(stderr, "testworld: unable to make a certificate\n");
    return false;
  }
  // Here the PEM text itself is handed over, since no files exist for this certificate.
  ssl_set_static_certificate(cert.c_str());
  ssl_set_static_private_key(key.c_str());
  if (!o.ca_out.empty()) {
    std::ofstream out(o.ca_out, std::ios::binary | std::ios::trunc);
    out << ca;
    if (!out.good()) {
      fprintf(stderr, "testworld: unable to write %s\n", o.ca_out.c_str());
      return false;
    }
  }
  return true;
}

// With no --accounts file there is one player, the default client user. Its hash is made now from
// a fresh 16-character random salt and the settings' client_password, so this must run after
// --settings is loaded. With a file, false when no account line is usable.
bool make_players(const options &o, std::vector<std::unique_ptr<world_player>> *players)
{
  if (o.accounts.empty()) {
    tesk_fixed_string salt, hash;
    tesk_random_base32_string(&salt, 16);
    tesk_password_make_hash(&hash, salt.text(), tesk_net_settings_get().client_password);
    players->emplace_back(new world_player(TESK_DEFAULT_CLIENT_USER, hash.text()));
    return true;
  }
  std::string text;
  if (!read_file(o.accounts, &text)) {
    fprintf(stderr, "testworld: unable to read %s\n", o.accounts.c_str());
    return false;
  }
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string user, hash;
    // Blank lines and lines whose first word starts with '#' are skipped without a message. A line
    // with a user but no hash, or with an over-long word, is reported and skipped.
    if (!(words >> user) || user[0] == '#')
      continue;
    if (!(words >> hash) || user.size() > 63 || hash.size() > 127) {
      fprintf(stderr, "testworld: bad account line skipped\n");
      continue;
    }
    players->emplace_back(new world_player(user.c_str(), hash.c_str()));
  }
  return !players->empty();
}

// Sends a line typed on standard input to every logged-in player.
void forward_stdin(std::vector<std::unique_ptr<world_player>> &players, std::string &pending, bool *open)
{
  // Waits for standard input for at most 5 ms, which is also the main loop's pause while input is
  // open. Bytes build up in pending across calls, and only whole lines are sent.
  fd_set set;
  FD_ZERO(&set);
  FD_SET(0, &set);
  struct timeval wait = {0, 5000};
  if (select(1, &set, nullptr, nullptr, &wait) <= 0)
    return;
  char buf[4096];
  ssize_t n = read(0, buf, sizeof buf);
  // End of input or a read error stops forwarding for good; main then pauses with pause_loop.
  if (n <= 0) {
    *open = false;
    return;
  }
  pending.append(buf, (size_t)n);
  size_t end;
  while ((end = pending.find('\n')) != std::string::npos) {
    std::string line, text = pending.substr(0, end);
    pending.erase(0, end + 1);
    // Each line is unescaped before it is sent, so typing "\e[31mhi" sends an escape, "[31mhi" and
    // a line feed. A line with a bad escape is dropped. Players that are not connected are
    // skipped.
    if (!scenario_unescape(text, &line)) {
      fprintf(stderr, "testworld: bad escape in input line\n");
      continue;
    }
    for (auto &p : players)
      if (p->is_connected())
        p->send_game_text(line + "\n");
  }
}

// Pauses 5 ms, or less once a connection with bytes queued for it can take
// more (a flood's queued frames go out as fast as the client reads them, not
// a socket buffer's worth per pause) or the sound-pack server has work.
void pause_loop(const std::vector<std::unique_ptr<world_player>> &players, const soundpack_server &sounds)
{
  // Only connections that have output queued are watched, for POLLOUT, so poll returns as soon as
  // one of them can take more bytes.
  std::vector<pollfd> fds;
  sounds.add_poll_fds(&fds);
  for (auto &p : players) {
    int fd = p->queued_output_fd();
    if (fd >= 0)
      fds.push_back(pollfd{fd, POLLOUT, 0});
  }
  // With nothing to watch, this is a plain 5 ms sleep.
  if (fds.empty())
    usleep(5000);
  else
    poll(fds.data(), (nfds_t)fds.size(), 5);
}

} // namespace

// The steps run in order: options, then settings (which set the default port and the password),
// then the scenario, the certificate, server start-up, players, the sound-pack server and the
// listener, and last the loop. Any failure before the loop exits with 1; bad options exit with 2.
int main(int argc, char **argv)
{
  options o;
  if (!parse_options(argc, argv, &o)) {
    fputs(usage, stderr);
    return 2;
  }
  if (!o.settings.empty()) {
    tesk_net_settings settings;
    tesk_net_settings_defaults(&settings);
    // The loader writes its own messages to standard error; a negative result ends the run.
    if (tesk_server_config_load(o.settings.c_str(), &settings, stderr) < 0)
      return 1;
    tesk_net_settings_set(&settings);
  }
  if (o.port < 0)
    o.port = tesk_net_settings_get().game_port;

  std::vector<scenario_step> steps;
  if (!o.scenario.empty()) {
    std::string text;
    std::vector<std::string> errors;
    if (!read_file(o.scenario, &text)) {
      fprintf(stderr, "testworld: unable to read %s\n", o.scenario.c_str());
      return 1;
    }
    // Every error in the file is printed before exiting, not only the first.
    scenario_parse(text.data(), text.size(), &steps, &errors);
    for (auto &e : errors)
      fprintf(stderr, "testworld: %s: %s\n", o.scenario.c_str(), e.c_str());
    if (!errors.empty())
      return 1;
  }

  // The certificate and key are handed to the library before start-up, and a start-up failure is
  // reported as a TLS failure.
  if (!set_up_tls(o))
    return 1;
  if (!tesk_server_main_startup()) {
    fprintf(stderr, "testworld: TLS start-up failed\n");
    return 1;
  }
  std::vector<std::unique_ptr<world_player>> players;
  if (!make_players(o, &players))
    return 1;
  // All players share the one steps list. Demo mode is on only with no scenario and no --echo, so
  // in echo mode neither the scenario nor the demo has anything to do.
  for (auto &p : players) {
    p->scenario = &steps;
    p->demo_mode = steps.empty() && !o.echo;
  }

  soundpack_server sounds;
  if (!o.soundpack.empty()) {
    std::string problem;
    if (!sounds.start(o.soundpack, o.soundpack_port, &problem)) {
      fprintf(stderr, "testworld: %s\n", problem.c_str());
      return 1;
    }
  }

  tesk_server_socket_listener *listener = new tesk_server_socket_listener("testworld");
  if (!listener->start_listening("127.0.0.1", o.port)) {
    fprintf(stderr, "testworld: unable to listen on 127.0.0.1 port %d\n", o.port);
    return 1;
  }
  tesk_server_socket::add_to_world(listener);
  // Prints the bound port, which with --port 0 is the one the system picked, for a caller reading
  // standard output.
  printf("testworld listening on 127.0.0.1 port %d\n", listener->get_bound_port());
  if (!o.soundpack.empty())
    printf("testworld serving a sound pack of %d files on 127.0.0.1 port %d\n", sounds.file_count(),
           sounds.bound_port());
  // Flushed at once, because standard output read through a pipe is buffered and the caller would
  // not see the port.
  fflush(stdout);

  std::string pending;
  // Starts true only with --interactive; forward_stdin sets it false at end of input.
  bool stdin_open = o.interactive;
  while (tesk_server_main_is_running()) {
    tesk_server_main_loop_iteration();
    sounds.poll_once();
    bool busy = false;
    for (auto &p : players) {
      p->run_scenario();
      p->run_demo();
      busy = busy || p->busy();
    }
    // While input is open, the select in forward_stdin is the only pause. Otherwise the loop
    // pauses only when no player is busy, so a busy player makes the loop run without waiting.
    if (stdin_open)
      forward_stdin(players, pending, &stdin_open);
    else if (!busy)
      pause_loop(players, sounds);
  }
  // The exit status is whatever the shutdown returns.
  return tesk_server_main_shutdown();
}
