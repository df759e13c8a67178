// Nations and sides: stored forms, their lists, and deletion down the tree.

#include "EstabForceTestSupport.h"

#include "estab/EstabForce.h"
#include "estab/EstabNation.h"
#include "estab/EstabService.h"
#include "estab/EstabSide.h"
#include "foundation/FPImage.h"

#include <gtest/gtest.h>

namespace
{
// Pins the 32 bytes of a side that nothing has been set on, so a changed default or an added field
// shows up here first.
TEST(EstabSideTest, NewSideStoresItsDefaults)
{
    EstabSide side;
    EstabVersionArchive out(kEstabVersionCurrent);
    side.Serialize(out);
    std::vector<std::uint8_t> expected(8 + 4 + 4 + 4, 0);
    // CPodFloat holds 4096 units to the whole, so 2.5 is 2.5 * 4096 = 10240 = 0x2800, stored low
    // byte first as 00 28 00 00.
    for (std::uint8_t byte : {0x00, 0x28, 0x00, 0x00}) // 2.5 as raw 10240
        expected.push_back(byte);
    expected.insert(expected.end(), 8, 0);
    EXPECT_EQ(out.Bytes(), expected);
    EXPECT_EQ(side.GetBasicSupplyRate().GetRaw(), 10240);
}

// Sends a small linked tree through a file. The links are compared as pointers between the
// reloaded objects, which shows that they were joined up again and not just stored.
TEST(EstabSideTest, SidesAndNationsReadBack)
{
    EstabPodDatabase database;
    EstabSide* side = AddRecord<EstabSide>(database);
    side->SetName("Axis");
    side->SetBasicSupplyRate(CPodFloat(3));
    side->SetValues(4, -5);
    EstabNation* nation = AddRecord<EstabNation>(database);
    nation->SetThirdText("Republic");
    side->AddNation(nation);
    EstabService* service = AddRecord<EstabService>(database);
    nation->AddService(service);
    FPImage* flag = AddRecord<FPImage>(database);
    nation->SetPicture2(flag);
    // The IDs are the only way to find the records again: the reopened database holds objects of
    // its own, and the pointers above still lead to the first one.
    const std::int32_t sideID = side->GetObjectID();
    const std::int32_t nationID = nation->GetObjectID();
    const std::int32_t flagID = flag->GetObjectID();

    EstabTempFile file;
    auto reopened = file.WriteAndReopen(database, kEstabVersionCurrent);
    EstabSide* loadedSide = FindRecord<EstabSide>(*reopened, sideID);
    EstabNation* loadedNation = FindRecord<EstabNation>(*reopened, nationID);
    // Stops the test before the checks below go through a null pointer.
    ASSERT_TRUE(loadedSide && loadedNation);
    EXPECT_EQ(loadedSide->GetBasicSupplyRate(), CPodFloat(3));
    EXPECT_EQ(loadedSide->GetValue1(), 4);
    EXPECT_EQ(loadedSide->GetValue2(), -5);
    ASSERT_EQ(loadedSide->GetNations().size(), 1U);
    EXPECT_EQ(loadedSide->GetNations().front().Get(), loadedNation);
    EXPECT_EQ(loadedNation->GetSide(), loadedSide);
    EXPECT_STREQ(loadedNation->GetThirdText(), "Republic");
    EXPECT_EQ(loadedNation->GetServices().size(), 1U);
    // Only the second picture was set. An empty first one shows that the two slots are not swapped
    // on the way through the file.
    EXPECT_EQ(loadedNation->GetPicture1(), nullptr);
    ASSERT_NE(loadedNation->GetPicture2(), nullptr);
    EXPECT_EQ(loadedNation->GetPicture2()->GetObjectID(), flagID);
}

// Two ways for a nation to be missing from the list: it still names this side, or it belongs to
// another one. Only the first may lose its side.
TEST(EstabSideTest, RemovingANationThatIsNotListed)
{
    EstabPodDatabase database;
    EstabSide* side = AddRecord<EstabSide>(database);
    EstabSide* other = AddRecord<EstabSide>(database);
    EstabNation* listed = AddRecord<EstabNation>(database);
    side->AddNation(listed);
    EstabNation* stray = AddRecord<EstabNation>(database);
    stray->SetSide(side); // refers to the side without being in its list
    EstabNation* foreign = AddRecord<EstabNation>(database);
    other->AddNation(foreign);

    // Read after the set-up, so that AddNation and SetSide cannot account for the change tested
    // below. The list keeps its one entry, yet the removal must still count as a modification.
    const std::int32_t modifications = side->GetModificationCount();
    side->RemoveNation(stray);
    EXPECT_EQ(side->GetNations().size(), 1U);
    EXPECT_EQ(stray->GetSide(), nullptr);
    EXPECT_NE(side->GetModificationCount(), modifications);

    side->RemoveNation(foreign);
    EXPECT_EQ(foreign->GetSide(), other); // another side's nation keeps its side
    EXPECT_EQ(side->GetNations().size(), 1U);
}

// Builds a tree of side, nations, services and forces with pictures at three of the levels, then
// deletes only the root.
TEST(EstabSideTest, DeletingASideDeletesEverythingBelowIt)
{
    EstabPodDatabase database;
    EstabSide* side = AddRecord<EstabSide>(database);
    side->SetPicture1(AddRecord<FPImage>(database));
    // Class and object IDs are noted while the objects exist, because their pointers cannot be
    // used after Delete(). The list ends with 1 + 2 * (1 + 1 + 3) = 11 records.
    std::vector<std::pair<std::int32_t, std::int32_t>> records = {{EstabSide::GetStaticClassID(), side->GetObjectID()}};
    for (std::int32_t n = 0; n < 2; ++n) {
        EstabNation* nation = AddRecord<EstabNation>(database);
        nation->SetPicture1(AddRecord<FPImage>(database));
        nation->SetPicture2(AddRecord<FPImage>(database));
        side->AddNation(nation);
        EstabService* service = AddRecord<EstabService>(database);
        service->SetPicture2(AddRecord<FPImage>(database));
        nation->AddService(service);
        records.emplace_back(EstabNation::GetStaticClassID(), nation->GetObjectID());
        records.emplace_back(EstabService::GetStaticClassID(), service->GetObjectID());
        for (std::int32_t f = 0; f < 3; ++f) {
            EstabForce* force = AddRecord<EstabForce>(database);
            service->AddForce(force);
            records.emplace_back(EstabForce::GetStaticClassID(), force->GetObjectID());
        }
    }
    // An unrelated side stays.
    EstabSide* survivor = AddRecord<EstabSide>(database);
    // One picture for the side and three for each of the two nation branches: 1 + 2 * 3 = 7.
    // Checking this first gives the count of 0 after the deletion its meaning.
    ASSERT_EQ(database.CountEntries(FPImage::GetStaticClassID()), 7);

    side->Delete();
    for (const auto& [classID, objectID] : records)
        EXPECT_FALSE(database.Contains(classID, objectID)) << classID << " " << objectID;
    EXPECT_EQ(database.CountEntries(FPImage::GetStaticClassID()), 0);
    EXPECT_TRUE(database.Contains(EstabSide::GetStaticClassID(), survivor->GetObjectID()));
}

// The nation was never added to a side, so Delete() has to work with no parent list to leave, and
// must still take the service with it.
TEST(EstabNationTest, NationWithoutASideCanBeDeleted)
{
    EstabPodDatabase database;
    EstabNation* nation = AddRecord<EstabNation>(database);
    EstabService* service = AddRecord<EstabService>(database);
    nation->AddService(service);
    const std::int32_t nationID = nation->GetObjectID();
    const std::int32_t serviceID = service->GetObjectID();
    nation->Delete();
    EXPECT_FALSE(database.Contains(EstabNation::GetStaticClassID(), nationID));
    EXPECT_FALSE(database.Contains(EstabService::GetStaticClassID(), serviceID));
}

// Removal has to undo both ends of the link: the nation's list entry and the service's pointer
// back. The second service shows that its neighbour is left alone.
TEST(EstabNationTest, RemovingAServiceClearsItsNation)
{
    EstabPodDatabase database;
    EstabNation* nation = AddRecord<EstabNation>(database);
    EstabService* first = AddRecord<EstabService>(database);
    EstabService* second = AddRecord<EstabService>(database);
    nation->AddService(first);
    nation->AddService(second);
    nation->RemoveService(first);
    ASSERT_EQ(nation->GetServices().size(), 1U);
    EXPECT_EQ(nation->GetServices().front().Get(), second);
    EXPECT_EQ(first->GetNation(), nullptr);
    EXPECT_EQ(second->GetNation(), nation);
    // References() must follow the list as well, and stop reporting a service once it has been
    // removed.
    EXPECT_FALSE(nation->References(first));
}
} // namespace
