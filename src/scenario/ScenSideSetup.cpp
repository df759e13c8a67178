/*
 * Prepares a side's supply for play and handles related side upkeep. Walks over the on-map force
 * tree tie forces to bases and stock the depots, each walk applying a small function object to the
 * forces. The blocked-route report later reads the base and entry point that the first walk sets.
 * Separate methods replace missing establishments in the intel pictures and create side tasks.
 */
#include "scenario/ScenSide.h"

#include "estab/EstabForce.h"
#include "events/ScenReport.h"
#include "forcegroups/ForceGroupProcessFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <string>

namespace
{
// A unit whose supply cannot reach it.
constexpr std::int32_t kScenSideSetupSupplyCutOff = 2;
// Side tasks are of their own class and start at this planner value.
constexpr std::int32_t kScenSideSetupSideTaskClass = 4;
constexpr std::int32_t kScenSideSetupSideTaskPlannerValue = 10;

// Ties every force of a tree to the base it should draw on; a force that
// finds none, or only itself, is cut off.
class DetermineBasesForOnMapUnitsFunction final : public ForceGroupProcessFunction
{
public:
    bool operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t depth) override
    {
        (void)depth;
        // A force may be handed itself as its base. That counts as finding none, since it would
        // otherwise be entered in its own depot as a drawing unit.
        ScenRealForce* base = force.ChooseSupplyBase();
        if (base != nullptr && base != &force) {
            // The link is recorded at both ends, in the depot's list of drawing units and in the
            // force's base. Change one only together with the other.
            base->GetDepot().AddDrawingUnit(&force);
            force.SetBase(base);
        } else {
            force.SetBase(nullptr);
            force.SetSupplyState(kScenSideSetupSupplyCutOff);
        }
        // Cleared for tied and cut-off forces alike, so an entry point set earlier does not
        // outlive this choice of base.
        force.SetSupplyEntryPoint(nullptr);
        return false;
    }
};

// Stocks the depot of every base of a tree for the start of play.
class InitialiseOnMapDumpsFunction final : public ForceGroupProcessFunction
{
public:
    explicit InitialiseOnMapDumpsFunction(FPDateTime stockTime) noexcept : m_stockTime(stockTime) {}

    bool operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t depth) override
    {
        (void)depth;
        // Forces that are not bases are passed over before their depot is touched.
        if (!force.IsBase())
            return false;
        ScenDepot& depot = force.GetDepot();
        ScenDump stock;
        // The amounts are worked out once into a local dump, then copied to both the requirement
        // and the stock. Each depot thus starts holding exactly what it is required to hold.
        depot.DetermineInitialStock(stock);
        depot.SetTimeLastDeployed(m_stockTime);
        // The dumps keep where they lie; only the quantities are set.
        for (ScenDump* dump : {&depot.GetStandardStockRequirement(), &depot.GetStock()}) {
            dump->SetAmmo(stock.GetAmmo());
            dump->SetBasics(stock.GetBasics());
            dump->SetFuel(stock.GetFuel());
        }
        return false;
    }

private:
    FPDateTime m_stockTime;
};
} // namespace

void ScenSide::DetermineBasesForOnMapUnits()
{
    // Without an on-map group there is nothing to tie, and forces keep the base they have.
    if (const ScenForceGroup* group = m_onMapForceGroup.Get()) {
        DetermineBasesForOnMapUnitsFunction function;
        ProcessForceGroup(*group, function);
    }
}

void ScenSide::InitialiseOnMapDumps()
{
    const ScenForceGroup* group = m_onMapForceGroup.Get();
    if (group == nullptr)
        return;
    // The depots count as deployed from just before play begins.
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime start = scenario != nullptr ? scenario->GetStartTime() : FPDateTime();
    InitialiseOnMapDumpsFunction function(start - FPDuration(1));
    ProcessForceGroup(*group, function);
}

void ScenSide::ReportBlockedSupplyRoutes(const std::vector<CPodPtr<ScenRealForce>>& bases)
{
    for (const CPodPtr<ScenRealForce>& entry : bases) {
        ScenRealForce* base = entry.Get();
        // A base is passed over only if it has another base to draw on and no supply entry point,
        // the state the tying walk leaves for a connected force. One with no base, or with an
        // entry point set, is marked cut off and reported.
        if (base == nullptr || (base->GetSupplyEntryPoint() == nullptr && base->GetBase() != nullptr))
            continue;
        base->SetSupplyState(kScenSideSetupSupplyCutOff);
        PostReport(base->GetHumanPlayer(), nullptr, kReportUrgent, base->GetLocation(),
                   "Sir, " + base->GetSecondName() + "'s supply route is blocked.", kReportActionNone);
    }
}

// Pictures that already have an establishment are left alone. For the rest, a substitute is
// guessed only when an error list is given; with null the establishment just stays empty.
void ScenSide::CheckIntelEstablishments(std::vector<std::string>* errors)
{
    for (const CPodIDPtr<ScenIntelEnemyForce>& entry : m_knownEnemies) {
        ScenIntelEnemyForce* picture = entry.Get();
        if (picture == nullptr || picture->GetEstab() != nullptr)
            continue;
        picture->SetEstab(nullptr);
        if (errors == nullptr)
            continue;
        ScenSide* owner = picture->GetOwnerSide();
        // The guess is made by the side that owns the picture, falling back to this side if it has
        // no owner.
        picture->SetEstab((owner != nullptr ? owner : this)->GuessEnemyEstablishment(picture, nullptr));
        errors->push_back("Intel Force: " + picture->GetSecondName() + " ( ID = " +
                          std::to_string(picture->GetObjectID()) + " ) had an invalid Estab. Valid Estab substituted.");
    }
}

ScenTask* ScenSide::CreateSideTask(std::int32_t taskType)
{
    // Checked before either allocation, so a side without a database creates no objects and the
    // caller gets null.
    CPodDatabase* database = GetDatabase();
    if (database == nullptr)
        return nullptr;
    auto* task = new ScenTask();
    database->AddObject(task);
    // Every side task gets a new force group of its own, registered in the same database as the
    // task before the two are linked.
    auto* group = new ScenForceGroup();
    database->AddObject(group);
    task->SetForceGroup(group);
    task->SetType(taskType);
    task->SetTaskClass(kScenSideSetupSideTaskClass);
    task->SetPlannerValue(kScenSideSetupSideTaskPlannerValue);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // Stamped with the current game time, or with a default time when no scenario is loaded.
    task->SetTimestamp(scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime());
    return task;
}
