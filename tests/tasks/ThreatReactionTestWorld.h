#pragma once

// The world of the tests of a unit's reaction to threats: the task event
// world at noon with one side whose influence map covers the ground, units
// of a thousand men of that side, a route east with the step the test
// chooses, and the enemy pictures and the enemy fire cover the side knows
// of, placed by the test.

#include "events/TaskEventTestWorld.h"

#include "estab/EstabForce.h"
#include "forces/ScenForceTestAccess.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenRoute.h"
#include "intel/ScenSideIntel.h"
#include "intel/ScenUnitThreat.h"
#include "intel/ScenVisibleThreats.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <cstdint>

class ThreatReactionTestWorld
{
public:
    using Point = FPPoint<std::int32_t>;

    static constexpr std::int32_t kMen = 1000;

    ThreatReactionTestWorld()
    {
        side = new ScenSide();
        world.fixture.database->AddObject(side);
        side->GetSideIntel().Resize(80, 80);
    }

    // An establishment of the role for a thousand men.
    EstabForce* Estab(std::int32_t role = kEstabRoleLine)
    {
        EstabForce* estab = world.AddEstab(role);
        estab->SetFullStrength(kMen);
        return estab;
    }

    // A unit of the side with a thousand men of the establishment, standing
    // in the open at its task's location with next to no will to press on:
    // no keenness or cohesion of its own, a commander without drive and a
    // task that asks for none (aggression an eighth of its morale).
    ScenRealForce* Unit(std::int32_t taskType, EstabForce* estab, Point at = {3000, 3000})
    {
        ScenRealForce* unit = world.AddUnit(taskType, at);
        unit->SetEstab(estab);
        unit->SetSide(side);
        unit->SetPersonnel(kMen);
        unit->SetAggression(CPodFloat(0));
        unit->SetCohesion(CPodFloat(0));
        auto* commander = new ScenCommander();
        world.fixture.database->AddObject(commander);
        commander->SetAggression(CPodFloat(0));
        commander->SetDetermination(CPodFloat(0));
        commander->SetLeadership(CPodFloat(0));
        unit->SetCommander(commander);
        unit->GetTask()->SetAggro(CPodFloat(0));
        unit->GetTask()->SetLosses(CPodFloat(0));
        unit->GetTask()->SetLocation(at);
        return unit;
    }

    // An armoured unit of twenty tanks: the one kind that may drive off
    // mounted while the enemy's fire covers its ground.
    ScenRealForce* Armour(std::int32_t taskType, Point at = {3000, 3000})
    {
        EstabForce* estab = Estab();
        estab->SetTargetClass(kEstabTargetHard);
        estab->SetMoveType(kEstabMoveTracked);
        ScenRealForce* unit = Unit(taskType, estab, at);
        ScenForceTestAccess::SetAfvCount(*unit, 20);
        return unit;
    }

    // The unit's task runs east from where it stands, its current step
    // taking it to the point given (none: the null point).
    static void MoveEast(ScenRealForce& unit, Point step)
    {
        const Point here = unit.GetLocation();
        FPRouteOutput route;
        route.GetPoints().assign({here, Point(here.x + 500, here.y), Point(here.x + 1000, here.y)});
        ScenTask& task = *unit.GetTask();
        task.SetRoute(route);
        task.SetLocation(Point(here.x + 1000, here.y));
        task.GetRoute().SetStep(step, CPodFloat(0), CPodFloat(0));
    }

    // The enemy fire the side knows to cover the point's cell, against men
    // and against armour: the casualties a unit standing there would take.
    void Cover(Point at, std::int32_t casualties)
    {
        ScenSideIntel& intel = side->GetSideIntel();
        intel.SetLayerValue(ScenSideIntel::kEnemyAntiPersonnelCoverLayer, GridLoc(at), casualties);
        intel.SetLayerValue(ScenSideIntel::kEnemyAntiArmourCoverLayer, GridLoc(at), casualties);
    }

    // An enemy the unit sees at the point, seen now and listed as a threat.
    ScenIntelEnemyForce* Sees(ScenRealForce& unit, Point at)
    {
        ScenRealForce* enemy = world.AddUnit(TaskType::kDefend, at);
        enemy->SetPersonnel(100);
        auto* picture = new ScenIntelEnemyForce();
        world.fixture.database->AddObject(picture);
        picture->SetRealForce(enemy);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(at);
        picture->SetLastSeenTime(world.Now());
        picture->SetQuality(CPodFloat(1));
        unit.GetVisibleThreats().AddThreat(ScenUnitThreat(&unit, picture));
        return picture;
    }

    TaskEventTestWorld world;
    ScenSide* side = nullptr;
};
