/*
 * Checks posting of reports, the limit on a player's list and the stored form of a report.
 * PostReport takes its time and recipient object from the ScenReportRecipient, puts the report in
 * that object's database and hands it over through AddReport. The test player passes it on to a
 * real ScenReportList, so the limit is checked through the same path. The storage tests use
 * reports without a database and work on their bytes directly.
 */
#include "events/ScenReport.h"
#include "events/ScenReportList.h"
#include "events/ScenReportRecipient.h"
#include "scenario/ScenVersions.h"
#include "events/ScenWeatherRegion.h"
#include "pod/CPodDatabase.h"
#include "pod/PodPointerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The override of Upgrade does nothing, because these tests do not depend on upgrading a database.
class ReportTestDatabase : public CPodDatabase
{
public:
    ReportTestDatabase() : CPodDatabase(nullptr) {}
    void Upgrade(std::int32_t) override {}
};

// A human player as reports see it. Any persistent object of the database can
// stand for the player object; a weather region is one at hand.
class ReportTestPlayer final : public ScenReportRecipient
{
public:
    explicit ReportTestPlayer(CPodDatabase& database)
    {
        // The object has to be in the database: PostReport is given no database of its own, and
        // the report is expected in the one that holds this object.
        m_object = new ScenWeatherRegion();
        database.AddObject(m_object);
    }

    CPodPersistent& GetRecipientObject() override { return *m_object; }
    FPDateTime GetReportTime() const override { return now; }
    void AddReport(ScenReport& report) override
    {
        reports.Add(&report);
        // Calls are counted apart from the list, whose size stops growing at its limit.
        ++notified;
    }

    FPDateTime now = FPDateTime::FromMinutes(22000000);
    ScenReportList reports;
    int notified = 0;

private:
    CPodPersistent* m_object = nullptr;
};

// Without a recipient the result is null and the number of reports in the database stays the same.
TEST(ScenReportTest, NoRecipientNoReport)
{
    ReportTestDatabase database;
    const std::int32_t before = database.CountEntries(ScenReport::GetStaticClassID());
    EXPECT_EQ(PostReport(nullptr, nullptr, kReportFlash, FPNullPoint, "Sir, nobody hears this.", 0), nullptr);
    EXPECT_EQ(database.CountEntries(ScenReport::GetStaticClassID()), before);
}

TEST(ScenReportTest, PostingSetsEveryMemberAndHandsTheReportToThePlayer)
{
    ReportTestDatabase database;
    ReportTestPlayer player(database);
    auto* subject = new ScenWeatherRegion();
    database.AddObject(subject);
    // The text holds %s and %n to show that it is stored as it is and not treated as a format.
    ScenReport* report = PostReport(&player, subject, kReportUrgent, FPPoint<std::int32_t>(1200, -40),
                                    "Sir, '%s%n' holds.", kReportActionPause);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->HasObjectID());
    EXPECT_EQ(report->GetDatabase(), &database);
    EXPECT_EQ(report->GetRecipient(), &player.GetRecipientObject());
    EXPECT_EQ(report->GetSubject(), subject);
    EXPECT_EQ(report->GetTime(), player.now);
    EXPECT_EQ(report->GetCategory(), kReportUrgent);
    EXPECT_EQ(report->GetLocation(), FPPoint<std::int32_t>(1200, -40));
    EXPECT_EQ(report->GetText(), "Sir, '%s%n' holds.");
    EXPECT_EQ(report->GetAction(), kReportActionPause);
    EXPECT_EQ(player.reports.GetCount(), 1);
    EXPECT_EQ(player.notified, 1);
}

// Posts one report more than the limit of 32, so exactly one has to go.
TEST(ScenReportTest, APlayerKeepsTheNewestThirtyTwoReports)
{
    ReportTestDatabase database;
    ReportTestPlayer player(database);
    // Object IDs are kept instead of pointers, since the oldest report leaves the database and a
    // pointer to it could no longer be used.
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 33; ++i) {
        ScenReport* report = PostReport(&player, nullptr, kReportRoutine, FPNullPoint, "Report " + std::to_string(i), 0);
        ASSERT_NE(report, nullptr);
        ids.push_back(report->GetObjectID());
    }
    EXPECT_EQ(player.reports.GetCount(), ScenReportList::kMaxReports);
    EXPECT_FALSE(database.Contains(ScenReport::GetStaticClassID(), ids[0]));
    EXPECT_TRUE(database.Contains(ScenReport::GetStaticClassID(), ids[1]));
    // With "Report 0" dropped the others move down one place: index 0 holds "Report 1" and index
    // 31 holds "Report 32".
    ASSERT_NE(player.reports.GetReport(0), nullptr);
    EXPECT_EQ(player.reports.GetReport(0)->GetText(), "Report 1");
    EXPECT_EQ(player.reports.GetReport(31)->GetText(), "Report 32");
}

std::vector<std::uint8_t> StoreReport(ScenReport& report, std::int32_t version)
{
    MemoryArchive archive(true, version);
    report.Serialize(archive);
    return archive.bytes;
}

TEST(ScenReportTest, StoredFormRoundTrips)
{
    ScenReport report;
    report.SetTime(FPDateTime::FromMinutes(21258000));
    report.SetCategory(kReportFlash);
    report.SetLocation(FPPoint<std::int32_t>(500, 600));
    report.SetText("Sir, '100%' done");
    report.SetAction(kReportActionUnlockOrders);
    const std::int32_t version = ScenVersions::kScenVersionReportWithoutExtraByte;
    // The text has 16 characters after its 4-byte length, which makes 4 + 4 + 4 + 1 + 8 + 4 + 16 +
    // 1 = 42 bytes.
    const std::vector<std::uint8_t> bytes = StoreReport(report, version);
    // Two null references, time, category byte, point, text, action byte.
    EXPECT_EQ(bytes.size(), 4U + 4U + 4U + 1U + 8U + 4U + 16U + 1U);
    MemoryArchive in(bytes, version);
    ScenReport loaded;
    loaded.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(loaded.GetTime(), report.GetTime());
    EXPECT_EQ(loaded.GetCategory(), kReportFlash);
    EXPECT_EQ(loaded.GetLocation(), FPPoint<std::int32_t>(500, 600));
    EXPECT_EQ(loaded.GetText(), "Sir, '100%' done");
    EXPECT_EQ(loaded.GetAction(), kReportActionUnlockOrders);
}

TEST(ScenReportTest, OldFilesHoldOneMoreByteBeforeTheText)
{
    ScenReport report;
    report.SetText("Sir.");
    report.SetAction(kReportActionLockOrders);
    std::vector<std::uint8_t> bytes = StoreReport(report, ScenVersions::kScenVersionReportWithoutExtraByte);
    // Two references, the time, the category and the point take 21 bytes, so the text's length
    // field starts at offset 21. The older layout has its extra byte just before it.
    const std::size_t textAt = 4 + 4 + 4 + 1 + 8;
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(textAt), 0x5A);
    // One version lower makes the reader skip the inserted byte. If it did not, 0x5A would become
    // part of the text length; the position check also shows that nothing is left unread.
    MemoryArchive in(bytes, ScenVersions::kScenVersionReportWithoutExtraByte - 1);
    ScenReport loaded;
    loaded.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(in.position, bytes.size());
    EXPECT_EQ(loaded.GetText(), "Sir.");
    EXPECT_EQ(loaded.GetAction(), kReportActionLockOrders);
    // Written back, always in the newest form.
    EXPECT_EQ(StoreReport(loaded, ScenVersions::kScenVersionReportWithoutExtraByte).size(), bytes.size() - 1);
}
} // namespace
