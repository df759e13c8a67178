/*
 * Composes the wording, category and action of reports as plain values; nothing here posts a
 * report or keeps state, so the functions can be called in any order. A composer lists its pieces,
 * ReportJoin copies them into one string, and ReportMessage moves that string into the returned
 * message. The category is fixed except in TaskCribbed, TaskSlipped and TaskCompleted, where the
 * arguments pick it. The action stays kReportActionNone except in three crossing texts: two lock
 * the player's orders and TerrainTablesRecalculated unlocks them.
 */
#include "events/ScenReportTexts.h"

#include <array>
#include <initializer_list>

namespace
{
// Joins the pieces of a text; names are appended as plain characters.
std::string ReportJoin(std::initializer_list<std::string_view> pieces)
{
    // The pieces are views and own nothing. Temporaries such as the string from ReportDuration
    // live until the caller's full expression ends, so they are still valid here, but a view kept
    // after the return could dangle.
    std::string text;
    // append uses the length of the view, so a name needs no terminating null and may be empty.
    for (std::string_view piece : pieces)
        text.append(piece);
    return text;
}

// Category and action are both int32, so swapping them would still compile; the braces below fill
// the struct in member order. The text is taken by value so that a joined temporary is moved into
// the message, not copied.
ScenReportMessage ReportMessage(std::string text, std::int32_t category, std::int32_t action = kReportActionNone)
{
    return ScenReportMessage{std::move(text), category, action};
}

// GetClockText fills a string it is given; returning that string by value lets the duration stand
// directly in a ReportJoin list.
std::string ReportDuration(const FPDuration& duration)
{
    std::string text;
    duration.GetClockText(text);
    return text;
}

std::string ReportTimeOfDay(const FPDateTime& time)
{
    std::string text;
    time.GetTimeText(text);
    return text;
}

// Whether a failure is worded as one. A failed task of type 12, 17 or 19 gives false and so reads
// as completed; with failed false the answer is false for every type.
bool ReportFailureShown(std::int32_t type, bool failed)
{
    return failed && type != ScenReportTexts::kTaskTypeRest && type != ScenReportTexts::kTaskTypeReorg &&
           type != ScenReportTexts::kTaskTypeHold;
}

// Indexed by crossing kind, so the order matters: 1 is "Ferry" and 5 is "Rail Bridge". The array
// size is spelled out, and an entry left out would be a null pointer, which must not be turned
// into a string_view.
constexpr std::array<const char*, 6> kReportCrossingKinds{"Crossing Point",     "Ferry",
                                                          "Light Road Bridge",  "Medium Road Bridge",
                                                          "Heavy Road Bridge",  "Rail Bridge"};

// Shared ending of the constructed and blown texts. It tells the player why orders are refused, so
// it belongs with kReportActionLockOrders.
constexpr std::string_view kReportRecalculating = "(...no orders allowed while recalculating Terrain Tables.)";
} // namespace

namespace ScenReportTexts
{
const char* GetCrossingKindName(std::int32_t kind)
{
    // Kinds -1 and 6 both fall back to "Crossing Point", the same name as kind 0, so a caller
    // cannot tell a bad kind from 0 by the result. The pointer is to a literal and needs no
    // freeing.
    if (kind < 0 || static_cast<std::size_t>(kind) >= kReportCrossingKinds.size())
        return kReportCrossingKinds[0];
    return kReportCrossingKinds[static_cast<std::size_t>(kind)];
}

ScenReportMessage AirstrikeAborted(bool enemyFire)
{
    // There are only two causes: anything other than enemy fire is reported as poor visibility.
    return ReportMessage(ReportJoin({"Sir, our scheduled airstrike has been aborted due to ",
                                     enemyFire ? "enemy fire." : "poor visibility."}),
                         kReportUrgent);
}

ScenReportMessage AirstrikeAvailable()
{
    return ReportMessage("Sir, We have an airstrike available.", kReportUrgent);
}

ScenReportMessage AirstrikeForcedOffTarget()
{
    return ReportMessage("Sir, our airstrike has been forced off target due to enemy fire.", kReportUrgent);
}

ScenReportMessage TaskStalled(std::string_view unit, std::string_view taskType)
{
    // The apostrophe after the name both closes the quote and makes the possessive, so unit "HQ"
    // with type "Move" gives "Sir, 'HQ's Move task has stalled."
    return ReportMessage(ReportJoin({"Sir, '", unit, "'s ", taskType, " task has stalled."}), kReportFlash);
}

ScenReportMessage TaskStalledBypassing(std::string_view unit, std::string_view taskType)
{
    return ReportMessage(ReportJoin({"Sir, '", unit, "'s ", taskType, " task has stalled and is now bypassing."}),
                         kReportFlash);
}

// With waiting false the unit is said to be replanning; the category is the same either way.
ScenReportMessage TaskStalledWaiting(std::string_view unit, std::string_view taskType, bool waiting)
{
    return ReportMessage(ReportJoin({"Sir, '", unit, "'s ", taskType, " task has stalled",
                                     waiting ? " and is waiting." : " and is replanning."}),
                         kReportFlash);
}

ScenReportMessage StrengthBelowRecommended(std::string_view unit, std::string_view taskType)
{
    return ReportMessage(
        ReportJoin({"Sir, '", unit, "'s strength is below the recommended level for its ", taskType, " task."}),
        kReportUrgent);
}

// The delay and the new time are printed as given and neither is worked out from the other, so the
// caller must pass a pair that agrees.
ScenReportMessage HHourSlipped(std::string_view unit, std::string_view taskType, const FPDuration& delay,
                               const FPDateTime& newTime)
{
    return ReportMessage(ReportJoin({"Sir, '", unit, "' has slipped the HHour of its ", taskType, " task by ",
                                     ReportDuration(delay), " to ", ReportTimeOfDay(newTime), "."}),
                         kReportFlash);
}

// The flag changes only the category, not the words: flash while the unit waits for its HHour,
// urgent otherwise.
ScenReportMessage TaskCribbed(std::string_view unit, std::string_view taskType, const FPDuration& duration,
                              bool waitingForHHour)
{
    return ReportMessage(
        ReportJoin({"Sir, '", unit, "' has cribbed its ", taskType, " task by ", ReportDuration(duration), "."}),
        waitingForHHour ? kReportFlash : kReportUrgent);
}

// Chosen like TaskCribbed, but a slip outside the wait for HHour is routine where a crib is
// urgent.
ScenReportMessage TaskSlipped(std::string_view unit, std::string_view taskType, const FPDuration& duration,
                              bool waitingForHHour)
{
    return ReportMessage(
        ReportJoin({"Sir, '", unit, "' has slipped its ", taskType, " task by ", ReportDuration(duration), "."}),
        waitingForHHour ? kReportFlash : kReportRoutine);
}

ScenReportMessage VerySlowProgress(std::string_view unit)
{
    // The blank after the exclamation mark is part of the text, and comparing two messages
    // compares it too.
    return ReportMessage(ReportJoin({"Sir, ", unit, " is making very slow progress! "}), kReportRoutine);
}

// The reason is placed between a dash and an exclamation mark, so it should come without its own
// end punctuation: "no route" gives "task - no route!".
ScenReportMessage TaskAbandoned(std::string_view unit, std::string_view taskType, std::string_view reason)
{
    return ReportMessage(ReportJoin({"Sir, '", unit, "' has abandoned its ", taskType, " task - ", reason, "!"}),
                         kReportUrgent);
}

ScenReportMessage TaskCompleted(std::string_view unit, std::int32_t taskType, std::string_view taskTypeName,
                                bool failed)
{
    // Worked out once because it drives both the wording and the category, which therefore cannot
    // disagree. A failed Hold task reads "has completed its" and is routine; a failed task of a
    // type not exempted reads "has failed to complete its" and is urgent.
    const bool shown = ReportFailureShown(taskType, failed);
    return ReportMessage(ReportJoin({"Sir, '", unit,
                                     shown ? "' has failed to complete its " : "' has completed its ",
                                     taskTypeName, " task."}),
                         shown ? kReportUrgent : kReportRoutine);
}

ScenReportMessage MissionAbandoned(std::string_view unit, std::string_view missionType, std::string_view reason)
{
    return ReportMessage(
        ReportJoin({"Sir, '", unit, "' has abandoned its ", missionType, " mission - ", reason, "!"}), kReportUrgent);
}

// missionType is only tested and missionTypeName only printed, so the two must describe the same
// type. Unlike TaskCompleted, a failure changes the words alone and the report stays routine.
ScenReportMessage MissionCompleted(std::string_view unit, std::int32_t missionType, std::string_view missionTypeName,
                                   bool failed)
{
    return ReportMessage(ReportJoin({"Sir, '", unit,
                                     ReportFailureShown(missionType, failed) ? "' has failed to complete its "
                                                                             : "' has completed its ",
                                     missionTypeName, " mission."}),
                         kReportRoutine);
}

// pullingBack tells a unit that will bunker down later from one that already has.
ScenReportMessage BunkeredDown(std::string_view unit, bool pullingBack)
{
    return ReportMessage(ReportJoin({"Sir, '", unit,
                                     pullingBack ? "' is pulling back and will bunker down."
                                                 : "' has temporarily bunkered down."}),
                         kReportFlash);
}

ScenReportMessage FallingBack(std::string_view unit)
{
    return ReportMessage(ReportJoin({"Sir, '", unit, "' is falling back to its next blocking position."}),
                         kReportUrgent);
}

ScenReportMessage ReserveCommitted(std::string_view headquarters)
{
    return ReportMessage(ReportJoin({"Sir, ", headquarters, " has committed its reserve to the attack. "}),
                         kReportUrgent);
}

ScenReportMessage SecuringObjective(std::string_view unit)
{
    return ReportMessage(ReportJoin({"Sir, ", unit, " is now securing the objective. "}), kReportRoutine);
}

ScenReportMessage OrdersAdjusted(std::string_view unit, bool ownOrders)
{
    // When the orders are the player's own, the text says "your orders" and the unit name is not
    // read.
    if (ownOrders)
        return ReportMessage("Sir, your orders have been adjusted to the nearest reachable location.", kReportRoutine);
    return ReportMessage(ReportJoin({"Sir, ", unit, "'s orders have been adjusted to the nearest reachable location."}),
                         kReportRoutine);
}

// Gaining and losing an objective differ by one word and share the urgent category.
ScenReportMessage Objective(std::string_view objective, bool achieved)
{
    return ReportMessage(
        ReportJoin({"Sir, we have ", achieved ? "achieved" : "lost", " the '", objective, "' objective."}),
        kReportUrgent);
}

ScenReportMessage TargetOutOfRange(std::string_view unit)
{
    return ReportMessage(ReportJoin({"Sir, ", unit, "'s target is out of range."}), kReportUrgent);
}

// Both names have the same type, so swapped arguments would compile and credit the kill to the
// victim.
ScenReportMessage EnemyDestroyed(std::string_view firer, std::string_view enemy)
{
    return ReportMessage(ReportJoin({"Sir,  '", firer, "' has destroyed the enemy '", enemy, "' unit."}),
                         kReportUrgent);
}

// The enemy's surrender is urgent, while Surrendered, for the player's own unit, is flash.
ScenReportMessage EnemySurrendered(std::string_view unit)
{
    return ReportMessage(ReportJoin({"Sir, The enemy unit '", unit, "' has surrendered!"}), kReportUrgent);
}

ScenReportMessage Surrendered(std::string_view unit)
{
    return ReportMessage(ReportJoin({"Sir, I regret to inform you that '", unit, "' has surrendered!"}),
                         kReportFlash);
}

ScenReportMessage Destroyed(std::string_view unit)
{
    // The texts for air strike, bombardment and demolition open with these same words and share
    // the flash category; only the cause added at the end differs.
    return ReportMessage(ReportJoin({"Sir, I regret to inform you that '", unit, "' has been destroyed."}),
                         kReportFlash);
}

ScenReportMessage UnitDestroyedByAirStrike(std::string_view unit)
{
    return ReportMessage(
        ReportJoin({"Sir, I regret to inform you that '", unit, "' has been destroyed by an air strike"}),
        kReportFlash);
}

ScenReportMessage DestroyedByBombardment(std::string_view unit)
{
    return ReportMessage(
        ReportJoin({"Sir, I regret to inform you that '", unit, "' has been destroyed during a bombardment."}),
        kReportFlash);
}

ScenReportMessage DestroyedByDemolition(std::string_view unit)
{
    return ReportMessage(
        ReportJoin({"Sir, I regret to inform you that '", unit, "' has been destroyed during a demolition."}),
        kReportFlash);
}

ScenReportMessage UnitReformed(std::string_view unit)
{
    return ReportMessage(ReportJoin({"Sir, '", unit, "' was destroyed but has been reformed."}), kReportFlash);
}

ScenReportMessage Disbanded(std::string_view unit, const std::string_view* mergedInto)
{
    // A pointer is used so that no merge differs from an empty name: null gives "has
    // disintegrated", while a pointer to an empty name still gives "Merged with ''."
    if (mergedInto != nullptr)
        return ReportMessage(
            ReportJoin({"Sir, '", unit, "' has been disbanded. Merged with '", *mergedInto, "'."}), kReportFlash);
    return ReportMessage(ReportJoin({"Sir, '", unit, "' has disintegrated."}), kReportFlash);
}

ScenReportMessage ReinforcementArrived(std::string_view unit)
{
    return ReportMessage(ReportJoin({"Sir, Reinforcement '", unit, "' has arrived."}), kReportUrgent);
}

ScenReportMessage ExitedMap(std::string_view unit)
{
    return ReportMessage(ReportJoin({"Sir, Unit '", unit, "' has just exited the map!"}), kReportUrgent);
}

ScenReportMessage SurrenderOffered(std::string_view name)
{
    // The text quotes the label of a toolbar button, so relabelling that button means changing
    // this sentence as well.
    return ReportMessage(ReportJoin({"Sir, ", name,
                                     " offers to surrender. To accept, select the \"Accept Surrender\" button in "
                                     "the Display Toolbar. "}),
                         kReportFlash);
}

ScenReportMessage SurrenderOfferReceived()
{
    return ReportMessage("Sir, your offer to surrender has been received by the enemy.", kReportUrgent);
}

ScenReportMessage SurrenderOfferExpired(std::string_view name)
{
    return ReportMessage(ReportJoin({"Sir, ", name, "'s offer to surrender has expired.  The battle will continue."}),
                         kReportFlash);
}

// Pairs with SurrenderOfferExpired, which tells the other player; this one is urgent where that
// one is flash.
ScenReportMessage SurrenderOfferIgnored()
{
    return ReportMessage("Sir, your offer to surrender has been ignored.  The battle will continue.", kReportUrgent);
}

ScenReportMessage CannotDespatchSupply(std::string_view base)
{
    return ReportMessage(ReportJoin({"Sir, ", base, " is under threat and cannot despatch supply columns."}),
                         kReportUrgent);
}

ScenReportMessage EmergencyResupply(std::string_view unit)
{
    return ReportMessage(ReportJoin({"Sir, ", unit, " has requested emergency resupply."}), kReportRoutine);
}

ScenReportMessage ResupplySuspended(std::string_view unit)
{
    return ReportMessage(ReportJoin({"Sir, ", unit, "'s resupply has been suspended."}), kReportUrgent);
}

ScenReportMessage SuppliesArrived(std::string_view unit)
{
    return ReportMessage(ReportJoin({"Sir, ", unit, "'s supplies have arrived."}), kReportRoutine);
}

ScenReportMessage SupplyRouteBlocked(std::string_view unit)
{
    return ReportMessage(ReportJoin({"Sir, ", unit, "'s supply route is blocked."}), kReportUrgent);
}

ScenReportMessage TransportColumnLosses(const std::string_view* from, const std::string_view* to,
                                        std::int32_t percent, std::int32_t vehiclesLost)
{
    // Built up in steps because the ends of the route are optional. From "Depot", a null to, 25
    // percent and 1 vehicle give "Sir, the transport column from Depot has suffered 25 percent
    // losses - 1 vehicle lost."
    std::string text = "Sir, the transport column";
    if (from != nullptr)
        text += ReportJoin({" from ", *from});
    if (to != nullptr)
        text += ReportJoin({" to ", *to});
    text += ReportJoin({" has suffered ", std::to_string(percent), " percent losses"});
    // Zero or a negative count ends the sentence after "losses"; 1 takes the singular and 2 or
    // more the plural.
    if (vehiclesLost > 0)
        text += ReportJoin({" - ", std::to_string(vehiclesLost), vehiclesLost == 1 ? " vehicle lost." : " vehicles lost."});
    else
        text += ".";
    // text is a named variable here, so without the move it would be copied into the parameter.
    return ReportMessage(std::move(text), kReportUrgent);
}

// Sends the lock action with the words that announce it. The kind is looked up by
// GetCrossingKindName, so a bad one still gives a readable sentence.
ScenReportMessage CrossingConstructed(std::int32_t kind)
{
    return ReportMessage(
        ReportJoin({"Sir, the '", GetCrossingKindName(kind), "' is now constructed. ", kReportRecalculating}),
        kReportUrgent, kReportActionLockOrders);
}

// Locks orders just as CrossingConstructed does, but as flash where that one is urgent.
ScenReportMessage CrossingBlown(std::int32_t kind)
{
    return ReportMessage(
        ReportJoin({"Sir, the '", GetCrossingKindName(kind), "' has been blown. ", kReportRecalculating}),
        kReportFlash, kReportActionLockOrders);
}

// Carries neither the recalculation notice nor a lock, unlike CrossingBlown.
ScenReportMessage CrossingNotBlown(std::string_view unit, std::int32_t kind)
{
    return ReportMessage(ReportJoin({"Sir, ", unit, " has failed to blow the ", GetCrossingKindName(kind), "."}),
                         kReportFlash);
}

// Answers the lock sent with a constructed or blown crossing. The lock and unlock actions form a
// pair, so a new text that locks orders also needs this one to follow it.
ScenReportMessage TerrainTablesRecalculated()
{
    return ReportMessage("(... calculation of Terrain Tables has been completed, orders allowed again)", kReportFlash,
                         kReportActionUnlockOrders);
}
} // namespace ScenReportTexts
