#include "app/GameStateChecksum.h"

#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenScenario.h"
#include "events/ScenEvent.h"
#include "tasks/ScenTask.h"


namespace
{
constexpr std::uint32_t kChecksumNoObject = 867543854u;

// Accumulates wrapping int32 terms.
class ChecksumSum
{
public:
    void Add(std::uint32_t term) noexcept { m_sum += term; }
    void AddSigned(std::int32_t term) noexcept { m_sum += static_cast<std::uint32_t>(term); }
    void AddTime(FPDateTime time) noexcept { m_sum += time.GetMinutes(); }
    void AddFloat(CPodFloat value) noexcept { AddSigned(value.GetRaw()); }
    void AddFlag(bool set, std::int32_t whenSet, std::int32_t whenClear) noexcept
    {
        AddSigned(set ? whenSet : whenClear);
    }
    void AddObject(const CPodPersistent* object)
    {
        if (object == nullptr)
            m_sum += kChecksumNoObject;
        else
            m_sum += static_cast<std::uint32_t>(object->GetClassID()) *
                     static_cast<std::uint32_t>(object->GetObjectID());
    }
    std::uint32_t Get() const noexcept { return m_sum; }

private:
    std::uint32_t m_sum = 0;
};

std::uint32_t ChecksumUnitTerm(const ScenRealForce& unit)
{
    ChecksumSum sum;
    sum.AddSigned(unit.GetObjectID());
    sum.AddSigned(unit.GetTaskType());
    const ScenOpPlan* opPlan = unit.GetOpPlan();
    const std::int32_t opPlanID = opPlan != nullptr ? opPlan->GetObjectID() : 0;
    sum.AddSigned(opPlanID);
    sum.AddSigned(opPlanID);
    sum.AddSigned(unit.GetReactionStatus());
    sum.AddFlag(unit.GetReactionStatus() == kScenReactionBunkeringDown, 777, -100);
    sum.AddFlag(unit.IsWithdrawing(), 777, -100);
    sum.AddObject(unit.GetCurrentEvent());
    sum.AddFlag(unit.GetReactionStatus() == kScenReactionResting, 715, -100);
    sum.AddSigned(unit.GetEstabReference().IsNull() ? 0 : unit.GetEstabReference().GetObjectID());
    sum.AddObject(unit.GetSuperior());
    sum.AddSigned(unit.GetAFVCount());
    sum.AddSigned(unit.GetOtherVehicleCount());
    sum.AddSigned(unit.GetHeavyWeaponCount());
    sum.AddSigned(unit.GetInfantryWeaponCount());
    sum.AddTime(unit.GetLastMoveTime());
    sum.AddTime(unit.GetLastFireTime());
    sum.AddTime(unit.GetActionTime());
    sum.AddTime(unit.GetArrivalTime());
    sum.AddSigned(unit.GetAmmoTotal());
    sum.AddFloat(unit.GetBasicsQuantity());
    sum.AddFloat(unit.GetFuelQuantity());
    sum.AddSigned(unit.GetBombardCount());
    sum.AddSigned(unit.GetStrikeCount());
    // The further stored members: personnel, three ratios, location, flags,
    // three times and the two incoming-fire tables weighted by position.
    sum.AddSigned(unit.GetPersonnel());
    sum.AddFloat(unit.GetSuppression());
    sum.AddFloat(unit.GetSupplyFactor());
    sum.AddFloat(unit.GetRecentLosses());
    sum.AddSigned(unit.GetLocation().x + unit.GetLocation().y);
    sum.AddFlag(unit.GetBombardedMark(), 123, -90);
    sum.AddFlag(unit.GetPlayerOrdersFlag(), 123, -90);
    sum.AddFlag(unit.GetThreatFlag(0), 123, -90);
    sum.AddFlag(unit.GetThreatFlag(1), 123, -90);
    sum.AddTime(unit.GetHaltEndTime());
    sum.AddTime(unit.GetStatusTime());
    sum.AddTime(unit.GetUpdateTime());
    const auto& vsPersonnel = unit.GetIncomingFireVsPersonnel();
    const auto& vsVehicles = unit.GetIncomingFireVsVehicles();
    for (std::size_t i = 0; i < vsPersonnel.size(); ++i) {
        const auto weight = static_cast<std::uint32_t>(i + 3);
        sum.Add(static_cast<std::uint32_t>(static_cast<std::int32_t>(vsPersonnel[i])) * weight);
        sum.Add(static_cast<std::uint32_t>(static_cast<std::int32_t>(vsVehicles[i])) * weight);
    }
    sum.AddSigned(unit.GetStatus());
    return sum.Get();
}

std::uint32_t ChecksumTaskTerm(const ScenTask& task)
{
    ChecksumSum sum;
    sum.Add(static_cast<std::uint32_t>(task.GetType()) * 57u);
    return sum.Get();
}
} // namespace

std::int32_t ComputeGameStateChecksum(CPodDatabase& scenarioDatabase)
{
    ChecksumSum sum;
    for (CPodObjectIterator<ScenRealForce> it(&scenarioDatabase); !it.AtEnd(); it.Next())
        if (const ScenRealForce* unit = it.Current())
            sum.Add(ChecksumUnitTerm(*unit));
    for (CPodObjectIterator<ScenTask> it(&scenarioDatabase); !it.AtEnd(); it.Next())
        if (const ScenTask* task = it.Current())
            sum.Add(ChecksumTaskTerm(*task));
    sum.AddSigned(GetRandomSeed());
    return static_cast<std::int32_t>(sum.Get());
}

std::int32_t ComputeGameStateChecksum()
{
    CPodDatabase* database = ScenScenario::GetCurrentScenario() != nullptr
                                 ? ScenScenario::GetCurrentScenario()->GetDatabase()
                                 : nullptr;
    if (database == nullptr)
        return GetRandomSeed();
    return ComputeGameStateChecksum(*database);
}

std::string DumpGameStateChecksumTerms(CPodDatabase& scenarioDatabase)
{
    std::string dump;
    for (CPodObjectIterator<ScenRealForce> it(&scenarioDatabase); !it.AtEnd(); it.Next())
        if (const ScenRealForce* unit = it.Current())
            dump += "unit " + std::to_string(unit->GetObjectID()) + " " + std::to_string(ChecksumUnitTerm(*unit)) + "\n";
    for (CPodObjectIterator<ScenTask> it(&scenarioDatabase); !it.AtEnd(); it.Next())
        if (const ScenTask* task = it.Current())
            dump += "task " + std::to_string(task->GetObjectID()) + " " + std::to_string(ChecksumTaskTerm(*task)) + "\n";
    dump += "random " + std::to_string(GetRandomSeed()) + "\n";
    return dump;
}
