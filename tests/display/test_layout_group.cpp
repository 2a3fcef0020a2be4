// Layout group: the panel-manager base stores its geometry and visibility and
// hands them to the subclass.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <vector>

#include "draw_test_app.h"
#include "layout_group.h"

namespace {

struct recording_group : tesk_layout_group {
  explicit recording_group(wxWindow *owner_window) : tesk_layout_group(owner_window) {}
  // Records the flag it was given, together with the base's visible field as it stands during the
  // call.
  void show(bool v) override
  {
    shows.push_back(v);
    seen_visible = visible;
  }
  // Keeps both the arguments and the stored base fields, which shows that the base writes them
  // before calling the subclass.
  void layout(int lx, int ly, int lw, int lh) override
  {
    layouts.push_back({lx, ly, lw, lh});
    seen_stored = {x, y, width, height};
  }
  void refresh() override { refreshes++; }
  std::vector<bool> shows;
  std::vector<std::vector<int>> layouts;
  std::vector<int> seen_stored;
  // Stays -1 until show() runs, so a missing call can be seen.
  int seen_visible = -1;
  int refreshes = 0;
};

// A new group keeps its owner and starts at the origin, 10 by 10 and visible, without calling
// show() or layout().
TEST(LayoutGroup, StartsAt0010x10Visible)
{
  wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "owner");
  recording_group g(frame);
  EXPECT_EQ(frame, g.owner);
  EXPECT_EQ(0, g.x);
  EXPECT_EQ(0, g.y);
  EXPECT_EQ(10, g.width);
  EXPECT_EQ(10, g.height);
  EXPECT_EQ(1, g.visible);
  EXPECT_TRUE(g.shows.empty());
  EXPECT_TRUE(g.layouts.empty());
  delete frame;
}

TEST(LayoutGroup, GeometryAndVisibilityAreStoredBeforeTheSubclassRuns)
{
  // A null owner is accepted. The negative height passes through unchanged, since the base does
  // not clamp it.
  recording_group g(nullptr);
  g.set_geometry(3, 4, 500, -2);
  EXPECT_EQ((std::vector<std::vector<int>>{{3, 4, 500, -2}}), g.layouts);
  EXPECT_EQ((std::vector<int>{3, 4, 500, -2}), g.seen_stored);
  g.set_visible(false);
  EXPECT_EQ(0, g.visible);
  EXPECT_EQ(0, g.seen_visible);
  g.set_visible(true);
  EXPECT_EQ(1, g.seen_visible);
  EXPECT_EQ((std::vector<bool>{false, true}), g.shows);
  // refresh() is reached through a base pointer, so the subclass's override is the one that runs.
  tesk_layout_group *base = &g;
  base->refresh();
  EXPECT_EQ(1, g.refreshes);
}

}  // namespace
