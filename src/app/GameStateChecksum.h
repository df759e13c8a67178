#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

class CPodDatabase;
class FPRouteOutput;
class ScenDepot;
class ScenEvent;
class ScenForceGroup;
class ScenMissionPlan;
class ScenOpPlan;
class ScenRealForce;
class ScenSide;
class ScenTask;
struct ScenEventTimes;

// Condenses the state of the simulation into one int32: every unit (with the
// depot of every base, its requests and supply runs), every task (with its
// route), every side's air support and the state of the simulation's random
// generator. Every sum and product wraps modulo 2^32.
//
// It reads stored state and nothing else. A task's route is read as it is
// stored: bringing it up to date here without recomputing it leaves it as it
// is, and recomputing it would make a recorded game differ from the same game
// played without a recording. So computing the checksum never changes the
// game, and draws nothing from the random generator.
//
// A scenario database keeps its objects' terms between calls (see
// GameStateChecksumCache): the value is the same as adding every term up
// afresh, which ComputeGameStateChecksumAfresh does.
std::int32_t ComputeGameStateChecksum(CPodDatabase& scenarioDatabase);
std::int32_t ComputeGameStateChecksumAfresh(CPodDatabase& scenarioDatabase);

// The same checksum of the current scenario's database; the random state alone
// when there is no current scenario.
std::int32_t ComputeGameStateChecksum();

// While times is set, every checksum of the scenario database adds its wall
// time to it under ScenEventTimes::kTickChecksumKey (null: not timed). Does
// nothing for a database that is not a scenario's.
void SetGameStateChecksumTimes(CPodDatabase& scenarioDatabase, ScenEventTimes* times);

// The terms of single objects, as the checksum adds them.
std::uint32_t ComputeChecksumUnitTerm(const ScenRealForce& unit);
std::uint32_t ComputeChecksumTaskTerm(const ScenTask& task);
std::uint32_t ComputeChecksumRouteTerm(const FPRouteOutput& route);
std::uint32_t ComputeChecksumDepotTerm(const ScenDepot& depot);
std::uint32_t ComputeChecksumSideTerm(const ScenSide& side);
// Every side's term of the database, in stored order.
std::uint32_t ComputeChecksumSidesTerm(CPodDatabase& scenarioDatabase);

// The two parts of the terms that the checksum cache keeps apart: what an
// object's own stored members make, and what its links to other objects
// make (see GameStateChecksumCache). Own plus links is the object's term.
std::uint32_t ComputeChecksumUnitOwnTerm(const ScenRealForce& unit);

// Whether a unit is a base, as a reader that keeps it knows it (the depot
// term counts the bases among a depot's drawing units).
class ChecksumBaseFlags
{
public:
    virtual bool IsBase(const ScenRealForce& unit) const = 0;

protected:
    ~ChecksumBaseFlags() = default;
};

// isBase is the unit's IsBase(), as the cache kept it with the own part; the
// drawing units of a base's depot are asked of flags (null: of each unit).
std::uint32_t ComputeChecksumUnitLinkTerm(const ScenRealForce& unit, bool isBase,
                                          const ChecksumBaseFlags* flags = nullptr);

// A unit's link terms come in two parts that add up to the above: those that
// read what the unit's links lead to (its task's type, whether it rests, a
// base's depot) and those that count only which objects it names (its plan,
// current event and superior, as read from the unit).
struct ChecksumUnitNamedLinks
{
    const ScenOpPlan* opPlan = nullptr;
    const ScenEvent* currentEvent = nullptr;
    const ScenRealForce* superior = nullptr;
};
std::uint32_t ComputeChecksumUnitReadLinkTerm(const ScenRealForce& unit, bool isBase,
                                              const ChecksumBaseFlags* flags = nullptr);
std::uint32_t ComputeChecksumUnitNamedLinkTerm(const ScenRealForce& unit, const ChecksumUnitNamedLinks& named);

// A task's own terms: those of every task (its class) and those that count
// only for a task with a force.
struct ChecksumTaskOwnTerms
{
    std::uint32_t head = 0;
    std::uint32_t withForce = 0;
};
ChecksumTaskOwnTerms ComputeChecksumTaskOwnTerms(const ScenTask& task);

// A route's points term as last worked out, with the points stamp it was
// worked out for.
struct ChecksumKeptRoutePoints
{
    std::uint64_t stamp = 0;
    std::uint32_t term = 0;
    bool known = false;
};
// The objects a task's link terms name, each read once from the task: its
// force group and the group's head (the task's force), its assigner, event
// and mission plan, and the first task before and after it.
struct ChecksumTaskLinks
{
    const ScenForceGroup* forceGroup = nullptr;
    const ScenRealForce* force = nullptr;
    const ScenRealForce* assigner = nullptr;
    const ScenEvent* taskEvent = nullptr;
    const ScenMissionPlan* missionPlan = nullptr;
    const ScenTask* firstPreceding = nullptr;
    const ScenTask* firstFollowing = nullptr;
};
ChecksumTaskLinks ReadChecksumTaskLinks(const ScenTask& task);

// A task's link terms, with whether it has a force (without one, its class
// is all that counts: the link terms are then 0). The route's points term
// comes from keptPoints while the stamp holds, and is kept there otherwise.
// links: as ReadChecksumTaskLinks read them of the task just now.
std::uint32_t ComputeChecksumTaskLinkTerm(const ScenTask& task, ChecksumKeptRoutePoints& keptPoints, bool& hasForce);
std::uint32_t ComputeChecksumTaskLinkTerm(const ScenTask& task, const ChecksumTaskLinks& links,
                                          ChecksumKeptRoutePoints& keptPoints, bool& hasForce);

// A supply request of a depot as the depot term counts it: its state (0
// unprocessed .. 12 suspended for want of transport; 13 and 14 count as open)
// and its priority (0 routine, 1 emergency).
struct ChecksumSupplyRequest
{
    std::int32_t state = 0;
    std::int32_t priority = 0;
};

// A supply run of a depot as the depot term counts it: its column's committed
// personnel and the vehicles of the column's equipment.
struct ChecksumSupplyRun
{
    std::int32_t personnel = 0;
    std::int32_t vehicles = 0;
};

// The depot term's rows that count requests by state and priority, and those
// that sum over the columns of the supply runs, read from the depot's request
// and run records. Each record's own fields then count in further terms.
std::uint32_t ComputeChecksumRequestRows(std::span<const ChecksumSupplyRequest> requests);
std::uint32_t ComputeChecksumSupplyRunRows(std::span<const ChecksumSupplyRun> runs);

// Every term the checksum adds, one line per unit, task and side and a last
// line for the random state, each line the object's term and then every value it is
// made of by name. Two runs that parted differ first on the line of the first
// object that differs.
std::string DumpGameStateChecksumTerms(CPodDatabase& scenarioDatabase);

// Writes that dump to the file, through a temporary beside it, so the file is
// never half written nor written through a link in its place. False, with
// the reason in error, when it cannot be written.
bool WriteGameStateChecksumDump(CPodDatabase& scenarioDatabase, const std::filesystem::path& path,
                                std::string& error);

// Writes a text of checksum terms to the file as the dump is written.
bool WriteGameStateChecksumText(const std::string& text, const std::filesystem::path& path, std::string& error);
