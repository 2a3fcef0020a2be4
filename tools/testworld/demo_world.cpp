// The demo world's session: commands, combat, the clock and the chatter.
#include "demo_world.h"

#include "demo_map.h"

#include <cctype>
#include <cstdio>

namespace {

// ANSI escape sequences; every coloured piece of text ends with reset so the colour does not run
// into what follows.
const char *bold = "\x1b[1m", *reset = "\x1b[0m", *red = "\x1b[31m", *green = "\x1b[32m", *yellow = "\x1b[33m",
           *magenta = "\x1b[35m", *cyan = "\x1b[36m", *white = "\x1b[37m";

const char *player_name = "Tester";
const char *goblin_name = "a scrawny goblin";
const int start_minute = 330;             // 5:30 am: the first minute shows the dawn
// All times in this file are microseconds, as are the now values the session is given.
const int64_t second = 1000000;           // microseconds
// attack() schedules the first round half of this after the attack, 0.75 s, and each later round
// follows a full 1.5 s after the one before.
const int64_t round_time = 1500000;       // a combat round
const int64_t clock_time = 5 * second;    // the sky and the time text are sent this often
const int64_t group_time = 4 * second;    // the group's health changes this often
const int64_t chatter_time = 11 * second; // a channel line this often
// When the goblin dies, combat_round sets goblin_back_ this far ahead, and tick brings the goblin
// back once now reaches it.
const int64_t goblin_respawn = 30 * second;

// tick sends these lines one by one in array order, using chatter_ modulo the count, so the list
// repeats forever; the channel names are also the names of the channel tabs.
const struct {
  const char *channel, *text;
} chatter[] = {
    {"gossip", "Aldra gossips, 'Has anyone seen my other boot?'"},
    {"newbie", "Bram tells the newbies, 'Walk with n, e, s and w, or click the arrows on the map.'"},
    {"auction", "Mirelle auctions a dented helmet. Minimum bid: 5 coins."},
    {"gossip", "Bram gossips, 'The goblin in the wood stole my lunch again.'"},
    {"newbie", "Aldra tells the newbies, 'The buttons on the right are shortcuts, try them.'"},
    {"gossip", "Mirelle gossips, 'Storm coming, I can feel it in my knees.'"},
    {"auction", "Mirelle auctions a jar of pickled eels. No takers."},
    {"newbie", "Bram tells the newbies, 'Type score or press F2 to see how you are doing.'"},
};
// The count comes from the array's size, so adding a chatter line needs no other change.
const int chatter_count = (int)(sizeof chatter / sizeof chatter[0]);

// Each byte is cast to unsigned char before tolower, because tolower is undefined for negative
// values other than EOF.
std::string lowercase(const std::string &text)
{
  std::string out;
  for (char c : text)
    out.push_back((char)tolower((unsigned char)c));
  return out;
}

// Splits off the first word; rest is what follows its blanks.
std::string first_word(const std::string &line, std::string *rest)
{
  // Only spaces count as blanks. For "  kill  goblin " the word is "kill" and rest is "goblin ",
  // keeping the trailing space. An all-blank line gives an empty word and an empty rest.
  size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) {
    rest->clear();
    return std::string();
  }
  size_t end = line.find(' ', start);
  std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  size_t after = end == std::string::npos ? std::string::npos : line.find_first_not_of(' ', end);
  *rest = after == std::string::npos ? std::string() : line.substr(after);
  return word;
}

// Text from the player made safe inside game text: no tag can open.
std::string quoted(const std::string &text)
{
  // Every ';' is doubled, so "hi;smap;" becomes "hi;;smap;;" and the player's text cannot form the
  // ";s" opening that tag() writes.
  std::string out;
  for (char c : text) {
    out.push_back(c);
    if (c == ';')
      out.push_back(';');
  }
  return out;
}

} // namespace

demo_session::demo_session(std::function<void(const std::string &)> send) : send_(std::move(send)) {}

// The first text of an answer to a command starts on a line of its own (the
// client's echo of the command may end in a separator line).
void demo_session::say(const std::string &text)
{
  // handle_line sets answering_ before it runs a command, and only the first say after that gets
  // the leading newline. Later says in the same command go out as they are, and handle_line clears
  // the flag when it is done.
  if (answering_) {
    answering_ = false;
    send_("\n" + text);
    return;
  }
  send_(text);
}

// A linear congruential generator with a fixed starting seed, so each run repeats the same
// sequence. The high bits are used, and n of 0 returns 0 without dividing. random(5) gives 0 to 4.
uint32_t demo_session::random(uint32_t n)
{
  seed_ = seed_ * 1103515245u + 12345u;
  return n ? (seed_ >> 16) % n : 0;
}

// started_ is set by start(). For example, 90 real seconds after login the minute is 330 + 90 =
// 420, which is 7:00 am, and the count wraps at 1440.
int demo_session::minute(int64_t now) const
{
  // One game minute a real second: a game hour a real minute.
  return (int)((start_minute + (now - started_) / second) % 1440);
}

// tag("hp", "118 120") gives ";shp;118 120;ehp;".
std::string demo_session::tag(const char *name, const std::string &data) const
{
  return std::string(";s") + name + ";" + data + ";e" + name + ";";
}

std::string demo_session::time_text(int m) const
{
  // Minute 780 gives hour 1 and "1:00 pm". Minute 0 gives hour 0, which is shown as 12, so it
  // reads "12:00 am".
  int hour = m / 60 % 12;
  char text[32];
  snprintf(text, sizeof text, "%d:%02d %s", hour == 0 ? 12 : hour, m % 60, m < 720 ? "am" : "pm");
  return text;
}

std::string demo_session::sky_data(int64_t now) const
{
  const demo_room &r = demo_room_at(room_);
  // The two digits come from the room's sky, and the third is rain: 1 only during clouds or a
  // storm in a room with any sky. In the tavern (sky 1) during a storm at minute 400 this gives
  // "011 26 400 6:40 am".
  const char *flags = r.sky == 2 ? "11" : r.sky == 1 ? "01" : "00";
  int m = minute(now);
  return std::string(flags) + (weather_ > 0 && r.sky > 0 ? "1" : "0") + " " + std::to_string(r.terrain) + " " +
         std::to_string(m) + " " + time_text(m);
}

std::string demo_session::hp_data() const
{
  return std::to_string(hp_) + " " + std::to_string(max_hp_) + " " + std::to_string(mana_) + " " +
         std::to_string(max_mana_) + " " + std::to_string(moves_) + " " + std::to_string(max_moves_);
}

std::string demo_session::group_data() const
{
  // The player's line comes first, then the two companions. Only their first number changes, and
  // tick clamps it to 20..100 and 30..160, matching the maxima written here.
  return std::to_string(hp_) + " " + std::to_string(max_hp_) + " " + std::to_string(mana_) + " " +
         std::to_string(max_mana_) + " " + std::to_string(moves_) + " " + std::to_string(max_moves_) + " " +
         player_name + "\n" + std::to_string(companions_hp_[0]) + " 100 120 150 70 90 Aldra\n" +
         std::to_string(companions_hp_[1]) + " 160 10 20 60 110 Bram";
}

std::string demo_session::room_text() const
{
  const demo_room &r = demo_room_at(room_);
  // Exits are listed in enum order, north through down, the same order demo_map's masks use.
  std::string text = std::string(bold) + cyan + r.name + reset + "\n" + r.description + "\n" + green +
                     "[Exits:";
  for (int d = 0; d < dir_count; d++)
    if (r.exits[d] >= 0)
      text += std::string(" ") + demo_direction_name((demo_direction)d);
  text += std::string("]") + reset + "\n";
  if (room_ == demo_goblin_room() && goblin_alive_)
    text += std::string(yellow) + "A scrawny goblin is here, picking its teeth with a rusty dagger." + reset + "\n";
  if (room_ == demo_start_room())
    text += std::string(white) + "Aldra and Bram are here, waiting for you." + reset + "\n";
  return text;
}

// Hint button 5 follows what can be done here: attack, flee or nothing.
std::string demo_session::context_hint() const
{
  // The fight is checked first, so in the goblin room during a fight the button offers Flee. Empty
  // data blanks button 5.
  if (fighting_)
    return tag("b5", "Flee\nflee");
  if (room_ == demo_goblin_room() && goblin_alive_)
    return tag("b5", "Attack goblin\nkill goblin");
  return tag("b5", "");
}

std::string demo_session::inventory_text() const
{
  return std::string(bold) + "You are carrying:" + reset + "\n  a worn short sword (wielded)\n  a leather jerkin (worn)\n" +
         "  a loaf of bread\n  " + std::to_string(coins_) + " copper coins\n";
}

std::string demo_session::score_text() const
{
  // experience_ is in thousandths, so dividing by 10 gives a percent: 350 shows as 35%.
  return std::string(bold) + player_name + ", a wandering adventurer" + reset + "\n" + "Hit points: " +
         std::to_string(hp_) + "/" + std::to_string(max_hp_) + "   Mana: " + std::to_string(mana_) + "/" +
         std::to_string(max_mana_) + "   Moves: " + std::to_string(moves_) + "/" + std::to_string(max_moves_) + "\n" +
         "Experience: " + std::to_string(experience_ / 10) + "% of the way to level 3\n" +
         "Goblins slain: " + std::to_string(kills_) + "\n";
}

// The popup's text, sent into its window by a divert.
std::string demo_session::popup(const char *name, const std::string &text) const
{
  // The text goes into the named window between the divert tag and ";tundivert;".
  return tag("divert", name) + text + ";tundivert;";
}

// Re-sends only the popups the client has reported open through ovclwindow, for example after a
// kill changes the coins and the goblin count. With none open, nothing is sent.
void demo_session::refresh_popups()
{
  std::string out;
  if (inventory_open_)
    out += popup("Inventory", inventory_text());
  if (score_open_)
    out += popup("Score", score_text());
  if (!out.empty())
    say(out);
}

void demo_session::channel(const char *name, const std::string &text)
{
  // The chdiv tag routes the line to that channel's tab until ";tchudiv;".
  say(tag("chdiv", name) + magenta + text + reset + "\n;tchudiv;");
}

void demo_session::start(int64_t now)
{
  // tick treats a started_ of 0 as not logged in, so it stays idle until this is set.
  started_ = now;
  room_ = demo_start_room();
  next_clock_ = now + clock_time;
  next_group_ = now + group_time;
  // The first chatter line comes after 3 s instead of a full chatter_time.
  next_chatter_ = now + 3 * second;
  // Seeding last_minute_ here means the first clock() reports only the minutes that passed since
  // login.
  last_minute_ = minute(now);
  std::string out = std::string(bold) + cyan + "Welcome to Brenmoor, the Vandrel demo world." + reset + "\n" + yellow +
                    "This is our own small test world, not the real game." + reset + "\n";
  out += tag("login", player_name);
  out += tag("hp", hp_data());
  out += tag("xpp", std::to_string(experience_) + " 0 0 0 0 0 0 0");
  out += tag("group", group_data());
  // The command in this data, "inventory -popup", is what handle_line answers with the diverted
  // popup text instead of plain text.
  out += tag("window_create", "Inventory\nInventory of Tester\n40 8\ninventory -popup\n\n");
  out += tag("window_create", "Score\nScore of Tester\n52 6\nscore -popup\nnowrap\n");
  static const char *keys[] = {"Look around", "Score", "Inventory", "Kill the goblin", "Flee", "Recall home",
                               "Who is on", "Help"};
  // Labels bf1 to bf8 match the words that handle_line runs for f01 to f08.
  for (int k = 0; k < 8; k++)
    out += tag(("bf" + std::to_string(k + 1)).c_str(), keys[k]);
  // The hint buttons are cleared before b1, b2, b3, b7 and b8 are set. Button 5 is filled by
  // context_hint in arrive.
  out += ";tbclear;";
  out += tag("b1", "Look\nlook");
  out += tag("b2", "Score\nscore");
  out += tag("b3", "Inventory\ninventory");
  out += tag("b7", "Recall\nrecall");
  out += tag("b8", "Help\nhelp");
  say(out);
  // Scroll '@' means no slide, and mode 'A' makes the map pulse on login.
  arrive('@', 'A', now);
  say(std::string(green) + "Walk with n, e, s, w, u and d, the keypad, the direction pad or the arrows that\n" +
      "appear when the pointer is over the map. A goblin lurks in the wood to the north.\n" + "Type " + bold +
      "kill goblin" + reset + green + " when you find it. Type " + bold + "help" + reset + green +
      " for everything else." + reset + "\n");
}

void demo_session::arrive(char scroll, char mode, int64_t now)
{
  // The goblin's room gets the star only while the goblin is alive.
  int marked = goblin_alive_ ? demo_goblin_room() : -1;
  std::string out = tag("map", demo_map_data(room_, scroll, mode, marked));
  out += tag("areaname", demo_room_at(room_).area);
  out += tag("dirs", demo_dirs_data(room_));
  out += tag("skystate", sky_data(now));
  out += context_hint();
  out += room_text();
  say(out);
}

void demo_session::walk(int direction, int64_t now)
{
  const demo_room &r = demo_room_at(room_);
  demo_direction d = (demo_direction)direction;
  // Only the eight compass directions have walkfail numbers, so a blocked up or down sends just
  // the text.
  if (r.exits[d] < 0) {
    int fail = demo_walkfail_number(d);
    say((fail >= 0 ? tag("walkfail", std::to_string(fail)) : std::string()) + "Alas, you cannot go that way.\n");
    return;
  }
  // A step costs 2 moves, and tick gives back 4 every group_time outside a fight.
  if (moves_ < 2) {
    say("You are too exhausted to walk. Rest a moment.\n");
    return;
  }
  // Walking out of a fight ends it before the step.
  if (fighting_)
    stop_fight(std::string(yellow) + "You flee from the goblin!" + reset + "\n");
  moves_ -= 2;
  room_ = r.exits[d];
  // The hp tag is sent first because moves_ has just dropped.
  say(tag("hp", hp_data()));
  // The scroll letter comes from the step's direction, so the map slides that way. Up and down get
  // '@'.
  arrive(demo_scroll_letter(d), '@', now);
}

void demo_session::recall(int64_t now)
{
  // The fight ends silently, and recall costs no moves.
  if (fighting_)
    stop_fight("");
  room_ = demo_start_room();
  say(std::string(cyan) + "You close your eyes and pray. The world spins around you..." + reset + "\n");
  arrive('@', 'A', now);
}

void demo_session::attack(const std::string &target, int64_t now)
{
  std::string t = lowercase(target);
  // Any prefix of "goblin" is accepted: "gob" works, but "goblins" and an empty target do not.
  if (t.empty() || !(std::string("goblin").compare(0, t.size(), t) == 0)) {
    say("Kill whom? There is nobody here by that name.\n");
    return;
  }
  if (room_ != demo_goblin_room() || !goblin_alive_) {
    say("There is no goblin here. It lives in the wood, north of the village and then west.\n");
    return;
  }
  if (fighting_) {
    say("You are doing the best you can!\n");
    return;
  }
  fighting_ = true;
  goblin_hp_ = 100;
  // goblin_hp_ is a percent and starts full at each new fight.
  next_round_ = now + round_time / 2;
  say(tag("combat", goblin_name) + tag("enemyhp", std::to_string(goblin_hp_) + " " + goblin_name) +
      context_hint() + red + bold + "You attack the scrawny goblin!" + reset + "\n");
}

void demo_session::stop_fight(const std::string &text)
{
  // context_hint runs after fighting_ is cleared, so button 5 turns into Attack, or into nothing.
  fighting_ = false;
  say(tag("ncombat", "") + context_hint() + text);
}

void demo_session::combat_round(int64_t now)
{
  // The next round is scheduled first, so a killing round does not need to clear it.
  next_round_ = now + round_time;
  std::string out;
  // Four of the five values hit, for 12 to 25 damage. From 100, the goblin falls after 4 to 9
  // hits.
  if (random(5) > 0) {
    int damage = 12 + (int)random(14);
    goblin_hp_ = goblin_hp_ > damage ? goblin_hp_ - damage : 0;
    out += tag("sound", "combat/hit") + "You slash the goblin with your short sword.\n";
  } else {
    out += tag("sound", "combat/miss") + "You swing wildly and miss the goblin.\n";
  }
  // fighting_ and goblin_alive_ are cleared before context_hint, so button 5 is blanked. The map
  // is re-sent with no marked room to drop the star.
  if (goblin_hp_ == 0) {
    goblin_alive_ = false;
    goblin_back_ = now + goblin_respawn;
    fighting_ = false;
    kills_++;
    int coins = 3 + (int)random(5);
    coins_ += coins;
    experience_ += 120;
    // Experience wraps past a level: 350 plus six kills is 1070, which becomes 70.
    if (experience_ > 1000)
      experience_ -= 1000;
    out += tag("sound", "combat/death") + tag("ncombat", "") + context_hint() + red + bold +
           "The scrawny goblin shrieks and collapses in a heap. You gain 120 experience." + reset + "\n" + yellow +
           "You take " + std::to_string(coins) + " copper coins from the corpse." + reset + "\n" +
           tag("xpp", std::to_string(experience_) + " 0 0 0 0 0 0 0") +
           tag("map", demo_map_data(room_, '@', '@', -1));
    say(out);
    refresh_popups();
    return;
  }
  out += tag("enemyhp", std::to_string(goblin_hp_) + " " + goblin_name);
  if (random(3) > 0) {
    int damage = 3 + (int)random(7);
    // The player never drops below 1 hp. Goblin hits land two times in three, for 3 to 9 damage.
    hp_ = hp_ > damage + 1 ? hp_ - damage : 1;
    out += tag("event", "colorflash 000000 700000 4 000000 24") + red +
           "The goblin's rusty dagger nicks your arm!" + reset + "\n" + tag("hp", hp_data());
  } else {
    out += "The goblin lunges at you and misses.\n";
  }
  say(out);
}

void demo_session::clock(int64_t now)
{
  next_clock_ = now + clock_time;
  int m = minute(now);
  std::string out;
  // What happened since the last time the clock was sent.
  int steps = (m - last_minute_ + 1440) % 1440;
  for (int i = 1; i <= steps; i++) {
    int at = (last_minute_ + i) % 1440;
    if (at == 360)
      out += std::string(yellow) + "The sun rises in the east." + reset + "\n";
    else if (at == 1200)
      out += std::string(yellow) + "The sun slowly disappears in the west." + reset + "\n";
    // The bell tolls every 180 game minutes, but only in rooms under open sky.
    if (at % 180 == 0 && demo_room_at(room_).sky == 2)
      out += tag("sound", "village/bell") + "The temple bell tolls the hour.\n";
  }
  last_minute_ = m;
  // Weather: clouds gather after 40 real seconds, a storm breaks, then it clears.
  int cycle = (int)((now - started_) / second % 180);
  int weather = cycle < 40 ? 0 : cycle < 55 ? 1 : cycle < 100 ? 2 : 0;
  if (weather != weather_) {
    if (weather == 1)
      out += std::string(white) + "Dark clouds gather overhead." + reset + "\n";
    else if (weather == 2)
      out += tag("sound", "weather/thunder") + white + "Thunder rolls across the sky, and rain begins to fall." +
             reset + "\n";
    else
      out += std::string(white) + "The rain stops and the clouds break up." + reset + "\n";
    weather_ = weather;
  }
  // skystate goes out on every clock call, even when nothing else happened.
  out += tag("skystate", sky_data(now));
  say(out);
}

void demo_session::tick(int64_t now)
{
  // Nothing runs before start().
  if (started_ == 0)
    return;
  if (fighting_ && now >= next_round_)
    combat_round(now);
  // The return is announced only to a player standing in the goblin's room, and the hint then
  // offers the attack.
  if (!goblin_alive_ && now >= goblin_back_) {
    goblin_alive_ = true;
    if (room_ == demo_goblin_room())
      say(context_hint() + yellow + "A scrawny goblin creeps out of the bushes." + reset + "\n");
  }
  if (now >= next_clock_)
    clock(now);
  if (now >= next_group_) {
    next_group_ = now + group_time;
    // Companions lose 0 to 7 hp per step during a fight, and otherwise change by −3 to +5 before
    // clamping.
    for (int &c : companions_hp_)
      c += fighting_ ? -(int)random(8) : (int)random(9) - 3;
    companions_hp_[0] = companions_hp_[0] < 20 ? 20 : companions_hp_[0] > 100 ? 100 : companions_hp_[0];
    companions_hp_[1] = companions_hp_[1] < 30 ? 30 : companions_hp_[1] > 160 ? 160 : companions_hp_[1];
    if (!fighting_) {
      // The player regenerates only outside a fight, capped at each maximum.
      hp_ = hp_ + 3 > max_hp_ ? max_hp_ : hp_ + 3;
      mana_ = mana_ + 2 > max_mana_ ? max_mana_ : mana_ + 2;
      moves_ = moves_ + 4 > max_moves_ ? max_moves_ : moves_ + 4;
    }
    say(tag("hp", hp_data()) + tag("group", group_data()));
  }
  if (now >= next_chatter_) {
    next_chatter_ = now + chatter_time;
    // chatter_ only grows, and the modulo keeps the index in range.
    channel(chatter[chatter_ % chatter_count].channel, chatter[chatter_ % chatter_count].text);
    chatter_++;
  }
}

std::string demo_session::quit_check_note() const
{
  // The answer depends only on whether a fight is on.
  if (fighting_)
    return std::string("\n") + red + "You are fighting! If you quit now, the goblin gets a free swing at you." + reset +
           "\n";
  return std::string("\n") + yellow + "You can quit safely here. Your things will be kept until you return." + reset +
         "\n";
}

bool demo_session::handle_line(const std::string &line, int64_t now)
{
  // Only the command word is lowercased; rest keeps the player's case for say and the channels.
  std::string rest, word = lowercase(first_word(line, &rest));
  if (word.empty())
    return true;
  // These words get no reply at all, and the false return reports that.
  if (word == "_orvex" || word == "ovclstatus")
    return false;
  // Window reports and any command ending in "-popup" get no leading newline.
  answering_ = word != "ovclwindow" && lowercase(rest) != "-popup";
  if (word == "ovclwindow") {
    // The action comes before the window name. Names are matched with their case, and any action
    // other than "open" marks the window closed.
    std::string name, action = lowercase(first_word(rest, &name));
    bool open = action == "open";
    if (name == "Inventory")
      inventory_open_ = open;
    else if (name == "Score")
      score_open_ = open;
    return true;
  }
  // The function keys' words.
  static const char *keys[] = {"look", "score", "inventory", "kill goblin", "flee", "recall", "who", "help"};
  // "f01" to "f08" run the matching key word, so "f04" becomes "kill goblin". The recursive call
  // sets and clears answering_ itself.
  if (word.size() == 3 && word[0] == 'f' && word[1] == '0' && word[2] >= '1' && word[2] <= '8')
    return handle_line(keys[word[2] - '1'], now);

  demo_direction d = demo_direction_of(word);
  if (d != dir_none) {
    walk(d, now);
  } else if (word == "out") {
    // Only rooms with an out direction accept this: in the tavern it walks east to the square.
    int out = demo_room_at(room_).out;
    if (out == dir_none)
      say("You are not inside anything.\n");
    else
      walk(out, now);
  } else if (word == "look" || word == "l") {
    say(room_text());
  } else if (word == "scan") {
    std::string text = "You look around you.\n";
    const demo_room &r = demo_room_at(room_);
    for (int dir = 0; dir < dir_count; dir++)
      if (r.exits[dir] >= 0)
        text += std::string("  ") + demo_direction_name((demo_direction)dir) + ": " + demo_room_at(r.exits[dir]).name +
                "\n";
    say(text);
  } else if (word == "kill" || word == "k" || word == "attack") {
    attack(rest, now);
  } else if (word == "flee") {
    if (fighting_)
      stop_fight(std::string(yellow) + "You run away from the goblin! It jeers at your back." + reset + "\n");
    else
      say("You are not fighting anybody.\n");
  } else if (word == "inventory" || word == "i" || word == "inv") {
    if (lowercase(rest) == "-popup")
      say(popup("Inventory", inventory_text()));
    else
      say(inventory_text());
  } else if (word == "score" || word == "sc") {
    if (lowercase(rest) == "-popup")
      say(popup("Score", score_text()));
    else
      say(score_text());
  } else if (word == "recall") {
    recall(now);
  } else if (word == "who") {
    say(std::string(bold) + "Players in Brenmoor:" + reset + "\n  Tester, a wandering adventurer\n" +
        "  Aldra the hedge witch\n  Bram of the Iron Fist\n  Mirelle the trader (away)\n");
  } else if (word == "say") {
    say(std::string(cyan) + "You say, '" + quoted(rest) + "'" + reset + "\n");
  } else if (word == "gossip" || word == "newbie" || word == "auction") {
    if (rest.empty())
      say("What do you want to say on that channel?\n");
    else
      channel(word.c_str(), "You " + word + ", '" + quoted(rest) + "'");
  } else if (word == "time") {
    say("It is " + time_text(minute(now)) + " in Brenmoor.\n");
  } else if (word == "help") {
    say(std::string(bold) + "What this demo world understands:" + reset + "\n" +
        "  n e s w u d (or north, east...), out    walk, the map and the exits follow\n"
        "  look, scan                               the room, and the rooms next to it\n"
        "  kill goblin, flee                        fight the goblin in the wood\n"
        "  inventory, score                         also the Inventory and Score buttons\n"
        "  say, gossip, newbie, auction TEXT        talk, channels get tabs of their own\n"
        "  who, time, recall, help                  and F1 to F8 and the hint buttons\n"
        "  quit                                     leave (the close box asks first)\n");
  } else {
    say("Huh? Type " + std::string(bold) + "help" + reset + " to see what this demo world understands.\n");
  }
  // Clearing the flag keeps the newline off output that tick sends between commands.
  answering_ = false;
  return true;
}
