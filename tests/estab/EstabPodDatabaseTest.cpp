// The establishment database: opening for a scenario, refusing newer data,
// and the load-time upgrade that each older data version gets.

#include "EstabForceTestSupport.h"

#include "estab/EstabAmmo.h"
#include "estab/EstabForce.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabService.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// What a sample database written at one version should look like after the
// upgrade of that version.
struct UpgradeCase
{
    // The version the sample is written at. The three flags below are nested: a version that needs
    // one pass also needs those after it, since the limits rise from 134 to 139 to 140.
    std::int32_t version;
    bool resetsVehicleHours; // v < 134
    bool derivesAndRescales; // v < 139: sub-types, speeds, penetrations
    bool recomputes;         // v <= 140: supplies, firepower, capabilities
};

class EstabUpgradeTest : public ::testing::TestWithParam<UpgradeCase>
{
};

// Puts the sample into a state that each pass would visibly change, saves it at the version under
// test, then reloads and upgrades it. Each mark must be changed if its pass is due and left alone
// if not, so a pass too many fails just as a missing one does.
TEST_P(EstabUpgradeTest, RunsExactlyThePassesOfItsVersion)
{
    const UpgradeCase& c = GetParam();
    // Lives for the whole test, so the check at the end covers the building, saving, loading and
    // upgrading together.
    EstabAlertCapture alerts;
    EstabPodDatabase database;
    EstabSampleBuilder builder(database);
    builder.Build();
    EstabForce* infantry = builder.GetInfantryBattalion();
    EstabForce* tanks = builder.GetTankCompany();
    EstabForce* battery = builder.GetArtilleryBattery();
    // Marks that only a pass can undo.
    infantry->SetMoveType(kEstabMoveHorse);
    // With horses as movement the derivation arrives at 14, so a stored 0 tells clearly whether it
    // ran.
    infantry->SetSubType(0);
    infantry->GetCapability(kEstabTaskHold).SetEnabled(false);
    // Any value other than 12 would do, as 12 is what the reset writes.
    tanks->SetVehicleHoursPerDay(CPodFloat(10));
    // For the tanks, 30 turns into 38 at index 1 and 50 at index 0 when speeds are rescaled. The
    // battery's 31 and 35 must stay the same at every version.
    tanks->SetSpeed(1, CPodFloat(30));
    battery->SetSpeed(1, CPodFloat(31));
    // Lists changed without recomputing: the stored figures are stale.
    infantry->SetEquipmentCount(builder.GetRifle(), 500);
    // Read after the rifle count was changed and before the save, so these are the outdated
    // figures that go into the file.
    const std::int16_t staleFire = infantry->GetAPerFirepower(1, 100);
    const std::int32_t staleRounds = infantry->GetAmmoQuantity(builder.GetSmallArmsAmmo());
    // Kept from the gun as built, as the base for the factor of 1.09 expected below.
    const CPodFloat penetration = builder.GetAntiTankGun()->GetPenetrationAt(kEstabTableAntiArmour, 100);
    const std::int32_t infantryID = infantry->GetObjectID();
    const std::int32_t tanksID = tanks->GetObjectID();
    const std::int32_t batteryID = battery->GetObjectID();
    const std::int32_t gunID = builder.GetAntiTankGun()->GetObjectID();
    const std::int32_t ammoID = builder.GetSmallArmsAmmo()->GetObjectID();

    EstabTempFile file;
    auto reopened = file.WriteAndReopen(database, c.version);
    // Passes on the version read from the file and not c.version, so the choice of passes also
    // depends on the version having been stored properly.
    reopened->Upgrade(reopened->GetDataVersion());

    EstabForce* upgradedInfantry = FindRecord<EstabForce>(*reopened, infantryID);
    EstabForce* upgradedTanks = FindRecord<EstabForce>(*reopened, tanksID);
    EstabForce* upgradedBattery = FindRecord<EstabForce>(*reopened, batteryID);
    EstabWeapon* gun = FindRecord<EstabWeapon>(*reopened, gunID);
    EstabAmmo* rounds = FindRecord<EstabAmmo>(*reopened, ammoID);
    ASSERT_TRUE(upgradedInfantry && upgradedTanks && upgradedBattery && gun && rounds);

    // 10 is the mark set above, and 12 shows that the reset ran.
    EXPECT_EQ(upgradedTanks->GetVehicleHoursPerDay(), CPodFloat(c.resetsVehicleHours ? 12 : 10));

    EXPECT_EQ(upgradedInfantry->GetSubType(), c.derivesAndRescales ? 14 : 0);
    EXPECT_EQ(upgradedTanks->GetBaseSpeed(1), CPodFloat(c.derivesAndRescales ? 38 : 30));
    EXPECT_EQ(upgradedTanks->GetBaseSpeed(0), CPodFloat(c.derivesAndRescales ? 50 : 30));
    EXPECT_EQ(upgradedBattery->GetBaseSpeed(1), CPodFloat(31));
    EXPECT_EQ(upgradedBattery->GetBaseSpeed(0), CPodFloat(35));
    // The expected value is multiplied as a CPodFloat and not written as a decimal literal, so it
    // carries fixed-point rounding too.
    EXPECT_EQ(gun->GetPenetrationAt(kEstabTableAntiArmour, 100),
              c.derivesAndRescales ? penetration * CPodFloat(1.09) : penetration);

    // Hold was switched off before the save, so finding it on again means that the capabilities
    // were reset.
    EXPECT_EQ(upgradedInfantry->GetCapability(kEstabTaskHold).IsEnabled(), c.recomputes);
    // Both figures must be read before the fresh computation below overwrites them.
    const std::int16_t fire = upgradedInfantry->GetAPerFirepower(1, 100);
    const std::int32_t held = upgradedInfantry->GetAmmoQuantity(rounds);
    // Comparing the outcome with the flag tests both directions: the figures must differ from the
    // stale ones when a pass is due and equal them when it is not.
    EXPECT_EQ(fire != staleFire, c.recomputes);
    EXPECT_EQ(held != staleRounds, c.recomputes);
    // Recomputed figures are those a fresh computation gives.
    upgradedInfantry->ComputeSupplyNeeds();
    upgradedInfantry->ComputeFirepower();
    EXPECT_EQ(upgradedInfantry->GetAPerFirepower(1, 100) == fire, c.recomputes);
    EXPECT_EQ(upgradedInfantry->GetAmmoQuantity(rounds) == held, c.recomputes);
    // Holds at every version, because the computation has just been run: 500 rifles give 50,000
    // rounds and the second term 45,000, together 95,000.
    EXPECT_EQ(upgradedInfantry->GetAmmoQuantity(rounds), 500 * 100 + 30 * 1500);
    EXPECT_TRUE(alerts.Messages().empty());
}

// The rows sit on both sides of the limits to catch an off-by-one. Recomputing still happens at
// kEstabVersionBombardAmmunition and no longer at the version right after it.
INSTANTIATE_TEST_SUITE_P(EveryGatedVersion, EstabUpgradeTest,
                         ::testing::Values(UpgradeCase{kEstabVersionCurrentSpeeds - 1, true, true, true},
                                           UpgradeCase{kEstabVersionSubTypeByte, false, true, true},
                                           UpgradeCase{kEstabVersionFuelVehicleCount, false, true, true},
                                           UpgradeCase{kEstabVersionAntiAircraftFirepower, false, true, true},
                                           UpgradeCase{kEstabVersionServiceIcon, false, false, true},
                                           UpgradeCase{kEstabVersionBombardAmmunition, false, false, true},
                                           UpgradeCase{kEstabVersionBombardAmmunition + 1, false, false, false},
                                           UpgradeCase{kEstabVersionServiceFactors, false, false, false},
                                           UpgradeCase{kEstabVersionCurrent, false, false, false}),
                         [](const ::testing::TestParamInfo<UpgradeCase>& info) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores. The version number is enough as long as no two rows
                             // share one.
                             return "Version" + std::to_string(info.param.version);
                         });

// A plain test beside the parameterised ones. Those run under the prefix EveryGatedVersion/, so
// the two do not end up in one suite. It checks that upgrading data already at the current version
// changes nothing.
TEST(EstabUpgradeTest, SampleFiguresSurviveTheCurrentVersionUnchanged)
{
    EstabPodDatabase database;
    EstabSampleBuilder builder(database);
    builder.Build();
    EstabForce* battery = builder.GetArtilleryBattery();
    const std::int32_t id = battery->GetObjectID();
    const std::int16_t bombard = battery->GetBombardFirepower(1);
    const std::int32_t bombardRounds = battery->GetBombardAmmunition();
    // Makes sure that the comparison after the reload is not merely between two zeros.
    ASSERT_GT(bombard, 0);
    // 4 * (60 + 20) = 320 rounds, checked before the save so that a change in the sample is not
    // mistaken for a fault in loading.
    ASSERT_EQ(bombardRounds, 4 * (60 + 20));
    EstabTempFile file;
    auto reopened = file.WriteAndReopen(database, kEstabVersionCurrent);
    reopened->Upgrade(kEstabVersionCurrent);
    EstabForce* loaded = FindRecord<EstabForce>(*reopened, id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetBombardFirepower(1), bombard);
    EXPECT_EQ(loaded->GetBombardAmmunition(), bombardRounds);
    EXPECT_EQ(loaded->GetSubType(), 215);
}

// --- Arm and sub-type from the symbol ---

class EstabDerivationTest : public ::testing::Test
{
protected:
    // Adds a force with just the inputs these tests vary. The sub-type passed in is the one that
    // shows through when no rule applies, so tests choose it to differ from the result they
    // expect.
    EstabForce* Force(std::int32_t arm, std::int32_t symbol, std::int32_t moveType = kEstabMoveFoot,
                      std::int32_t subType = 0)
    {
        EstabForce* force = AddRecord<EstabForce>(database);
        force->SetArm(arm);
        force->SetSubType(subType);
        force->SetMoveType(moveType);
        // This is a copy of the icon. The symbol goes into slot 2, and without SetIcon() the force
        // would keep its old icon.
        EstabForceIcon icon = force->GetIcon();
        icon.SetValue(2, symbol);
        force->SetIcon(icon);
        return force;
    }
    // Only the muzzle velocity varies between the weapons made here, so it alone can make the
    // derivation treat them as different kinds of piece.
    EstabWeapon* Gun(std::int32_t muzzleVelocity)
    {
        return builder.AddWeapon("gun", kEstabWeaponGun, kEstabFireAntiPersonnel, 5, muzzleVelocity, true);
    }

    // Has to be declared before the builder: members are initialised in the order of declaration,
    // and the builder is constructed from this database.
    EstabPodDatabase database;
    EstabSampleBuilder builder{database};
};

TEST_F(EstabDerivationTest, InfantrySubTypesFollowSymbolAndMovement)
{
    struct Case
    {
        const char* name;
        std::int32_t symbol;
        std::int32_t moveType;
        std::int32_t subType;
        // The derivation can change the movement too. Symbol 23 on foot ends up wheeled, while
        // symbol 24 keeps its tracks if it has them.
        std::int32_t moveTypeAfter;
    };
    const Case cases[] = {
        {"leg infantry on horses is cavalry", 22, kEstabMoveHorse, 14, kEstabMoveHorse},
        {"on bicycles", 22, kEstabMoveBicycle, 13, kEstabMoveBicycle},
        {"tracked leg infantry keeps its sub-type", 22, kEstabMoveTracked, 8, kEstabMoveTracked},
        {"motorised infantry gets wheels", 23, kEstabMoveFoot, 2, kEstabMoveWheeled},
        {"mechanised infantry on foot gets half-tracks", 24, kEstabMoveFoot, 3, kEstabMoveHalfTracked},
        {"mechanised infantry keeps its tracks", 24, kEstabMoveTracked, 3, kEstabMoveTracked},
        {"paratroops", 28, kEstabMoveFoot, 4, kEstabMoveFoot},
        {"anti-tank infantry without heavy weapons", 16, kEstabMoveFoot, 7, kEstabMoveFoot},
        {"an unknown symbol leaves the sub-type", 60, kEstabMoveFoot, 8, kEstabMoveFoot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each force starts with sub-type 8, so the rows that expect 8 show that the derivation
        // left the value alone.
        EstabForce* force = Force(kEstabArmInfantry, c.symbol, c.moveType, 8);
        force->DeriveSubTypeFromSymbol();
        EXPECT_EQ(force->GetArm(), kEstabArmInfantry);
        EXPECT_EQ(force->GetSubType(), c.subType);
        EXPECT_EQ(force->GetMoveType(), c.moveTypeAfter);
    }
}

TEST_F(EstabDerivationTest, ArtilleryTakesTheMostNumerousKindOfPiece)
{
    EstabWeapon* howitzer = Gun(470);
    EstabWeapon* gun = Gun(800);
    // With four pieces of each kind the result is 205. The 208 in the next case needs a true
    // majority, five against four.
    EstabForce* tie = Force(kEstabArmArtillery, 8);
    tie->SetEquipmentCount(howitzer, 4);
    tie->SetEquipmentCount(gun, 4);
    tie->DeriveSubTypeFromSymbol();
    EXPECT_EQ(tie->GetSubType(), 205);
    EstabForce* guns = Force(kEstabArmArtillery, 10);
    guns->SetEquipmentCount(howitzer, 4);
    guns->SetEquipmentCount(gun, 5);
    guns->DeriveSubTypeFromSymbol();
    EXPECT_EQ(guns->GetSubType(), 208);
    // There are no pieces to count, so the 200 it started with has to remain.
    EstabForce* none = Force(kEstabArmArtillery, 9, kEstabMoveWheeled, 200);
    none->DeriveSubTypeFromSymbol();
    EXPECT_EQ(none->GetSubType(), 200);
    // Starts as infantry on purpose: symbol 15 decides the arm as well as the sub-type.
    EstabForce* rockets = Force(kEstabArmInfantry, 15);
    rockets->DeriveSubTypeFromSymbol();
    EXPECT_EQ(rockets->GetArm(), kEstabArmArtillery);
    EXPECT_EQ(rockets->GetSubType(), 212);
}

TEST_F(EstabDerivationTest, EngineersGetCapacityAndMayBuildBridges)
{
    // The value comes from the full strength, so that must be set before the derivation. 130 gives
    // 10, and the 5 of the small unit below still gives 1 and not 0.
    EstabForce* engineers = Force(kEstabArmInfantry, 40);
    engineers->SetFullStrength(130);
    engineers->DeriveSubTypeFromSymbol();
    EXPECT_EQ(engineers->GetArm(), kEstabArmInfantry);
    EXPECT_EQ(engineers->GetEngineerValue(), 10);
    EXPECT_EQ(engineers->GetSubType(), 6);
    // Run after the derivation, which has set the engineer value by then. The support unit in the
    // capability test gets no bridge task from the same call.
    engineers->ResetCapabilities();
    EXPECT_TRUE(engineers->GetCapability(kEstabTaskConstructBridge).IsEnabled());

    EstabForce* small = Force(kEstabArmLogistics, 41);
    small->SetFullStrength(5);
    small->DeriveSubTypeFromSymbol();
    EXPECT_EQ(small->GetArm(), kEstabArmLogistics);
    EXPECT_EQ(small->GetEngineerValue(), 1);
    EXPECT_EQ(small->GetSubType(), 303);
}

TEST_F(EstabDerivationTest, SymbolsThatRewriteTheIcon)
{
    // An armoured reconnaissance symbol on an armoured unit becomes a tank.
    EstabForce* recon = Force(kEstabArmInfantry, 5, kEstabMoveTracked);
    // Three tanks are what separates this unit from the next one, which has the same symbol 5 and
    // no vehicles.
    recon->SetEquipmentCount(builder.AddVehicle("tank", kEstabVehicleTank, 4, CPodFloat(40), CPodFloat(10)), 3);
    // Comes before the derivation, so that the firepower figures already count the tanks when the
    // symbol is looked at.
    recon->ComputeFirepower();
    recon->DeriveSubTypeFromSymbol();
    EXPECT_EQ(recon->GetArm(), kEstabArmArmour);
    // The icon itself is rewritten: symbol 5 in slot 2 becomes 4, and slot 3 is set to 2.
    EXPECT_EQ(recon->GetIcon().GetValue(2), 4);
    EXPECT_EQ(recon->GetIcon().GetValue(3), 2);
    EXPECT_EQ(recon->GetSubType(), 101);
    // Without armour it is mechanised reconnaissance.
    EstabForce* mech = Force(kEstabArmArmour, 5);
    mech->DeriveSubTypeFromSymbol();
    EXPECT_EQ(mech->GetArm(), kEstabArmInfantry);
    EXPECT_EQ(mech->GetSubType(), 17);
    // A logistics symbol on infantry turns back into plain infantry.
    EstabForce* porters = Force(kEstabArmInfantry, 45);
    porters->DeriveSubTypeFromSymbol();
    EXPECT_EQ(porters->GetArm(), kEstabArmInfantry);
    EXPECT_EQ(porters->GetIcon().GetValue(2), 22);
    EXPECT_EQ(porters->GetIcon().GetValue(3), 14);
    // Symbol 45 again, now with the logistics arm. The arm decides whether the symbol stands or is
    // replaced by 22.
    EstabForce* base = Force(kEstabArmLogistics, 45);
    base->DeriveSubTypeFromSymbol();
    EXPECT_EQ(base->GetSubType(), 300);
}

TEST_F(EstabDerivationTest, HeadquartersByArm)
{
    // Without the HQ role, symbol 23 on infantry gives sub-type 2, as the table of infantry cases
    // shows. Here it gives 18, so the role outranks the symbol.
    EstabForce* infantryHQ = Force(kEstabArmInfantry, 23);
    infantryHQ->SetRole(kEstabRoleHQ);
    infantryHQ->DeriveSubTypeFromSymbol();
    EXPECT_EQ(infantryHQ->GetSubType(), 18);
    EstabForce* armourHQ = Force(kEstabArmInfantry, 1);
    // Replaces the infantry arm given to Force(). What counts is the arm at the time of the
    // derivation.
    armourHQ->SetArm(kEstabArmArmour);
    armourHQ->SetRole(kEstabRoleHQ);
    armourHQ->DeriveSubTypeFromSymbol();
    EXPECT_EQ(armourHQ->GetSubType(), 108);
    // A tank symbol on a headquarters without armour stays infantry.
    EstabForce* staff = Force(kEstabArmArmour, 4);
    staff->SetRole(kEstabRoleHQ);
    staff->DeriveSubTypeFromSymbol();
    EXPECT_EQ(staff->GetArm(), kEstabArmInfantry);
    EXPECT_EQ(staff->GetSubType(), 18);
}

TEST_F(EstabDerivationTest, ResetCapabilitiesFollowsRoleAndKeepsBombard)
{
    EstabForce* support = Force(kEstabArmArtillery, 8);
    support->SetRole(kEstabRoleSupport);
    // Attack and fire are set to the opposite of what the reset should leave, so both have to be
    // written. Bombard is switched on to show that the reset does not clear it.
    support->GetCapability(kEstabTaskBombard).SetEnabled(true);
    support->GetCapability(kEstabTaskAttack).SetEnabled(true);
    support->GetCapability(kEstabTaskFire).SetEnabled(false);
    // Task 1 is not one the reset decides, so the value given here must come through.
    support->GetCapability(1).SetEnabled(true);
    support->ResetCapabilities();
    EXPECT_TRUE(support->GetCapability(kEstabTaskBombard).IsEnabled());
    EXPECT_TRUE(support->GetCapability(kEstabTaskOnCallSupport).IsEnabled());
    EXPECT_TRUE(support->GetCapability(kEstabTaskFire).IsEnabled());
    EXPECT_FALSE(support->GetCapability(kEstabTaskAttack).IsEnabled());
    EXPECT_FALSE(support->GetCapability(kEstabTaskDenyCrossing).IsEnabled());
    EXPECT_FALSE(support->GetCapability(kEstabTaskConstructBridge).IsEnabled());
    EXPECT_TRUE(support->GetCapability(1).IsEnabled()); // left as it was

    // The counterpart with no support role: on-call support stays off, and the listed line tasks
    // are switched on.
    EstabForce* line = Force(kEstabArmInfantry, 22);
    line->ResetCapabilities();
    EXPECT_FALSE(line->GetCapability(kEstabTaskOnCallSupport).IsEnabled());
    for (std::int32_t task : {2, 3, 4, 5, 7, 14, 15, 25})
        EXPECT_TRUE(line->GetCapability(task).IsEnabled()) << task;
}

// --- Opening for a scenario ---

class EstabOpenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process ID and the test name make the folder unique, so tests running side by side
        // do not touch each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("estab2-open-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder / EstabPodDatabase::kFolderName);
    }
    void TearDown() override
    {
        // With an error code remove_all() reports a failure instead of throwing, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Writes the sample under the given name and version. The database is local, so it is gone
    // before the test opens the file.
    void Write(const std::string& name, std::int32_t version)
    {
        EstabPodDatabase database;
        EstabSampleBuilder(database).Build();
        // A failed ASSERT leaves only this helper. The calling test carries on, with the failure
        // already recorded.
        ASSERT_TRUE(database.Create((Estabs() / name).string(), version, 256));
    }
    std::filesystem::path Estabs() const { return folder / EstabPodDatabase::kFolderName; }

    std::filesystem::path folder;
};

TEST_F(EstabOpenTest, OpensReadOnlyAtTheCurrentVersion)
{
    Write("Sample.tve", kEstabVersionCurrent);
    EstabPodDatabase database;
    std::string message;
    // The name differs from the file's in upper and lower case, so the lookup has to ignore case
    // even where the file system does not.
    ASSERT_TRUE(database.OpenForScenario(Estabs(), "sample.TVE", "Tarvex2", message)) << message;
    EXPECT_TRUE(message.empty());
    EXPECT_TRUE(database.IsReadOnly());
    EXPECT_EQ(database.CountEntries(EstabForce::GetStaticClassID()), 10);
}

TEST_F(EstabOpenTest, RefusesDataNewerThanTheProgram)
{
    Write("Future.tve", kEstabVersionCurrent + 1);
    EstabPodDatabase database;
    std::string message;
    EXPECT_FALSE(database.OpenForScenario(Estabs(), "Future.tve", "Tarvex2", message));
    // The program name passed to OpenForScenario() has to appear in the text.
    EXPECT_EQ(message, "The Establishment file requires a newer version of Tarvex2.");
    EXPECT_FALSE(database.IsOpen());
    EXPECT_FALSE(EstabPodDatabase::IsSupportedVersion(kEstabVersionCurrent + 1));
    // The oldest version in the upgrade table is still accepted; only newer data is turned away.
    EXPECT_TRUE(EstabPodDatabase::IsSupportedVersion(kEstabVersionCurrentSpeeds - 1));
}

TEST_F(EstabOpenTest, MissingFolderOrFile)
{
    Write("Sample.tve", kEstabVersionCurrent);
    {
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the loop tries to open it.
        std::ofstream(Estabs() / "Broken.tve") << "not a database";
    }
    struct Case
    {
        std::filesystem::path folder;
        const char* name;
        const char* message;
    };
    // The first row pairs a missing folder with a good file name, so only the folder can be at
    // fault, and it has a message of its own. A name containing a path is refused with the same
    // message as a missing file.
    const Case cases[] = {
        {folder / "Nowhere", "Sample.tve", EstabPodDatabase::kNoFolderMessage},
        {Estabs(), "Missing.tve", EstabPodDatabase::kNotOpenedMessage},
        {Estabs(), "", EstabPodDatabase::kNotOpenedMessage},
        {Estabs(), "../Estabs/Sample.tve", EstabPodDatabase::kNotOpenedMessage},
        {Estabs(), "Broken.tve", EstabPodDatabase::kNotOpenedMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database and message for each row, so nothing left by one failure can hide the
        // next.
        EstabPodDatabase database;
        std::string message;
        EXPECT_FALSE(database.OpenForScenario(c.folder, c.name, "Tarvex2", message));
        EXPECT_EQ(message, c.message);
        EXPECT_FALSE(database.IsOpen());
    }
}
} // namespace
