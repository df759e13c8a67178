// The history box reads and writes at most its cap of texts, whatever the
// profile says.
#include "frontend/HistoryComboBox.h"
#include "platform/FPMemorySettingsStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Checks how HistoryComboBox loads and saves its texts when the stored count is wrong. A fresh
// in-memory settings store is installed before each test and removed after it. Store fills that
// store first, then the box loads from it and, in one test, saves back.
class HistoryComboBoxTest : public ::testing::Test
{
protected:
    void SetUp() override { FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>()); }
    void TearDown() override { FPSettingsStore::Install(nullptr); }

    // Count and written are separate, so the stored count can disagree with the texts that exist.
    static void Store(std::int32_t count, std::int32_t written)
    {
        FPSettingsStore& store = FPSettingsStore::Get();
        for (std::int32_t index = 0; index < written; ++index)
            store.PutString("TCP/IP", "RemoteAddress.Value" + std::to_string(index), "host" + std::to_string(index));
        store.PutInt("TCP/IP", "RemoteAddress.Count", count);
    }
};

TEST_F(HistoryComboBoxTest, AProfileCountAboveTheCapIsReadAndSavedOnlyUpToTheCap)
{
    Store(1000000, 30);
    HistoryComboBox box("TCP/IP", "RemoteAddress");
    box.LoadHistory();
    ASSERT_EQ(box.count(), HistoryComboBox::kMaxHistory);
    EXPECT_EQ(box.itemText(19).toStdString(), "host19");
    // Saving puts the edited text at Value0 and moves the others down one: host0 goes to Value1
    // and host18 to Value19.
    box.setEditText("fresh");
    box.SaveHistory();
    const FPSettingsStore& store = FPSettingsStore::Get();
    EXPECT_EQ(store.GetInt("TCP/IP", "RemoteAddress.Count"), HistoryComboBox::kMaxHistory);
    EXPECT_EQ(store.GetString("TCP/IP", "RemoteAddress.Value0"), "fresh");
    // The oldest text falls off the end to make room for the new one.
    EXPECT_EQ(store.GetString("TCP/IP", "RemoteAddress.Value19"), "host18");
}

TEST_F(HistoryComboBoxTest, ANegativeCountReadsAsAnEmptyHistory)
{
    // Two texts do exist, so the empty box shows that the count decides and not the keys found.
    Store(-4, 2);
    HistoryComboBox box("TCP/IP", "RemoteAddress");
    box.LoadHistory();
    EXPECT_EQ(box.count(), 0);
}
} // namespace
