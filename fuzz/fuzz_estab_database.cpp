// Opens arbitrary bytes as an establishment database file the way a scenario
// does, runs the load-time upgrade of its data version, and asks every unit
// establishment, service, nation and side the questions the game asks. Nothing
// may read outside the data, loop without end or divide by zero, whatever the
// records, their versions and their links hold.

#include "FuzzScratchPath.h"
#include "estab/EstabForce.h"
#include "estab/EstabNation.h"
#include "estab/EstabPodDatabase.h"
#include "estab/EstabService.h"
#include "estab/EstabSide.h"
#include "foundation/FPAlertImp.h"
#include "foundation/FPHeadlessAlert.h"
#include "pod/CPodBadDataException.h"
#include "pod/CPodObjectIterator.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>


namespace
{
constexpr std::int32_t kRanges[] = {-1, 0, 99, 100, 250, 500, 1000, 2999, 3000, 3001, 2147483647};

void AskForce(EstabForce& force)
{
    for (std::int32_t state = -1; state <= 2; ++state) {
        for (std::int32_t range : kRanges) {
            (void)force.GetAPerFirepower(state, range);
            (void)force.GetAArmFirepower(state, range);
            (void)force.GetAAirFirepower(state, range);
        }
        (void)force.GetAPerMaxRange(state);
        (void)force.GetAArmMaxRange(state);
        (void)force.GetAAirMaxRange(state);
        (void)force.GetBombardFirepower(state);
    }
    for (CPodFloat fraction : {CPodFloat(), CPodFloat(0.5), CPodFloat(-1), CPodFloat(100)}) {
        (void)force.GetAPerEffectiveRange(fraction);
        (void)force.GetAArmUsefulRange(fraction);
    }
    std::vector<std::int32_t> formations;
    for (std::int32_t task = -1; task <= kEstabTaskTypeCount; ++task) {
        force.GetPlanFormations(task, formations);
        force.GetTaskFormations(task, formations);
        (void)force.GetCapability(task).IsEnabled();
    }
    (void)force.GetSpeed(0);
    (void)force.GetSpeed(1);
    (void)GetSubTypeName(force.GetSubType());
    (void)GetForceIconTypeName(force.GetIcon().GetValue(3));
    (void)force.CountCarriedHeavyWeapons();
    (void)force.CountSingleShotWeaponsUsing(nullptr);
    // What an editor does after changing the lists.
    force.ComputeSupplyNeeds();
    force.ComputeFirepower();
}

void AskService(EstabService& service)
{
    for (std::int32_t index : {-1, 0, 3, 1000})
        (void)service.GetRankName(index);
    for (std::int32_t table = 0; table <= 7; ++table)
        for (std::int32_t sizeClass = -1; sizeClass <= 9; ++sizeClass)
            (void)service.GetTime(table, sizeClass);
    if (EstabNation* nation = service.GetNation())
        (void)nation->GetSide();
}

template <class T, class Ask>
void AskAll(EstabPodDatabase& database, Ask ask)
{
    for (CPodObjectIterator<T> it(&database); !it.AtEnd(); it.Next())
        if (T* record = it.Current())
            ask(*record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Overflowing firepower is told to the player: record it instead.
    static FPHeadlessAlert alert(FPAlertKind::Alert);
    SetAlertImp(FPAlertKind::Alert, &alert);
    alert.Clear();

    static const FuzzScratchPath scratch("fuzz-estab-database-", ".tve");
    const std::string path = scratch.Path().string();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    EstabPodDatabase database;
    if (!database.Open(path, CPodDatabase::kModeReadOnly) ||
        !EstabPodDatabase::IsSupportedVersion(database.GetDataVersion()))
        return 0;
    try {
        database.Upgrade(database.GetDataVersion());
        AskAll<EstabForce>(database, AskForce);
        AskAll<EstabService>(database, AskService);
        AskAll<EstabSide>(database, [](EstabSide& side) { (void)side.GetBasicSupplyRate(); });
    } catch (const CPodBadDataException&) {
    }
    return 0;
}
