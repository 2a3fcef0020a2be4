// A text display's scrollback as the rest of the client sees it: whether it
// follows the newest text, locking and unlocking it, paging and scrolling it,
// and its selection. tesk_ansi_scrollback is that over an ANSI display:
// paging and scrolling lock the display first, so that what the player reads
// stays put while text arrives.
#pragma once

class tesk_ansi_display;

struct tesk_scrollback {
  virtual ~tesk_scrollback() = default;
  // 1 while the display follows the newest text.
  virtual int live() = 0;
  virtual void lock() = 0;
  virtual void unlock() = 0;
  // Half a page, or a few lines; each locks the display first.
  virtual void page_up() = 0;
  virtual void page_down() = 0;
  virtual void scroll_up(int lines) = 0;
  virtual void scroll_down(int lines) = 0;
  virtual int has_selection() = 0;
  virtual void clear_selection() = 0;
};

class tesk_ansi_scrollback : public tesk_scrollback {
 public:
  int live() override;
  void lock() override;
  void unlock() override;
  void page_up() override;
  void page_down() override;
  void scroll_up(int lines) override;
  void scroll_down(int lines) override;
  int has_selection() override;
  void clear_selection() override;

 protected:
  // The display paged now (the main display, or the channel window's current
  // one), or null while there is none: nothing happens then, and it counts
  // as live.
  virtual tesk_ansi_display *scrolled_display() = 0;

 private:
  // The display, locked first; null when there is none.
  tesk_ansi_display *locked();
};
