/*
 * Checks the nested progress display. Each display object adds a level holding title, text and
 * status when it is built, and removes it at the end of its scope, which brings the level below
 * back to the window. Only the first level shows the window and only the end of the last hides it.
 * Status calls act on the innermost level, so the scopes in these tests are part of what is being
 * tested.
 */
#include "foundation/FPWorkingWindowDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/FPHeadlessWorkingWindow.h"
#include "foundation/WorkingWindowDisplay.h"

namespace {

class FPWorkingWindowDisplayTest : public ::testing::Test {
 protected:
  // The window is handed over by address and belongs to the fixture, so it must be withdrawn in
  // TearDown before the fixture is destroyed.
  void SetUp() override { SetWorkingWindowImp(&m_window); }
  void TearDown() override { SetWorkingWindowImp(nullptr); }
  FPHeadlessWorkingWindow m_window;
};

TEST_F(FPWorkingWindowDisplayTest, NestedDisplaysShowOnceAndRestoreTheOuterLevel) {
  {
    FPWorkingWindowDisplay outer("Loading", "Loading the scenario");
    SetWorkingStatusPercent("Reading units", CPodFloat(0.25));
    EXPECT_EQ(m_window.GetStatus(), "Reading units (25%)");
    {
      FPWorkingWindowDisplay inner("Upgrading", "Upgrading the map");
      EXPECT_EQ(m_window.GetTitle(), "Upgrading");
      SetWorkingStatus("Terrain");
      EXPECT_EQ(m_window.GetStatus(), "Terrain");
      // The list of levels is shared by all displays, so its size is the nesting depth.
      EXPECT_EQ(FPWorkingWindowDisplay::GetStates().size(), 2u);
    }
    EXPECT_TRUE(m_window.IsShown());
    EXPECT_EQ(m_window.GetTitle(), "Loading");
    EXPECT_EQ(m_window.GetText(), "Loading the scenario");
    EXPECT_EQ(m_window.GetStatus(), "Reading units (25%)");
    {
      FPWorkingWindowDisplay inner("Saving", "Saving");
    }
    // Changing the outer status between two inner displays shows that each level saves its latest
    // status, not the one from the first nesting.
    SetWorkingStatus("Placing units");
    {
      FPWorkingWindowDisplay inner("Checking", "Checking");
    }
    EXPECT_EQ(m_window.GetStatus(), "Placing units");
  }
  EXPECT_FALSE(m_window.IsShown());
  EXPECT_TRUE(FPWorkingWindowDisplay::GetStates().empty());
  const auto& calls = m_window.GetCalls();
  // Four displays are opened, yet the window is shown and hidden once, so it does not flicker
  // between levels.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Show"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Hide"), 1);
  EXPECT_EQ(calls.back(), "Hide");
}

TEST_F(FPWorkingWindowDisplayTest, AnInnerLevelStartsWithTheDefaultStatus) {
  FPWorkingWindowDisplay outer("Loading", "Loading");
  SetWorkingStatus("Step 1");
  {
    FPWorkingWindowDisplay inner("Inner", "Inner text");
    // The outer status is not inherited: the new level starts with its own text until a status is
    // set.
    EXPECT_EQ(FPWorkingWindowDisplay::GetStates().back().status, "Working...");
  }
  EXPECT_EQ(m_window.GetStatus(), "Step 1");
}

TEST_F(FPWorkingWindowDisplayTest, PercentageIsTheFractionTimesHundredCut) {
  struct Case {
    double fraction;
    const char* expected;
  };
  const Case cases[] = {
      {0.5, "Reading (50%)"}, {0.0, "Reading (0%)"}, {1.0, "Reading (100%)"},
      {0.999, "Reading (99%)"}, {0.0049, "Reading (0%)"},
  };
  FPWorkingWindowDisplay display("Loading", "Loading");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    SetWorkingStatusPercent("Reading", CPodFloat(c.fraction));
    EXPECT_EQ(m_window.GetStatus(), c.expected);
  }
}

TEST_F(FPWorkingWindowDisplayTest, StatusWithoutADisplayIsIgnored) {
  SetWorkingStatus("Nowhere");
  SetWorkingStatusPercent("Nowhere", CPodFloat(0.5));
  // Without a level there is nothing to update, and the window receives no call at all.
  EXPECT_TRUE(m_window.GetCalls().empty());
  EXPECT_FALSE(m_window.IsShown());
}

}  // namespace

namespace {

using WorkingWindowDisplayTest = FPWorkingWindowDisplayTest;

TEST_F(WorkingWindowDisplayTest, ItsTextChangesInPlaceAndAnInnerLevelKeepsItsOwn) {
  {
    WorkingWindowDisplay joining("Joining a game", "Connecting to the host...");
    joining.SetText("Waiting for the host's game...");
    EXPECT_EQ(m_window.GetTitle(), "Joining a game");
    EXPECT_EQ(m_window.GetText(), "Waiting for the host's game...");
    {
      FPWorkingWindowDisplay loading("Tarvex 2", "Loading scenario...");
      // Not the innermost level: the one shown stays.
      joining.SetText("Connecting again...");
      EXPECT_EQ(m_window.GetText(), "Loading scenario...");
    }
    // The text given while the inner level was open is dropped, not kept for later: the outer
    // level returns with the text it had before.
    EXPECT_EQ(m_window.GetText(), "Waiting for the host's game...");
  }
  EXPECT_FALSE(m_window.IsShown());
}

}  // namespace
