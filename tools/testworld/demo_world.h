// The demo world: what one logged-in player meets when testworld runs
// without a scenario. Walking sends the map, the area name and the exits; a
// group of three follows the player; a goblin in the wood can be fought
// (combat, the enemy bar, colour flashes and sounds); channels chatter; two
// popup windows, hint buttons and function keys are set up; the sky's time
// of day runs at a game hour a real minute, with weather.
//
// Everything leaves as game text through the send function given, in the
// same tagged blocks the game server uses.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class demo_session {
 public:
  explicit demo_session(std::function<void(const std::string &)> send);

  // Login: the welcome, the panes' set-up and the first room. now in microseconds.
  void start(int64_t now);
  // A line the client sent (already made printable); false when the demo
  // has nothing to say to it (the identity line, status reports).
  bool handle_line(const std::string &line, int64_t now);
  // The answer to "quit -check".
  std::string quit_check_note() const;
  // Runs what is due: combat rounds, the clock, weather, chatter, the group.
  void tick(int64_t now);

  // For tests and the log.
  int room() const { return room_; }
  bool fighting() const { return fighting_; }

 private:
  std::function<void(const std::string &)> send_;
  uint32_t seed_ = 12345;
  int64_t started_ = 0;
  int room_ = 0;
  int hp_ = 118, max_hp_ = 120, mana_ = 64, max_mana_ = 80, moves_ = 92, max_moves_ = 100;
  int experience_ = 350; // thousandths of the way to the next level
  int coins_ = 12;
  int kills_ = 0;
  bool goblin_alive_ = true;
  int goblin_hp_ = 100; // percent
  int64_t goblin_back_ = 0;
  bool fighting_ = false;
  int64_t next_round_ = 0;
  int companions_hp_[2] = {90, 140};
  bool inventory_open_ = false, score_open_ = false;
  int64_t next_clock_ = 0, next_group_ = 0, next_chatter_ = 0;
  int chatter_ = 0;
  int last_minute_ = -1;
  int weather_ = 0; // 0 clear, 1 clouds, 2 storm

  bool answering_ = false; // the next text answers a command

  void say(const std::string &text);
  uint32_t random(uint32_t n);
  int minute(int64_t now) const;
  std::string tag(const char *name, const std::string &data) const;
  std::string time_text(int minute) const;
  std::string sky_data(int64_t now) const;
  std::string hp_data() const;
  std::string group_data() const;
  std::string room_text() const;
  std::string context_hint() const;
  std::string inventory_text() const;
  std::string score_text() const;
  std::string popup(const char *name, const std::string &text) const;

  void arrive(char scroll, char mode, int64_t now);
  void walk(int direction, int64_t now);
  void attack(const std::string &target, int64_t now);
  void combat_round(int64_t now);
  void stop_fight(const std::string &text);
  void recall(int64_t now);
  void refresh_popups();
  void channel(const char *name, const std::string &text);
  void clock(int64_t now);
};
