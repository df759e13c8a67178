// Reads arbitrary bytes as the stored form of a unit (a real unit or a side's
// picture of an enemy unit) at one of the data versions its layout gates, then
// asks the loaded unit every question of its interface and walks its chain of
// command. The first byte picks the data version, the second the class. The
// unit's establishment references resolve in a small sample order of battle,
// so that the repairs of older files and the establishment-scaled answers run
// on real records. No read may leave the data, no walk may loop, no answer
// may index outside a table.

#include "app/ScenarioDocument.h"
#include "estab/EstabPodDatabase.h"
#include "estab/EstabSampleBuilder.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodBadDataException.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// The first input byte is reduced modulo the length of this table, which has 22 entries, so bytes
// 0 and 22 both pick the current version. Adding, removing or reordering entries changes which
// version a stored input is read at.
constexpr std::int32_t kUnitFuzzVersions[] = {ScenVersions::kScenVersionCurrent, 184, 183, 182, 174, 170, 152, 148,
                                              147, 121, 118, 103, 95, 94, 92, 89, 84, 80, 77, 75, 72, 70};

// The bytes after the two selector bytes, read at a data version.
class UnitFuzzArchive final : public CPodArchive
{
public:
    // The archive keeps only the pointer and size, so the bytes must outlive it.
    UnitFuzzArchive(const std::uint8_t* data, std::size_t size, std::int32_t version)
        : CPodArchive(false), m_data(data), m_size(size), m_version(version)
    {
    }
    std::int32_t GetVersion() const override { return m_version; }
    // Delivers what is left and zeroes the rest: a request for 4 bytes with 3 left copies 3,
    // zeroes 1, marks the archive failed and stands at the end.
    void Transfer(void* bytes, std::int32_t count) override
    {
        // A negative count would turn into a huge size in the cast below.
        if (count <= 0)
            return;
        const auto wanted = static_cast<std::size_t>(count);
        // The subtraction cannot wrap, because m_position never passes m_size.
        const std::size_t taken = std::min(wanted, m_size - m_position);
        if (taken > 0)
            std::memcpy(bytes, m_data + m_position, taken);
        if (taken < wanted) {
            // The caller may use the value before it checks for failure, so it must not see
            // uninitialised memory.
            std::memset(static_cast<std::uint8_t*>(bytes) + taken, 0, wanted - taken);
            SetFailed();
        }
        // Advancing by the bytes taken, not by those wanted, keeps m_position within m_size after
        // a short read.
        m_position += taken;
    }
    std::int64_t GetRemainingBytes() const override { return static_cast<std::int64_t>(m_size - m_position); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    std::int32_t m_version;
};

// Member order matters: the builder and the document are given estab, so it is declared before
// both and destroyed after them.
struct UnitFuzzWorld
{
    UnitFuzzWorld()
    {
        builder.Build();
        document.SetEstabDatabase(&estab);
        scenario->SetCurrentTime(FPDateTime(60000));
    }
    EstabPodDatabase estab;
    EstabSampleBuilder builder{estab};
    ScenarioDocument document;
    CPtr<ScenScenario> scenario{new ScenScenario()};
};

// Takes the base class so that both kinds of unit go through the same calls. The answers are
// dropped; what counts is that each call returns.
void AskUnit(ScenBaseForce& unit)
{
    (void)unit.GetIcon();
    // Eight characters are few enough that many names will not fit.
    std::array<char, 8> buffer{};
    (void)unit.CopyName(buffer);
    (void)unit.GetName();
    (void)unit.GetSecondName();
    (void)unit.GetHistory();
    (void)unit.GetCommander();
    (void)unit.GetService();
    (void)unit.GetNation();
    (void)unit.GetSide();
    (void)unit.GetCommand();
    (void)unit.GetWeatherRegion();
    (void)unit.GetTaskType();
    (void)unit.GetAFVArmour();
    (void)unit.GetArmourPerAFV();
    ScenBaseForce::BandRow bands{};
    // Four rows, starting below zero, with six ranges and three weapon queries each make 72 single
    // lookups besides the table and bombard calls.
    for (std::int32_t row = -1; row <= 2; ++row) {
        unit.GetAPerFirepowerTable(row, bands);
        unit.GetAArmFirepowerTable(row, bands);
        unit.GetAAirFirepowerTable(row, bands);
        (void)unit.GetBombardFirepower(row);
        for (std::int32_t range : {-1, 0, 150, 2100, 3000, 3001}) {
            (void)unit.GetAPerFirepower(row, range);
            (void)unit.GetAArmFirepower(row, range);
            (void)unit.GetAAirFirepower(row, range);
        }
    }
    (void)unit.GetPositionFactor();
    (void)unit.GetStaffQuality();
    (void)unit.GetEquipmentCount(nullptr);
    // Looks up each item the unit itself lists, after the null item above.
    unit.ForEachEquipment([&unit](EstabEquipment* item, std::int32_t) { (void)unit.GetEquipmentCount(item); });
    for (std::int32_t count : {unit.GetAFVCount(), unit.GetOtherVehicleCount(), unit.GetHeavyWeaponCount(),
                               unit.GetInfantryWeaponCount(), unit.GetAmmoTotal()})
        (void)count;
    unit.ForEachAmmo([&unit](EstabAmmo* ammo, std::int32_t) { (void)unit.GetAmmoQuantity(ammo); });
    (void)unit.GetBasicsQuantity();
    (void)unit.GetFuelQuantity();
    (void)unit.GetActivityClass();
    (void)unit.GetDisplayLocation();
    (void)unit.GetHeadingPoint();
    (void)unit.GetHeadingOctant();
    (void)unit.GetPrimaryColour();
    (void)unit.GetSecondaryColour();
    (void)unit.GetLabel();
    (void)unit.GetFatigue();
    (void)unit.GetFacingOctant();
    (void)unit.GetMissionTaskType();
    (void)unit.GetLastActivityTaskType();
    (void)unit.GetFuelLevelIfUsed();
    (void)unit.GetRadius();
    (void)unit.GetMoveType();
    (void)unit.GetScaledBridgingCount();
    (void)GetForceStatusName(unit.GetStatus());
    (void)GetRoutStatusName(unit.GetRoutStatus());
    (void)GetDeploymentName(unit.GetDeployment());
    (void)GetFormationTypeName(unit.GetFormation());
    // The setters come after the questions, so the answers above are computed from the values as
    // loaded. Each setter gets back what its getter returned, whatever the file held.
    unit.SetPersonnel(unit.GetPersonnel());
    unit.SetMorale(unit.GetMorale());
    unit.SetFatiguePoints(unit.GetFatiguePoints());
    unit.SetLocation(unit.GetLocation());
}

void AskRealUnit(ScenRealForce& unit)
{
    (void)GetReactionStatusName(unit.GetReactionStatus());
    (void)unit.GetSecondSuperior();
    (void)unit.ComputeLegacyWeaponRatio();
    (void)unit.IsAISupportOrBase();
    // Both loops start at -1, so the first index of each is negative.
    for (std::int32_t table = -1; table <= 5; ++table)
        (void)unit.ReliesOnDeployedWeapons(table);
    for (std::int32_t taskType = -1; taskType <= 27; ++taskType)
        (void)unit.HasCapability(taskType);
    unit.ForEachSuperior([](ScenRealForce*) { return false; });
    (void)unit.CollectSubtree();
    unit.SetSecondName(unit.GetSecondName());
    unit.SetBridgeCount(unit.GetBridgeCount());
    unit.ClearHalt();
    unit.SetLastFireTime(unit.GetLastFireTime());
    unit.RecordInitialCounts();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built on the first call and kept for the rest of the process, so no input may depend on
    // changes an earlier one made to it.
    static UnitFuzzWorld world;
    // An input of exactly two bytes passes and gives an empty archive, whose first non-empty
    // transfer fails.
    if (size < 2)
        return 0;
    const std::int32_t version = kUnitFuzzVersions[data[0] % std::size(kUnitFuzzVersions)];
    // Only the lowest bit counts: 2 gives a real unit, 3 a picture.
    const bool picture = (data[1] & 1) != 0;
    UnitFuzzArchive archive(data + 2, size - 2, version);
    // Covers the questions as well as the reading. A CPodBadDataException ends the input quietly;
    // an exception of an unrelated type leaves the function.
    try {
        if (picture) {
            CPtr<ScenIntelEnemyForce> unit(new ScenIntelEnemyForce());
            unit->Serialize(archive);
            // After a failed read the fields may be zero filler, so the unit is dropped without
            // being asked anything.
            if (!archive.HasFailed())
                AskUnit(*unit);
        } else {
            CPtr<ScenRealForce> unit(new ScenRealForce());
            unit->Serialize(archive);
            if (!archive.HasFailed()) {
                AskUnit(*unit);
                AskRealUnit(*unit);
            }
        }
    } catch (const CPodBadDataException&) {
    }
    return 0;
}
