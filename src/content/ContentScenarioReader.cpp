#include "content/ContentScenarioReader.h"

#include "content/ContentJson.h"
#include "events/ScenDailyAirEvent.h"
#include "events/ScenDailyWeather.h"
#include "events/ScenReinforcement.h"
#include "events/ScenReinforcementSchedule.h"
#include "events/ScenWeatherRegion.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "estab/EstabNation.h"
#include "estab/EstabService.h"
#include "estab/EstabSide.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "forces/ScenUnitEquipment.h"
#include "foundation/FPDateTime.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenComputerPlayer.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenScenarioHeader.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "supply/ScenDailySEPPriority.h"
#include "supply/ScenDailySupplyPriority.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace
{
// How well a side knows the enemy units a scenario gives it at the start.
constexpr CPodFloat kContentScenarioKnownQuality = CPodFloat(0.5);

FPDateTime ContentScenarioTime(const ContentJson& source, std::string_view key)
{
    const std::string text = source.String(key);
    FPDateTime time;
    if (!time.SetFromText(text))
        source.Fail(key, "\"" + text + "\" is no date and time such as \"17 Sep 1944 06:00\"");
    return time;
}

struct ContentScenarioBuild
{
    ScenPodDatabase& database;
    ScenScenario& scenario;
    const ContentEstabReader::Index& estab;
    std::int32_t mapWidth;
    std::int32_t mapHeight;
    std::size_t copies = 1;
    // Where copy k stands: the first where the source says, copy k shifted by
    // ((k - 1) % columns) spacing.x and ((k - 1) / columns) spacing.y.
    std::size_t copyColumns = 1;
    FPPoint<std::int32_t> copySpacing;
    std::set<std::string> unitNames;
    std::size_t unitCount = 0;
    // Every unit read, and whether the other side knows of it at the start.
    std::vector<std::pair<ScenRealForce*, bool>> units;
};

// How far copy k (from 1) stands from the first.
FPPoint<std::int32_t> ContentScenarioCopyShift(const ContentScenarioBuild& build, std::size_t copy)
{
    const std::size_t index = copy - 1;
    return {static_cast<std::int32_t>(index % build.copyColumns) * build.copySpacing.x,
            static_cast<std::int32_t>(index / build.copyColumns) * build.copySpacing.y};
}

// A place of the source, shifted to its copy; a copy that would stand off
// the map is refused naming the copy.
FPPoint<std::int32_t> ContentScenarioCopyPoint(const ContentScenarioBuild& build, const ContentJson& source,
                                               std::string_view key, FPPoint<std::int32_t> shift,
                                               const std::string& copySuffix)
{
    const FPPoint<std::int32_t> at = source.Point(key, build.mapWidth, build.mapHeight);
    // Both terms lie within 0..100 km: the sum cannot overflow.
    const std::int64_t x = std::int64_t{at.x} + shift.x;
    const std::int64_t y = std::int64_t{at.y} + shift.y;
    if (x > build.mapWidth || y > build.mapHeight)
        source.Fail(key, "copy" + copySuffix + " stands at (" + std::to_string(x) + ", " + std::to_string(y) +
                             "), outside the map (" + std::to_string(build.mapWidth) + " x " +
                             std::to_string(build.mapHeight) + " m)");
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

// Full strength: the establishment's men and equipment, supplies full.
void ContentScenarioEquipUnit(ScenRealForce& unit, EstabForce& estab, const ContentJson& source)
{
    unit.SetPersonnel(estab.GetFullStrength());
    CPodVector<ScenUnitEquipment> equipment;
    for (const EstabUnitEquipment& item : estab.GetEquipmentList())
        equipment.emplace_back(item.GetEquipment(), item.GetCount());
    unit.SetEquipment(equipment);
    unit.SetMorale(CPodFloat(source.Number("morale", 0.0, 1.0, 0.8)));
    unit.SetExperience(CPodFloat(source.Number("experience", 0.0, 1.0, 0.5)));
    unit.SetTraining(CPodFloat(source.Number("training", 0.0, 1.0, 0.6)));
    unit.SetCohesion(CPodFloat(1.0));
    unit.SetFitness(CPodFloat(1.0));
    unit.SetStaffQuality(CPodFloat(0.6));
    unit.SetAmmoLevel(CPodFloat(1.0));
    unit.SetFuelLevel(CPodFloat(1.0));
    unit.SetBasicsLevel(CPodFloat(1.0));
}

// A unit and the units under it; copySuffix follows every name of a copy
// (" #2") and shift moves its place, and the head (depth 0) leads its
// subordinates once per copy. The
// whole tree belongs to the side's one command, the chain its player holds:
// whoever plays the side hears of every unit in it and orders every one.
ScenRealForce* ContentScenarioReadUnit(ContentScenarioBuild& build, const ContentJson& source, ScenSide& side,
                                       EstabSide& estabSide, ScenRealForce* superior, ScenCommand& command,
                                       std::size_t depth, const std::string& copySuffix,
                                       FPPoint<std::int32_t> shift)
{
    source.CheckKeys(
        {"name", "type", "at", "arrives", "morale", "experience", "training", "knownToEnemy", "subordinates"});
    if (++build.unitCount > ContentScenarioReader::kMaxUnits)
        source.Fail("", "more than " + std::to_string(ContentScenarioReader::kMaxUnits) +
                            " units (copies counted), the most a scenario holds");
    const std::string name = source.String("name") + copySuffix;
    if (!build.unitNames.insert(name).second)
        source.Fail("name", "\"" + name + "\" is used twice");
    const std::string type = source.String("type");
    const auto found = build.estab.forces.find(type);
    if (found == build.estab.forces.end())
        source.Fail("type", "no force of the establishment is named \"" + type + "\"");
    EstabForce& estab = *found->second;
    const EstabService* service = estab.GetService();
    if (service == nullptr || service->GetNation() == nullptr || service->GetNation()->GetSide() != &estabSide)
        source.Fail("type", "\"" + type + "\" belongs to the other side");

    auto* unit = new ScenRealForce();
    build.database.AddObject(unit);
    unit->SetName(name);
    unit->SetEstab(&estab);
    // The name reports and labels show (a static unit's marked as such).
    unit->SetSecondName(name);
    unit->SetSide(&side);
    unit->SetCommand(&command);
    unit->SetLocation(ContentScenarioCopyPoint(build, source, "at", shift, copySuffix));
    ContentScenarioEquipUnit(*unit, estab, source);
    if (source.Has("arrives")) {
        const FPDateTime arrival = ContentScenarioTime(source, "arrives");
        if (arrival < build.scenario.GetStartTime() || !(arrival < build.scenario.GetEndTime()))
            source.Fail("arrives", "must lie between the scenario's start and end");
        unit->SetStatus(kScenForceReinforcement);
        unit->SetArrivalTime(arrival);
    } else {
        unit->SetStatus(kScenForceOnMap);
        unit->SetArrivalTime(build.scenario.GetStartTime());
    }
    // The top unit is its own superior, as the start expects of a side's head.
    // Every other unit's headquarters is its superior now and its second
    // superior for good: the force groups, the supply bases and the staff
    // work follow the chain through the second superiors, and the head alone
    // has none.
    unit->SetSuperior(superior != nullptr ? superior : unit);
    if (superior != nullptr)
        superior->AddSubordinate(unit, false);
    side.AddForce(unit);
    const bool known = source.Bool("knownToEnemy", false);
    if (known && source.Has("arrives"))
        source.Fail("knownToEnemy", "a unit that arrives later cannot be known at the start");
    build.units.emplace_back(unit, known);

    if (!source.Has("subordinates"))
        return unit;
    if (depth + 1 >= ContentScenarioReader::kMaxDepth)
        source.Fail("subordinates", "the command tree is deeper than " +
                                        std::to_string(ContentScenarioReader::kMaxDepth) + " levels");
    // However many a headquarters leads, the units' own limit bounds them.
    const std::vector<ContentJson> children = source.Objects("subordinates", 1, ContentScenarioReader::kMaxUnits);
    const std::size_t copies = depth == 0 ? build.copies : 1;
    for (std::size_t copy = 1; copy <= copies; ++copy) {
        const std::string suffix = copy == 1 ? copySuffix : " #" + std::to_string(copy);
        const FPPoint<std::int32_t> childShift = depth == 0 ? ContentScenarioCopyShift(build, copy) : shift;
        for (const ContentJson& child : children)
            ContentScenarioReadUnit(build, child, side, estabSide, unit, command, depth + 1, suffix, childShift);
    }
    return unit;
}
// The other side's picture of the unit: forgotten (off the map) unless the
// scenario says the other side knows of it at the start, where a scout's
// report places it, of a fair guess at its strength, good for the whole battle.
void ContentScenarioAddPicture(ContentScenarioBuild& build, ScenRealForce& unit, ScenSide& enemy, bool known)
{
    auto* picture = new ScenIntelEnemyForce();
    build.database.AddObject(picture);
    picture->SetRealForce(&unit);
    picture->SetOwnerSide(&enemy);
    enemy.GetKnownEnemies().emplace_back(picture);
    unit.SetEnemyPicture(picture);
    picture->SetStatus(kScenForceInactive);
    if (!known)
        return;
    const FPDateTime start = build.scenario.GetStartTime();
    picture->SetStatus(kScenForceOnMap);
    picture->SetEstab(unit.GetEstab());
    picture->SetPersonnel(unit.GetPersonnel());
    picture->SetLocation(unit.GetLocation());
    picture->SetLastKnownLocation(unit.GetLocation());
    picture->SetDeployment(unit.GetDeployment());
    picture->SetMorale(unit.GetMorale());
    picture->SetExperience(unit.GetExperience());
    picture->SetTraining(unit.GetTraining());
    for (auto setRatio : {&ScenBaseForce::SetAfvRatio, &ScenBaseForce::SetOtherVehicleRatio,
                          &ScenBaseForce::SetHeavyWeaponRatio, &ScenBaseForce::SetInfantryWeaponRatio,
                          &ScenBaseForce::SetWeaponRatio})
        (picture->*setRatio)(CPodFloat(1));
    picture->SetQuality(kContentScenarioKnownQuality);
    picture->SetLastSeenTime(start);
    picture->SetReportingInterval(build.scenario.GetEndTime() + FPDuration(1) - start);
}

// Bounds of what a readable scenario may ask of a side's supply and air.
constexpr std::size_t kContentMaxEntryPoints = 16;
constexpr std::int32_t kContentMaxEntryPointPriority = 1000;
constexpr std::int32_t kContentMaxDailySorties = 20;
constexpr std::int32_t kContentMaxDailyStrikes = 100;
// A side task's way over the map, as a plan's order may give it.
constexpr std::size_t kContentMaxObjectiveWaypoints = 100;

// "entryPoints": where the side's daily supply (worked out from its units'
// needs when play starts) comes in, each with a name, a place and its
// priority on every day; the side gets one supply record per day at the
// full level.
void ContentScenarioReadSupply(ContentScenarioBuild& build, const ContentJson& sideSource, ScenSide& side)
{
    const std::int32_t days = build.scenario.GetDayCount();
    for (std::int32_t day = 1; day <= days; ++day) {
        auto* record = new ScenDailySupplyPriority();
        build.database.AddObject(record);
        record->SetSide(&side);
        record->SetDay(day);
        side.GetDailySupplyPriorities().emplace_back(record);
    }
    if (!sideSource.Has("entryPoints"))
        return;
    // Each copy of the forces brings its own entry points, shifted with it and
    // named as the first's with " #k", so that a copy's supply comes in on its
    // own ground.
    const std::vector<ContentJson> sources = sideSource.Objects("entryPoints", 1, kContentMaxEntryPoints);
    for (std::size_t copy = 1; copy <= build.copies; ++copy) {
        const std::string suffix = copy == 1 ? "" : " #" + std::to_string(copy);
        const FPPoint<std::int32_t> shift = ContentScenarioCopyShift(build, copy);
        for (const ContentJson& source : sources) {
            source.CheckKeys({"name", "at", "priority"});
            auto* entryPoint = new ScenSupplyEntryPoint();
            build.database.AddObject(entryPoint);
            entryPoint->SetName(source.String("name") + suffix);
            entryPoint->SetSide(&side);
            entryPoint->SetLocation(ContentScenarioCopyPoint(build, source, "at", shift, suffix));
            const std::int32_t priority = source.Int("priority", 0, kContentMaxEntryPointPriority, 1);
            for (std::int32_t day = 1; day <= days; ++day) {
                auto* record = new ScenDailySEPPriority();
                build.database.AddObject(record);
                record->SetEntryPoint(entryPoint);
                record->SetDay(day);
                record->SetPriority(priority);
                entryPoint->AddDailyPriority(record);
            }
            side.AddToAllEntryPoints(entryPoint);
            side.AddEntryPoint(entryPoint);
        }
    }
}

// "air": the close-air-support sorties ("sorties") and the strike allowance
// of the first aircraft type ("strikes") the side gets each day; a side with
// air support opens each day with its daily air event.
void ContentScenarioReadAir(ContentScenarioBuild& build, const ContentJson& sideSource, ScenSide& side)
{
    if (!sideSource.Has("air"))
        return;
    const ContentJson air = sideSource.Object("air");
    air.CheckKeys({"sorties", "strikes"});
    ScenAirAvailability day;
    day.types[0].counts[3] = air.Int("sorties", 0, kContentMaxDailySorties, 0);
    day.types[0].counts[4] = air.Int("strikes", 0, kContentMaxDailyStrikes, 0);
    side.GetAirAvailability().assign(static_cast<std::size_t>(build.scenario.GetDayCount()), day);
    auto* event = new ScenDailyAirEvent();
    build.database.AddObject(event);
    event->SetSide(&side);
    event->SetDay(1);
    event->SetTime(build.scenario.GetStartTime());
    build.scenario.PostEvent(event);
}
// The side's arrivals become its reinforcement schedule, chosen as the one
// in force: one arrival on the ground for each unit that comes without a
// superior coming with it at the same minute, in the order the units were
// read; the schedule uses the side's entry points. Nothing for a side
// whose units all start on the map.
void ContentScenarioReadReinforcements(ContentScenarioBuild& build, ScenSide& side)
{
    ScenReinforcementSchedule* schedule = nullptr;
    for (const auto& [unit, known] : build.units) {
        (void)known;
        if (unit->GetSide() != &side || unit->GetStatus() != kScenForceReinforcement)
            continue;
        const ScenRealForce* superior = unit->GetSuperior();
        if (superior != nullptr && superior != unit && superior->GetStatus() == kScenForceReinforcement &&
            superior->GetArrivalTime() == unit->GetArrivalTime())
            continue;
        if (schedule == nullptr) {
            schedule = new ScenReinforcementSchedule();
            build.database.AddObject(schedule);
            schedule->SetName("Reinforcements");
            schedule->SetVariant(ScenReinforcementSchedule::kVariantHistorical);
            for (const CPodIDPtr<ScenSupplyEntryPoint>& entry : side.GetEntryPoints())
                schedule->AddEntryPoint(entry.Get());
            side.GetReinforcementSchedules().emplace_back(schedule);
            side.GetReinforcementScheduleReference() = schedule;
            side.MarkModified();
        }
        auto* reinforcement = new ScenReinforcement();
        build.database.AddObject(reinforcement);
        reinforcement->SetForce(unit);
        reinforcement->SetKind(kScenReinforcementGround);
        reinforcement->SetArrivalLocation(unit->GetLocation());
        reinforcement->SetArrivalWindow(unit->GetArrivalTime(), unit->GetArrivalTime());
        schedule->AddReinforcement(reinforcement);
    }
}

// One objective of a side as the file gives it, checked whole before any of
// the side's objectives goes into the scenario.
struct ContentScenarioObjective
{
    const ContentJson* source = nullptr;
    std::string description;
    std::int32_t points = 0;
    std::int32_t timePoints = 0;
    bool endsBattle = false;
    // A place the side holds, task, place and times as read.
    bool hasPlace = false;
    std::int32_t taskType = TaskType::kSecure;
    std::vector<FPPoint<std::int32_t>> waypoints;
    FPDateTime start;
    FPDateTime end;
    // Set: the one unit whose standing on the place holds it ("heldBy");
    // null: a task of the side, which its top headquarters plans.
    ScenRealForce* holder = nullptr;
};

ContentScenarioObjective ContentScenarioReadObjective(const ContentScenarioBuild& build, const ContentJson& source,
                                                      ScenSide& side)
{
    source.CheckKeys(
        {"description", "points", "timePoints", "endsBattle", "task", "at", "waypoints", "start", "end", "heldBy"});
    ContentScenarioObjective objective;
    objective.source = &source;
    objective.description = source.String("description");
    objective.points = source.Int("points", 0, 10000);
    objective.timePoints = source.Int("timePoints", 0, 10000, 0);
    objective.endsBattle = source.Bool("endsBattle", false);
    const bool task = source.Has("task");
    const bool held = source.Has("heldBy");
    objective.hasPlace = task || held;
    if (!objective.hasPlace) {
        for (const char* key : {"at", "waypoints", "start", "end"})
            if (source.Has(key))
                source.Fail(key, "belongs to an objective's \"task\" (or to the unit it is \"heldBy\")");
        return objective;
    }
    if (task) {
        const std::string name = source.String("task");
        objective.taskType = FindTaskTypeByName(name);
        if (objective.taskType < 0)
            source.Fail("task", "\"" + name + "\" is no task type (\"Defend\", \"Hold\", \"Secure\", ...)");
        // A place held by one named unit is that unit's Secure: any other
        // task asks the side's headquarters for something else.
        if (held && objective.taskType != TaskType::kSecure)
            source.Fail("task", "\"" + name + "\" disagrees with \"heldBy\", which holds the place as a \"" +
                                    GetTaskTypeName(TaskType::kSecure) + "\" of the named unit");
    }
    if (source.Has("at") == source.Has("waypoints"))
        source.Fail(source.Has("at") ? "waypoints" : "at",
                    "the objective's task needs its place: \"at\" or \"waypoints\", not both");
    if (source.Has("at"))
        objective.waypoints = {source.Point("at", build.mapWidth, build.mapHeight)};
    else if (held)
        source.Fail("waypoints", "a place held by a named unit is one point: give \"at\"");
    else
        objective.waypoints = source.Points("waypoints", 1, kContentMaxObjectiveWaypoints, build.mapWidth,
                                            build.mapHeight);
    // Each copy's place on its own ground must lie on the map too.
    for (std::size_t copy = 2; !held && copy <= build.copies; ++copy) {
        const FPPoint<std::int32_t> shift = ContentScenarioCopyShift(build, copy);
        for (const FPPoint<std::int32_t>& point : objective.waypoints)
            // Both terms lie within 0..100 km: the sum cannot overflow.
            if (std::int64_t{point.x} + shift.x > build.mapWidth || std::int64_t{point.y} + shift.y > build.mapHeight)
                source.Fail(source.Has("at") ? "at" : "waypoints",
                            "copy #" + std::to_string(copy) + " of the place lies outside the map (" +
                                std::to_string(build.mapWidth) + " x " + std::to_string(build.mapHeight) + " m)");
    }
    const FPDateTime first = build.scenario.GetStartTime();
    const FPDateTime last = build.scenario.GetEndTime();
    objective.start = source.Has("start") ? ContentScenarioTime(source, "start") : first;
    objective.end = source.Has("end") ? ContentScenarioTime(source, "end") : last;
    for (const auto& [key, time] : {std::pair{"start", objective.start}, std::pair{"end", objective.end}})
        if (time < first || last < time)
            source.Fail(key, "must lie between the scenario's start and end");
    if (!(objective.start < objective.end))
        source.Fail("end", "must come after the objective's start");
    if (held) {
        const std::string holderName = source.String("heldBy");
        for (const CPodIDPtr<ScenRealForce>& entry : side.GetForces())
            if (ScenRealForce* force = entry.Get(); force != nullptr && force->GetName() == holderName)
                objective.holder = force;
        if (objective.holder == nullptr)
            source.Fail("heldBy", "the side has no unit named \"" + holderName + "\"");
    }
    return objective;
}

// The objective's task on one copy's ground: the named unit's Secure, or a
// task of the side, held by its top headquarters and open to everything the
// side has on the map, which the headquarters receives as the game starts.
ScenTask* ContentScenarioMakeObjectiveTask(ContentScenarioBuild& build, const ContentScenarioObjective& objective,
                                           ScenSide& side, ScenRealForce& top, FPPoint<std::int32_t> shift)
{
    auto* task = new ScenTask();
    build.database.AddObject(task);
    auto* group = new ScenForceGroup();
    build.database.AddObject(group);
    task->SetForceGroup(group);
    task->SetType(objective.taskType);
    CPodVector<FPPoint<std::int32_t>> waypoints;
    for (const FPPoint<std::int32_t>& point : objective.waypoints)
        waypoints.push_back({point.x + shift.x, point.y + shift.y});
    task->SetWaypoints(waypoints);
    task->SetStart(objective.start);
    task->SetActivationTime(objective.start);
    task->SetEnd(objective.end);
    if (objective.holder != nullptr) {
        task->SetForce(objective.holder);
        return task;
    }
    group->SetRootForce(&top);
    task->SetForce(&top);
    task->SetTaskClass(TaskClass::kSideTask);
    task->SetHHour(objective.start);
    task->SetStartAtTime(objective.start);
    task->SetStatus(objective.start == build.scenario.GetStartTime() ? TaskStatus::kCurrent : TaskStatus::kFuture);
    side.AddSideTask(task);
    return task;
}

// "objectives": what the side scores on, in the file's order, each checked
// before any is written. An objective with a place gets its task: a side
// task (its "task" on "at" or "waypoints", from "start" to "end", the
// scenario's by default), or the Secure of the unit it names ("heldBy").
// A scenario of copies sets out each side task once per copy, on the copy's
// ground and with an objective of its own ("description #k"), as it sets out
// the units: each copy's headquarters then fights for its own places.
void ContentScenarioReadObjectives(ContentScenarioBuild& build, const ContentJson& sideSource, ScenSide& side,
                                   ScenRealForce& top)
{
    const std::vector<ContentJson> sources =
        sideSource.Objects("objectives", 1, ContentScenarioReader::kMaxObjectives);
    std::vector<ContentScenarioObjective> objectives;
    for (const ContentJson& source : sources)
        objectives.push_back(ContentScenarioReadObjective(build, source, side));
    // The side's total of victory points is what its objectives are worth:
    // the shares the objectives list shows, and the victory meter, are
    // parts of it.
    std::int64_t objectivePoints = 0;
    for (const ContentScenarioObjective& objective : objectives) {
        const bool sideTask = objective.hasPlace && objective.holder == nullptr;
        const std::size_t copies = sideTask ? build.copies : 1;
        for (std::size_t copy = 1; copy <= copies; ++copy) {
            auto* condition = new ScenVictoryCondition();
            build.database.AddObject(condition);
            condition->SetSide(&side);
            condition->SetDescription(objective.description + (copy == 1 ? "" : " #" + std::to_string(copy)));
            condition->SetOccupationPoints(objective.points);
            condition->SetTimePoints(objective.timePoints);
            condition->SetEndsBattle(objective.endsBattle);
            objectivePoints += std::int64_t{objective.points} + objective.timePoints;
            if (objective.hasPlace)
                condition->SetObjective(ContentScenarioMakeObjectiveTask(
                    build, objective, side, top, sideTask ? ContentScenarioCopyShift(build, copy) : FPPoint<std::int32_t>()));
            side.AddVictoryCondition(condition);
        }
    }
    side.SetPointsBase(static_cast<std::int32_t>(std::min<std::int64_t>(objectivePoints, INT32_MAX)));
}
} // namespace

std::string ContentScenarioReader::DescribeLimits()
{
    return "A scenario holds at most " + std::to_string(kMaxUnits) + " units (copies counted), in command trees\nat most " +
           std::to_string(kMaxDepth) + " levels deep, and at most " + std::to_string(kMaxObjectives) +
           " objectives a side.\n";
}

std::string ContentScenarioReader::GetFileName(const ContentJson& source)
{
    return source.FileName("file", ".tvs");
}

namespace
{
// The scenario's weather: one region whose days, by name of their weather,
// sun hours and temperatures, the scenario gives; played as they stand (the
// historical setting), a day past the last repeating it.
void ContentScenarioReadWeather(const ContentJson& source, ScenPodDatabase& database, ScenScenario& scenario)
{
    if (!source.Has("weather"))
        return;
    const ContentJson weather = source.Object("weather");
    weather.CheckKeys({"name", "days"});
    struct Pattern
    {
        const char* name;
        std::int32_t pattern;
    };
    static constexpr Pattern kPatterns[] = {
        {"clear", ScenDailyWeather::kPatternClear},      {"rain", ScenDailyWeather::kPatternRain},
        {"fog", ScenDailyWeather::kPatternFog},          {"late rain", ScenDailyWeather::kPatternLateRain},
        {"snow", ScenDailyWeather::kPatternSnow},
    };
    CPodVector<ScenDailyWeather> days;
    for (const ContentJson& daySource :
         weather.Objects("days", 1, ContentScenarioReader::kMaxWeatherDays)) {
        daySource.CheckKeys({"weather", "sunrise", "sunset", "low", "high"});
        ScenDailyWeather day;
        const std::int32_t sunrise = daySource.Int("sunrise", 1, 22, day.GetSunriseHour());
        const std::int32_t sunset = daySource.Int("sunset", 1, 22, day.GetSunsetHour());
        if (sunset <= sunrise)
            daySource.Fail("sunset", "must come after the sunrise");
        day.SetSunHours(sunrise, sunset);
        const std::int32_t low = daySource.Int("low", -40, 45, day.GetMinTemperature());
        const std::int32_t high = daySource.Int("high", -40, 45, day.GetMaxTemperature());
        if (high < low)
            daySource.Fail("high", "must not be below the low");
        day.SetTemperatures(low, high);
        const std::string name = daySource.String("weather", "clear");
        const Pattern* found = nullptr;
        for (const Pattern& pattern : kPatterns)
            if (name == pattern.name)
                found = &pattern;
        if (found == nullptr)
            daySource.Fail("weather", "\"" + name + "\" must be \"clear\", \"rain\", \"fog\", \"late rain\" or \"snow\"");
        // The hours' light comes from the sun hours; the game lays each
        // hour's weather out from the pattern as it starts.
        day.ApplySunHours();
        day.SetPattern(found->pattern);
        days.push_back(day);
    }
    auto* region = new ScenWeatherRegion();
    database.AddObject(region);
    region->SetName(weather.String("name"));
    region->SetDays(days);
    scenario.GetWeatherRegions().push_back(region);
    scenario.GetWeatherRegion() = region;
    scenario.SetWeatherOption(ScenScenario::kHistoricalWeather);
}
} // namespace

void ContentScenarioReader::Build(const ContentJson& source, ScenPodDatabase& database,
                                  const ContentEstabReader::Index& estab, const std::string& mapFileName,
                                  const std::string& estabFileName, std::int32_t mapWidth, std::int32_t mapHeight)
{
    source.CheckKeys(
        {"file", "name", "briefing", "map", "estab", "start", "end", "ordersDelay", "copies", "copyColumns",
         "copySpacing", "weather", "sides"});
    GetFileName(source);
    if (source.FileName("map", ".tvp") != mapFileName)
        source.Fail("map", "names another map than the one built (" + mapFileName + ")");
    if (source.FileName("estab", ".tve") != estabFileName)
        source.Fail("estab", "names another establishment than the one built (" + estabFileName + ")");
    const FPDateTime start = ContentScenarioTime(source, "start");
    const FPDateTime end = ContentScenarioTime(source, "end");
    if (!(start < end))
        source.Fail("end", "must come after the start");

    auto* scenario = new ScenScenario();
    database.AddObject(scenario);
    const std::string name = source.String("name");
    scenario->SetName(name);
    scenario->SetBriefing(source.String("briefing", ""));
    scenario->SetMapFileName(mapFileName);
    scenario->SetEstabFileName(estabFileName);
    scenario->SetStartTime(start);
    scenario->SetCurrentTime(start);
    scenario->SetEndTime(end);
    // How long orders take: the staffs' times scaled by this (0, the
    // default, sends every order at once).
    scenario->SetOrdersDelay(CPodFloat(source.Number("ordersDelay", 0.0, kMaxOrdersDelay, 0.0)));
    ScenScenarioHeader header;
    header.Name = name;
    header.Description = scenario->GetBriefing();
    header.StartTime = start;
    header.MapFileName = mapFileName;
    header.EstabFileName = estabFileName;
    // What the scenario chooser lists: how long the battle runs.
    header.Duration = end - start;
    header.Write(database);
    ContentScenarioReadWeather(source, database, *scenario);

    const auto copies = static_cast<std::size_t>(source.Int("copies", 1, static_cast<std::int32_t>(kMaxUnits), 1));
    const auto columns = static_cast<std::size_t>(source.Int(
        "copyColumns", 1, static_cast<std::int32_t>(kMaxUnits), static_cast<std::int32_t>(copies)));
    const FPPoint<std::int32_t> spacing =
        source.Has("copySpacing") ? source.Point("copySpacing", mapWidth, mapHeight) : FPPoint<std::int32_t>();
    ContentScenarioBuild build{database, *scenario, estab, mapWidth, mapHeight, copies, columns, spacing, {}, 0, {}};
    std::vector<ScenSide*> sides;
    std::set<std::string> players;
    for (const ContentJson& sideSource : source.Objects("sides", 2, 2)) {
        sideSource.CheckKeys(
            {"estabSide", "player", "playerName", "briefing", "supplyLevel", "entryPoints", "air", "objectives", "units"});
        const std::string estabSideName = sideSource.String("estabSide");
        const auto estabSide = estab.sides.find(estabSideName);
        if (estabSide == estab.sides.end())
            sideSource.Fail("estabSide", "no side of the establishment is named \"" + estabSideName + "\"");
        auto* side = new ScenSide();
        database.AddObject(side);
        scenario->AddSide(side);
        side->SetEstabSide(estabSide->second);
        side->SetBriefing(sideSource.String("briefing", ""));
        side->SetSupplyLevel(sideSource.Int("supplyLevel", 0, 4, 2));
        sides.push_back(side);
        ContentScenarioReadSupply(build, sideSource, *side);
        ContentScenarioReadAir(build, sideSource, *side);

        auto* command = new ScenCommand();
        database.AddObject(command);
        command->SetSide(side);
        scenario->GetCommands().emplace_back(command);
        const ContentJson top = sideSource.Object("units");
        ScenRealForce* head =
            ContentScenarioReadUnit(build, top, *side, *estabSide->second, nullptr, *command, 0, "", {});
        if (top.Has("arrives"))
            top.Fail("arrives", "the side's head must be on the map at the start");
        command->SetForce(head);
        side->SetTopForce(head);
        ContentScenarioReadReinforcements(build, *side);

        const std::string kind = sideSource.String("player");
        if (kind != "human" && kind != "computer")
            sideSource.Fail("player", "\"" + kind + "\" must be \"human\" or \"computer\"");
        if (!players.insert(kind).second)
            sideSource.Fail("player", "one side is played by a human and the other by the computer");
        const std::string playerName = sideSource.String("playerName", kind == "human" ? "Player" : "Computer");
        ScenPlayer* player = nullptr;
        if (kind == "human") {
            // The human player's orders live in a plan of its own, made with it.
            auto* human = new ScenHumanPlayer();
            database.AddObject(human);
            human->SetNameAndCreatePlan(playerName.c_str());
            player = human;
        } else {
            player = new ScenComputerPlayer();
            database.AddObject(player);
            player->SetName(playerName.c_str());
        }
        player->SetCommand(command);

        ContentScenarioReadObjectives(build, sideSource, *side, *head);
    }
    sides[0]->SetEnemySide(sides[1]);
    sides[1]->SetEnemySide(sides[0]);
    for (const auto& [unit, known] : build.units)
        ContentScenarioAddPicture(build, *unit, *unit->GetSide()->GetEnemySide(), known);
    // Once the sides are read, the chooser's unit count: every unit of both
    // sides, those arriving later included.
    header.ListNumber = static_cast<std::int32_t>(build.units.size());
    header.Write(database);
}
