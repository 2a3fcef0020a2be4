// The menu bar built from its rows: every item row is in the bar with its
// id, label and kind, in a menu of the bar; unlisted ids are on no item;
// every id finds its row and rows that share an id share their handler.
// The whole bar as it reads is captured in test_command_texts.cpp.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <wx/menu.h>

#include "menu_bar.h"
#include "menu_ids.h"

namespace {

std::string text(const wxString &s) { return std::string(s.utf8_str()); }

TEST(MenuBar, EveryRowIsItsItem)
{
  wxMenuBar *bar = tesk_build_menu_bar();
  const wxItemKind kinds[] = {wxITEM_NORMAL, wxITEM_CHECK, wxITEM_RADIO};
  size_t menus = 0;
  std::map<int, const tesk_menu_row *> first_of;
  for (const tesk_menu_row *r = tesk_menu_rows; r->kind >= 0; r++) {
    if (r->kind == TESK_ITEM_MENU) {
      ASSERT_LT(menus, bar->GetMenuCount());
      EXPECT_EQ(text(bar->GetMenuLabel(menus)), r->label);
      menus++;
    }
    if (!r->id)
      continue;
    EXPECT_GE(r->id, 1);
    if (r->run) {
      EXPECT_LE(r->id, MENU_ABOUT) << "the ids the main window binds";
    }
    // The same page under two menus: one handler, the first row found with
    // the page.
    if (first_of.count(r->id)) {
      EXPECT_EQ(tesk_menu_row_of(r->id), first_of[r->id]) << r->id;
      EXPECT_EQ(first_of[r->id]->run, r->run) << r->id;
      continue;
    }
    first_of.emplace(r->id, r);
    // A web page item has its page and the line shown when it opens.
    EXPECT_EQ(r->path != nullptr, r->text != nullptr) << r->id;
    EXPECT_EQ(tesk_menu_row_of(r->id), r) << r->id;
    wxMenuItem *item = bar->FindItem(r->id);
    if (r->kind == TESK_ITEM_UNLISTED) {
      EXPECT_EQ(item, nullptr) << r->id;
      EXPECT_NE(r->run, nullptr) << r->id;
      continue;
    }
    ASSERT_NE(item, nullptr) << r->id;
    EXPECT_EQ(text(item->GetItemLabel()), r->label) << r->id;
    ASSERT_LE(r->kind, TESK_ITEM_RADIO);
    EXPECT_EQ(item->GetKind(), kinds[r->kind]) << r->id;
    // A check or radio item has its mark's getter; an option item its setter.
    EXPECT_EQ(r->get != nullptr, r->kind != TESK_ITEM_NORMAL) << r->id;
    if (r->set) {
      EXPECT_NE(r->get, nullptr) << r->id;
    }
    if (r->id != MENU_POPUPS_NOT_CONNECTED) {
      EXPECT_NE(r->run, nullptr) << r->id;
    }
  }
  EXPECT_EQ(menus, bar->GetMenuCount());
  EXPECT_FALSE(bar->IsEnabled(MENU_POPUPS_NOT_CONNECTED));
  EXPECT_EQ(tesk_menu_row_of(0), nullptr);
  EXPECT_EQ(tesk_menu_row_of(MENU_POPUP_FIRST), nullptr);
  delete bar;
}

} // namespace
