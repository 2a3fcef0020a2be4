// The menu bar built from its table: menus in bar order, every item's id,
// label and kind, the submenus, and the disabled popups placeholder.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <wx/menu.h>

#include "menu_bar.h"

namespace {

std::string text(const wxString &s) { return std::string(s.utf8_str()); }

TEST(MenuBar, MenusInBarOrder)
{
  wxMenuBar *bar = tesk_build_menu_bar();
  const char *labels[] = {"&File", "&Preferences", "&Themes", "&Popups", "&Maps", "Online &Info", "&Help"};
  ASSERT_EQ(bar->GetMenuCount(), 7u);
  for (size_t i = 0; i < 7; i++)
    EXPECT_EQ(text(bar->GetMenuLabel(i)), labels[i]);
  EXPECT_FALSE(bar->IsEnabled(TESK_MENU_POPUPS_NOT_CONNECTED));
  delete bar;
}

TEST(MenuBar, ItemsHaveTheirKindsAndLabels)
{
  wxMenuBar *bar = tesk_build_menu_bar();
  struct row {
    int id;
    const char *label;
    wxItemKind kind;
  } rows[] = {
      {1, "&Connect", wxITEM_NORMAL},         {4, "Save and &Quit", wxITEM_NORMAL},
      {7, "Embedded", wxITEM_RADIO},          {20, "Horizontal", wxITEM_RADIO},
      {22, "Bar Invert", wxITEM_CHECK},       {24, "D&uplicate Channel Sends in Main Window", wxITEM_CHECK},
      {34, "Enable Sounds", wxITEM_CHECK},    {35, "Use Default Preferences", wxITEM_NORMAL},
      {45, "Red", wxITEM_RADIO},              {44, "Grey", wxITEM_RADIO},
      {58, "Maze3", wxITEM_RADIO},            {59, "Bubbles", wxITEM_RADIO},
      {33, "Compact Font", wxITEM_CHECK},     {68, "Change &Button/UI Font", wxITEM_NORMAL},
      {69, "&Automap", wxITEM_CHECK},         {75, "Decrease Map Size", wxITEM_NORMAL},
      {91, "F.A.&Q.", wxITEM_NORMAL},         {93, "&About", wxITEM_NORMAL},
      {110, "Not Connected", wxITEM_NORMAL},
  };
  for (const row &r : rows) {
    wxMenuItem *item = bar->FindItem(r.id);
    ASSERT_NE(item, nullptr) << r.id;
    EXPECT_EQ(text(item->GetItemLabel()), r.label) << r.id;
    EXPECT_EQ(item->GetKind(), r.kind) << r.id;
  }
  // Every id of the bar is in 1..111 and only 83 appears twice (Maps and Online Info).
  std::multiset<int> ids;
  for (const tesk_menu_row *r = tesk_menu_rows; r->kind >= 0; r++)
    if (r->id)
      ids.insert(r->id);
  for (int id : ids) {
    EXPECT_GE(id, 1);
    EXPECT_LE(id, TESK_MENU_HIGHEST_ID);
    EXPECT_EQ(ids.count(id), id == 83 ? 2u : 1u) << id;
  }
  for (int unused : {5, 81, 87})
    EXPECT_EQ(ids.count(unused), 0u);
  delete bar;
}

} // namespace
