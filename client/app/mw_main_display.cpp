// The main display's wing: creating the display and installing its host,
// the client's own messages, and the scrolling operations the input line and
// the control commands use.
#include "mw.h"

#include "automap_window.h"
#include "group_display.h"
#include "main_display.h"
#include "mw_display_host.h"
#include "ov_config.h"
#include "textctrl.h"

namespace {

// What the main display asks of the main window. The docked automap and the
// group display come from their wings.
class mw_main_display_host : public mw_display_host<tesk_main_display_host> {
 public:
  using mw_display_host::mw_display_host;
  int scrollbar_setting() override { return OvConfig::instance()->get_mw_scrollbar_enable(); }
  int automap_setting() override { return OvConfig::instance()->get_automap_display(); }
  int group_setting() override { return OvConfig::instance()->get_group_status_display(); }
  int login_state() override { return mw->login_state; }
  tesk_embedded_window *automap_window(tesk_automap_window *map) override { return map; }
  int automap_cell_size(tesk_automap_window *map) override { return map ? map->view->map.cell_size() : 0; }
  tesk_embedded_window *group_window(tesk_group_display *group) override { return group; }
  int group_member_count(tesk_group_display *group) override { return group ? group->rows.count() : 0; }
  int group_height(tesk_group_display *group) override { return group ? group->get_height() : 1; }
};

// The main display as the other panes page, lock and unlock it.
class main_display_scrollback : public tesk_scrollback {
 public:
  explicit main_display_scrollback(tesk_mw *owner) : mw(owner) {}
  int live() override { return mw->is_main_display_live(); }
  void lock() override { mw->lock_main_display(); }
  void unlock() override { mw->unlock_main_display(); }
  void page_up() override { mw->page_main_up(); }
  void page_down() override { mw->page_main_down(); }
  void scroll_up(int lines) override { mw->scroll_main_up(lines); }
  void scroll_down(int lines) override { mw->scroll_main_down(lines); }
  int has_selection() override { return mw->main_display_has_selection(); }
  void clear_selection() override { mw->clear_main_display_selection(); }

 private:
  tesk_mw *mw;
};

// The main display's text area, where layout 0 embeds the group display and
// the docked automap.
class main_display_embedding : public tesk_display_embedding {
 public:
  explicit main_display_embedding(tesk_mw *owner) : mw(owner) {}
  wxWindow *text_area() override { return mw->main_display ? mw->main_display->text_window : nullptr; }
  void embed_group(tesk_group_display *group) override
  {
    if (mw->main_display)
      mw->main_display->group_display = group;
  }
  void embed_automap(tesk_automap_window *map) override
  {
    if (mw->main_display)
      mw->main_display->automap = map;
  }

 private:
  tesk_mw *mw;
};

} // namespace

std::unique_ptr<tesk_display_embedding> tesk_mw::make_main_embedding()
{
  return std::make_unique<main_display_embedding>(this);
}

std::unique_ptr<tesk_scrollback> tesk_mw::make_main_scrollback()
{
  return std::make_unique<main_display_scrollback>(this);
}

void tesk_mw::create_main_display()
{
  main_display = new tesk_main_display(this, -1, "");
  main_display_host = new mw_main_display_host(this);
  main_display->set_host(main_display_host);
}

void tesk_mw::begin_client_message()
{
  if (main_display) {
    main_display->unlock_scroll();
    main_display->reset_colors();
    main_display->append_text("\n");
  }
  rx.to_text(1);
}

void tesk_mw::print(const char *text)
{
  if (main_display)
    main_display->append_text(text ? text : "(null)");
}

void tesk_mw::send_break()
{
  send_line("\x03");
  unlock_main_display();
}

void tesk_mw::send_suspend()
{
  send_line("\x1a");
  unlock_main_display();
}

void tesk_mw::lock_main_display()
{
  if (main_display)
    main_display->lock_scroll();
}

void tesk_mw::unlock_main_display()
{
  if (main_display)
    main_display->unlock_scroll();
}

void tesk_mw::scroll_main_up(int lines)
{
  if (!main_display)
    return;
  main_display->lock_scroll();
  main_display->scroll_up(lines);
}

void tesk_mw::scroll_main_down(int lines)
{
  if (!main_display)
    return;
  main_display->lock_scroll();
  main_display->scroll_down(lines);
}

void tesk_mw::page_main_up()
{
  if (!main_display)
    return;
  main_display->lock_scroll();
  main_display->half_page_up();
}

void tesk_mw::page_main_down()
{
  if (!main_display)
    return;
  main_display->lock_scroll();
  main_display->half_page_down();
}

int tesk_mw::is_main_display_live() { return main_display ? main_display->following : 0; }

void tesk_mw::apply_main_scrollbar()
{
  if (!main_display)
    return;
  main_display->show_scrollbar(OvConfig::instance()->get_mw_scrollbar_enable() ? 1 : 0);
  main_display->unlock_scroll();
  main_display->force_layout();
}
