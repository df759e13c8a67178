#pragma once

// What the forces-to-tasks tests stand on: the unit tests' world without a
// map (every point reaches every other), establishments of each role made to
// order, units placed where a test wants them, tasks with a priority and a
// place, and a requirement whose forces' combat power the test sets.

#include "forcegroups/ForceGroupTestWorld.h"

#include "allocation/ScenAllocationResource.h"
#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "allocation/ScenFTTSuitability.h"
#include "allocation/ScenForcesToTasksAllocation.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <map>
#include <string>

// A requirement whose forces bring the combat power the test gives them
// (0 for a force it names not).
class FTTPowerRequirement final : public ScenFTTAllocationRequirement
{
public:
    CPodFloat GetForcePower(const ScenRealForce& force) const override
    {
        const auto found = powers.find(&force);
        return found != powers.end() ? found->second : CPodFloat();
    }
    std::map<const ScenRealForce*, CPodFloat> powers;
};

class FTTTestWorld : public ForceGroupTestWorld
{
public:
    FTTTestWorld()
    {
        // The scenario runs from its start (one day) to two days later.
        scenario->SetStartTime(FPDateTime::FromMinutes(kStart));
        scenario->SetEndTime(FPDateTime::FromMinutes(kStart + 2 * 24 * 60));
        scenario->SetCurrentTime(FPDateTime::FromMinutes(kStart));
    }

    static constexpr std::uint32_t kStart = 24 * 60 * 1000;

    // An establishment of the role, class and size, on foot.
    EstabForce* Estab(std::int32_t role, std::int32_t forceClass, std::int32_t size, std::int32_t strength = 100)
    {
        return builder.AddForce("Estab " + std::to_string(++m_estabs), forceClass, 1, size, role, 1, 0, strength,
                                kEstabMoveFoot, CPodFloat(4), CPodFloat(3));
    }

    // A unit at full strength on the map at the point, under the superior.
    ScenRealForce* Unit(EstabForce* estab, const std::string& name, FPPoint<std::int32_t> at,
                        ScenRealForce* superior = nullptr)
    {
        ScenRealForce* unit = NewUnit(estab, name, estab->GetFullStrength());
        unit->SetLocation(at);
        if (superior != nullptr)
            Subordinate(superior, unit);
        return unit;
    }

    // A task of the type at the point with the priority; frontage and depth
    // both twice the radius give that radius.
    ScenTask* Task(std::int32_t type, FPPoint<std::int32_t> at, CPodFloat priority, std::int32_t radius = 0)
    {
        auto* task = Add<ScenTask>();
        task->SetType(type);
        task->SetLocation(at);
        task->SetPriority(priority);
        task->SetFrontage(radius * 2);
        task->SetDepth(radius * 2);
        task->SetForceGroup(Add<ScenForceGroup>());
        return task;
    }

    void SetNow(std::uint32_t minutesAfterStart)
    {
        scenario->SetCurrentTime(FPDateTime::FromMinutes(kStart + minutesAfterStart));
    }

private:
    std::int32_t m_estabs = 0;
};
