// Services: stored form by data version with the values older data implied,
// ranks, and deletion with the service's establishments.

#include "EstabForceTestSupport.h"

#include "estab/EstabForce.h"
#include "estab/EstabNation.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabService.h"
#include "estab/EstabSide.h"
#include "estab/EstabWeapon.h"
#include "foundation/FPImage.h"
#include "pod/CPodObjectIterator.h"

#include <gtest/gtest.h>

namespace
{
// A side, a nation and a service with two establishments, written at a
// version and read back.
class ServiceSample
{
public:
    // The side's name is a parameter because the factors implied for old data depend on it.
    explicit ServiceSample(const char* sideName = "Allies")
    {
        side = AddRecord<EstabSide>(database);
        side->SetName(sideName);
        nation = AddRecord<EstabNation>(database);
        service = AddRecord<EstabService>(database);
        side->AddNation(nation);
        nation->AddService(service);
        // Neither number equals an implied factor (0.1, 0.5 or 0.7), so a test can tell a stored
        // factor from an implied one.
        service->SetFactors(CPodFloat(0.3), CPodFloat(0.9));
        // Gives the figures 11, 22 and so on up to 66, so two figures that change places are
        // noticed. Figure 4 has to stay above zero, or current data would fail to load.
        for (std::int32_t figure = 1; figure <= 6; ++figure)
            service->SetFigure(figure, figure * 11);
        service->SetTime(3, 4, FPDuration(999));
        // The two establishments differ by one in each colour and in value 1: the first has
        // colours 0x10 to 0x40 and value 9, the second 0x11 to 0x41 and value 10. A derived icon
        // thus shows which of them it came from.
        for (std::int32_t index = 0; index < 2; ++index) {
            EstabForce* force = AddRecord<EstabForce>(database);
            EstabForceIcon icon;
            for (std::int32_t colour = 0; colour < 4; ++colour)
                icon.SetColour(colour, FPColor(static_cast<std::uint32_t>(0x10 * (colour + 1) + index)));
            icon.SetValue(1, 9 + index);
            force->SetIcon(icon);
            service->AddForce(force);
        }
    }

    // The service as read back from a file of that version.
    EstabService* WriteAndRead(std::int32_t version)
    {
        // Both IDs are read before the database is written, so the lookup and the later checks
        // need nothing from the original objects.
        const std::int32_t id = service->GetObjectID();
        nationID = nation->GetObjectID();
        reopened = file.WriteAndReopen(database, version);
        return FindRecord<EstabService>(*reopened, id);
    }

    // The reopened database belongs to the sample, so a service returned by WriteAndRead must not
    // be used after the sample is gone. Members are destroyed in reverse order, which lets the
    // reopened database go before its temporary file.
    EstabPodDatabase database;
    EstabTempFile file;
    std::unique_ptr<EstabPodDatabase> reopened;
    EstabSide* side = nullptr;
    EstabNation* nation = nullptr;
    EstabService* service = nullptr;
    std::int32_t nationID = -1;
};

// One version before the factors were stored, the loaded service takes 0.1 and a second factor
// chosen by the side's name: 0.5 for "Axis", 0.7 otherwise. The "axis" row shows that the
// comparison is case-sensitive. From the version itself on, the stored 0.3 and 0.9 come back.
TEST(EstabServiceFileTest, FactorsOfOldDataDependOnTheSide)
{
    struct Case
    {
        const char* sideName;
        std::int32_t version;
        CPodFloat factor1;
        CPodFloat factor2;
        // Old data implies 1; stored data gives the sample's 6 x 11 = 66.
        std::int32_t figure6;
    };
    const Case cases[] = {
        {"Axis", kEstabVersionServiceFactors - 1, CPodFloat(0.1), CPodFloat(0.5), 1},
        {"Allies", kEstabVersionServiceFactors - 1, CPodFloat(0.1), CPodFloat(0.7), 1},
        {"axis", kEstabVersionServiceFactors - 1, CPodFloat(0.1), CPodFloat(0.7), 1},
        {"Axis", kEstabVersionServiceFactors, CPodFloat(0.3), CPodFloat(0.9), 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sideName) + " " + std::to_string(c.version));
        ServiceSample sample(c.sideName);
        EstabService* loaded = sample.WriteAndRead(c.version);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetFactor1(), c.factor1);
        EXPECT_EQ(loaded->GetFactor2(), c.factor2);
        EXPECT_EQ(loaded->GetFigure6(), c.figure6);
        // The older form implies fixed figures, so the sample's 11, 22, 44 and 55 must not
        // reappear.
        if (c.version < kEstabVersionServiceFactors) {
            EXPECT_EQ(loaded->GetFigure1(), 5);
            EXPECT_EQ(loaded->GetFigure2(), 8);
            EXPECT_EQ(loaded->GetFigure4(), 500);
            EXPECT_EQ(loaded->GetFigure5(), 5);
        } else {
            EXPECT_EQ(loaded->GetFigure5(), 55);
        }
    }
}

TEST(EstabServiceFileTest, IconOfOldDataComesFromTheFirstEstablishment)
{
    ServiceSample sample;
    EstabService* loaded = sample.WriteAndRead(kEstabVersionServiceIcon - 1);
    ASSERT_NE(loaded, nullptr);
    const EstabServiceIcon& icon = loaded->GetIcon();
    EXPECT_EQ(icon.GetColour(0), FPColor(0x10u));
    EXPECT_EQ(icon.GetColour(1), FPColor(0x30u)); // the first establishment's colour 2
    EXPECT_EQ(icon.GetColour(2), FPColor(0x20u)); // and its colour 1
    EXPECT_EQ(icon.GetColour(3), FPColor(0x40u));
    // Taken from the establishment's value 1; the second establishment would have given 10.
    EXPECT_EQ(icon.GetSymbolValue(), 9);
}

TEST(EstabServiceFileTest, TimeTablesOfOldDataAreTheDefaults)
{
    ServiceSample sample;
    EstabService* old = sample.WriteAndRead(kEstabVersionServiceTimeTables - 1);
    ASSERT_NE(old, nullptr);
    // The sample set this entry to 999, which the older form does not carry, so the default is
    // read.
    EXPECT_EQ(old->GetTime3(4), FPDuration(360));
    EXPECT_EQ(old->GetTime1(0), FPDuration(1440));
    EXPECT_EQ(old->GetTime5(8), FPDuration(10));
    EXPECT_EQ(old->GetTime6(0), FPDuration(180));
    // A table holds nine durations, 0 to 8, so index 9 lies past its end and reads as an empty
    // duration.
    EXPECT_EQ(old->GetTime6(9), FPDuration());
}

TEST(EstabServiceFileTest, CurrentDataKeepsItsOwnValues)
{
    ServiceSample sample;
    EstabService* loaded = sample.WriteAndRead(kEstabVersionCurrent);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTime3(4), FPDuration(999));
    // The sample never set this entry. An empty duration instead of 1440 shows that the defaults
    // for old data are not applied to current data.
    EXPECT_EQ(loaded->GetTime1(0), FPDuration());
    // The establishments have icons of their own, yet the service's unset icon stays as stored:
    // nothing is derived from them at this version.
    EXPECT_EQ(loaded->GetIcon(), EstabServiceIcon());
    EXPECT_EQ(loaded->GetForces().size(), 2U);
    ASSERT_NE(loaded->GetNation(), nullptr);
    EXPECT_EQ(loaded->GetNation()->GetObjectID(), sample.nationID);
}

TEST(EstabServiceTest, StoresFigureSixBeforeFiveAndTableSixBeforeFive)
{
    EstabService service;
    service.SetFigure(5, 55);
    service.SetFigure(6, 66);
    service.SetTime(5, 0, FPDuration(5));
    service.SetTime(6, 0, FPDuration(6));
    EstabVersionArchive out(kEstabVersionCurrent);
    service.Serialize(out);
    const std::vector<std::uint8_t>& bytes = out.Bytes();
    // The tables start at byte 82, and six of them at 36 bytes each (nine durations of four bytes)
    // end at 82 + 216 = 298. Table 6 stands fifth, at 226, and table 5 last, at 262. The values
    // are small enough to show in the first byte of each little-endian field.
    ASSERT_EQ(bytes.size(), 298U);
    EXPECT_EQ(bytes[74], 66);
    EXPECT_EQ(bytes[78], 55);
    EXPECT_EQ(bytes[82 + 4 * 36], 6);
    EXPECT_EQ(bytes[82 + 5 * 36], 5);

    // Reading has to follow the same swapped order; a reader in numeric order would give figure 5
    // the value 66.
    EstabService loaded;
    EstabVersionArchive in(bytes, kEstabVersionCurrent);
    loaded.Serialize(in);
    EXPECT_EQ(loaded.GetFigure5(), 55);
    EXPECT_EQ(loaded.GetFigure6(), 66);
    EXPECT_EQ(loaded.GetTime5(0), FPDuration(5));
    EXPECT_EQ(loaded.GetTime6(0), FPDuration(6));
}

// An index outside the list is held to its ends: with five ranks, 7 gives the last name and -1 the
// first. With no ranks there is no end to fall back on, and the name is an empty string.
TEST(EstabServiceTest, RankNames)
{
    EstabService service;
    EXPECT_STREQ(service.GetRankName(0), "");
    for (const char* name : {"Private", "Corporal", "Sergeant", "Lieutenant", "Captain"})
        service.AddRank(EstabRank(name, "second"));
    EXPECT_EQ(service.GetRankCount(), 5);
    EXPECT_STREQ(service.GetRankName(1), "Corporal");
    EXPECT_STREQ(service.GetRankName(7), "Captain");
    EXPECT_STREQ(service.GetRankName(-1), "Private");
}

TEST(EstabServiceTest, DeletingAServiceDeletesItsEstablishmentsAndPictures)
{
    EstabPodDatabase database;
    EstabSampleBuilder builder(database);
    builder.Build();
    EstabService* service = builder.GetService();
    FPImage* picture = AddRecord<FPImage>(database);
    service->SetPicture1(picture);
    EXPECT_TRUE(service->References(picture));
    // The IDs are kept because the objects must not be read once Delete has run; the service
    // pointer serves below as a mere address to compare.
    const std::int32_t pictureID = picture->GetObjectID();
    const std::int32_t serviceID = service->GetObjectID();
    service->Delete();
    EXPECT_TRUE(builder.GetNation()->GetServices().empty());
    EXPECT_FALSE(database.Contains(EstabService::GetStaticClassID(), serviceID));
    EXPECT_FALSE(database.Contains(FPImage::GetStaticClassID(), pictureID));
    // Only the other side's forces are left.
    EXPECT_EQ(database.CountEntries(EstabForce::GetStaticClassID()), 5);
    for (CPodObjectIterator<EstabForce> it(&database); !it.AtEnd(); it.Next())
        EXPECT_NE(it.Current()->GetService(), service);
    // The equipment is not the service's: it stays.
    EXPECT_TRUE(database.Contains(EstabWeapon::GetStaticClassID(), builder.GetRifle()->GetObjectID()));
}

TEST(EstabServiceTest, ForceListEntriesThatCannotBeReadDoNotStopTheDeletion)
{
    EstabPodDatabase database;
    EstabService* service = AddRecord<EstabService>(database);
    EstabForce* force = AddRecord<EstabForce>(database);
    service->AddForce(force);
    // This entry stays in the service's list but loses its record, so the deletion meets one
    // establishment it can load and one it cannot.
    EstabForce* gone = AddRecord<EstabForce>(database);
    service->AddForce(gone);
    // Removed from the database behind the service's back.
    database.DeleteObject(gone);
    const std::int32_t forceID = force->GetObjectID();
    service->Delete();
    EXPECT_FALSE(database.Contains(EstabForce::GetStaticClassID(), forceID));
    EXPECT_EQ(database.CountEntries(EstabService::GetStaticClassID()), 0);
}
} // namespace

namespace
{
// The smallest speed a load accepts is 1. For 0 and -20 the archive is marked as failed and the
// speed reads 500, so code that divides by it still gets a positive number.
TEST(EstabServiceTest, AStoredFireShiftSpeedOfNothingOrLessFailsTheLoad)
{
    const struct
    {
        const char* name;
        std::int32_t speed;
        bool fails;
        std::int32_t read;
    } cases[] = {
        {"one metre a minute", 1, false, 1},
        {"none", 0, true, 500},
        {"backwards", -20, true, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EstabService service;
        // Figure 4 is the fire shift speed. The bad value is set and written here without
        // complaint; the check under test is the one made on loading.
        service.SetFigure(4, c.speed);
        EstabVersionArchive out(kEstabVersionCurrent);
        service.Serialize(out);
        EstabService loaded;
        EstabVersionArchive in(out.Bytes(), kEstabVersionCurrent);
        loaded.Serialize(in);
        EXPECT_EQ(in.HasFailed(), c.fails);
        EXPECT_EQ(loaded.GetFireShiftSpeed(), c.read) << "fire missions never divide by it";
    }
}
} // namespace
