// One bound shared by several text stores: the channel and popup displays
// together keep at most tesk_textctrl_shared_bytes of text and records,
// however many there are. Past it the oldest text of the largest member goes
// until an eighth of the bound is free. A cut that could not free it is not
// tried again until the members grew by an eighth of the bound, so a cut
// comes once per an eighth of the bound appended, never once per append.
// Each member still keeps its own bounds. Plain code: the stores report
// their changes, nothing here walks the members except to find the largest
// when the bound is passed.
#pragma once

#include <cstddef>
#include <vector>

class tesk_textctrl_store;

const size_t tesk_textctrl_shared_bytes = (size_t)256 << 20;

class tesk_textctrl_budget {
 public:
  explicit tesk_textctrl_budget(size_t most_bytes = tesk_textctrl_shared_bytes);
  // Members still in it leave.
  ~tesk_textctrl_budget();
  tesk_textctrl_budget(const tesk_textctrl_budget &) = delete;
  tesk_textctrl_budget &operator=(const tesk_textctrl_budget &) = delete;

  // The bound (at least 1024 bytes); what is kept already is cut to it at
  // the next change a member reports.
  void set_bound(size_t most_bytes);
  size_t bound() const { return most; }
  // The kept bytes of the members as last reported.
  size_t total() const { return total_kept; }
  size_t member_count() const { return members.size(); }

 private:
  friend class tesk_textctrl_store;
  void join(tesk_textctrl_store *store);
  void leave(tesk_textctrl_store *store);
  // A member's kept bytes went from before to now.
  void change(size_t before, size_t now);
  void trim();

  std::vector<tesk_textctrl_store *> members;
  size_t most;
  size_t total_kept;
  // What the members kept after a cut that could not free an eighth of the
  // bound (0 when the last cut did): the next cut waits for an eighth more.
  size_t held_over;
  int trimming;
};

// The budget the channel and popup displays share.
tesk_textctrl_budget &tesk_textctrl_shared_budget();
