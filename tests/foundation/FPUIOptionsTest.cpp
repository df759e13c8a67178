/*
 * Checks the remembered status and position of dialogs against a settings store held in memory.
 * Statuses are reached by a dialog number from 1 to 15 that maps to a named key, positions
 * directly by section and key. Reading back through the store itself shows the exact key and bytes
 * written.
 */
#include "foundation/FPUIOptions.h"

#include <gtest/gtest.h>

#include "platform/FPMemorySettingsStore.h"

namespace {

class FPUIOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto store = std::make_unique<FPMemorySettingsStore>();
    // The pointer must be taken before the move empties the local owner. It owns nothing and is
    // used only while the store is installed.
    m_store = store.get();
    FPSettingsStore::Install(std::move(store));
  }
  void TearDown() override { FPSettingsStore::Install(nullptr); }
  FPMemorySettingsStore* m_store = nullptr;
};

TEST_F(FPUIOptionsTest, DialogStatusDefaultsToTwoAndIsKeptUnderItsKey) {
  for (int dialog = 1; dialog <= 15; ++dialog) EXPECT_EQ(GetUIOptionInt(dialog), 2) << dialog;
  PutUIOptionInt(4, 0);
  PutUIOptionInt(15, 7);
  // A stored 0 is a real status and must not be mistaken for an absent one, which reads as 2.
  EXPECT_EQ(GetUIOptionInt(4), 0);
  EXPECT_EQ(GetUIOptionInt(15), 7);
  EXPECT_EQ(m_store->GetInt("UI Options", "ORBAT Dialog Status"), 0);
  EXPECT_EQ(m_store->GetInt("UI Options", "Crossing Dialog Status"), 7);
  EXPECT_STREQ(GetUIOptionKey(1), "Game Controls Dialog Status");
  EXPECT_STREQ(GetUIOptionKey(10), "Reinforcements Dialog Status");
}

TEST_F(FPUIOptionsTest, OtherDialogNumbersReadZeroAndWriteNothing) {
  for (int dialog : {0, 16, -1, 1000}) {
    SCOPED_TRACE(dialog);
    PutUIOptionInt(dialog, 5);
    EXPECT_EQ(GetUIOptionInt(dialog), 0);
  }
  EXPECT_TRUE(m_store->Snapshot().empty());
}

TEST_F(FPUIOptionsTest, AStatusStoredAsTextReadsAsTheDefault) {
  m_store->PutString("UI Options", "Plan Dialog Status", "open");
  EXPECT_EQ(GetUIOptionInt(5), 2);
}

TEST_F(FPUIOptionsTest, ProfilePointsAreEightRawBytes) {
  // The starting value 9 shows that an absent entry sets both outputs to 0 and does not leave them
  // alone.
  int32_t x = 9;
  int32_t y = 9;
  GetProfilePoint("UI Options", "Orders Dialog Pos", x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);

  PutUIOptionPoint("UI Options", "Orders Dialog Pos", -20, 300000);
  // Each coordinate is a 32-bit integer, low byte first: 300000 is 0x000493E0, stored as e0 93 04
  // 00.
  EXPECT_EQ(m_store->GetBinary("UI Options", "Orders Dialog Pos"),
            (std::vector<uint8_t>{0xec, 0xff, 0xff, 0xff, 0xe0, 0x93, 0x04, 0x00}));
  GetProfilePoint("UI Options", "Orders Dialog Pos", x, y);
  EXPECT_EQ(x, -20);
  EXPECT_EQ(y, 300000);

  // Shorter than two values counts as absent; longer keeps the first two.
  m_store->PutBinary("UI Options", "Short", {1, 0, 0, 0, 2, 0, 0});
  GetProfilePoint("UI Options", "Short", x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  m_store->PutBinary("UI Options", "Long", {1, 0, 0, 0, 2, 0, 0, 0, 3});
  GetProfilePoint("UI Options", "Long", x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
}

}  // namespace
