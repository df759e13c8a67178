// What the side shows at the end of the game (its result message and
// statistics), the reinforcement choices it offers, and the offer of
// surrender with its hour-long countdown.

#include "scenario/ScenSide.h"

#include "events/ScenReinforcementSchedule.h"
#include "events/ScenReport.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenSideStatistics.h"

#include <array>
#include <string>

namespace
{
// Indexed by result level, from 0 for the best outcome to 4 for the worst. The same level also
// picks the stored message, but through kScenSideMessageOfLevel, because the messages are kept in
// another order. Level 2 reads "Draw" here, yet its message sits in slot 4.
constexpr std::array<const char*, 5> kScenSideResultTexts = {"Decisive Victory", "Marginal Victory", "Draw",
                                                             "Marginal Defeat", "Decisive Defeat"};
// The stored messages run decisive victory, marginal victory, decisive
// defeat, marginal defeat, draw.
constexpr std::array<int, 5> kScenSideMessageOfLevel = {0, 1, 4, 3, 2};

constexpr std::int32_t kScenSideReportToEnemy = 1;
constexpr std::int32_t kScenSideReportToOwn = 2;

// The name the enemy knows the offering side by: its player's, else its top
// force's.
std::string ScenSideOffererName(const ScenSide& side)
{
    // Falls through from the player's name to the top force's own name. With no top force the
    // result is empty, and the report text is then built around an empty name.
    const ScenRealForce* top = side.GetTopForce();
    if (top == nullptr)
        return std::string();
    if (const ScenHumanPlayer* player = top->GetHumanPlayer())
        return player->GetName();
    return top->GetName();
}

// Accepts a null side so that the result of GetEnemySide can be passed straight in. The null it
// may return is in turn accepted by ScenSideReport, which lets callers chain the two without
// checks.
ScenHumanPlayer* ScenSidePlayerOf(const ScenSide* side)
{
    const ScenRealForce* top = side != nullptr ? side->GetTopForce() : nullptr;
    return top != nullptr ? top->GetHumanPlayer() : nullptr;
}

// Posts nothing when there is no player, as for a side whose top force has none. FPNullPoint is
// passed because these messages concern no place on the map.
void ScenSideReport(ScenHumanPlayer* player, std::int32_t category, const std::string& text)
{
    if (player != nullptr)
        PostReport(player, nullptr, category, FPNullPoint, text, kReportActionNone);
}
} // namespace

void ScenSide::GetResultMessage(std::string& title, std::string& message) const
{
    title = m_commanderName + "\n" + m_commanderTitle;
    const std::int32_t level = GetResultLevel();
    // The title is filled whatever the level, but a level outside the range leaves message exactly
    // as the caller passed it in. Level 4, a decisive defeat, reads slot 2.
    if (level >= 0 && level < kResultMessageCount)
        message = m_resultMessages[static_cast<std::size_t>(kScenSideMessageOfLevel[static_cast<std::size_t>(level)])];
}

void ScenSide::FillStatistics(ScenSideStatistics& statistics)
{
    statistics.sideName = GetName();
    statistics.resultText = kScenSideResultTexts[static_cast<std::size_t>(GetResultLevel())];
    // GetVictoryRatios fills three outputs at once. Only the last is wanted in the statistics, so
    // the first two go into locals and are dropped.
    CPodFloat current;
    CPodFloat projected;
    GetVictoryRatios(current, projected, statistics.victoryPercent);
    statistics.personnelLosses = m_personnelLosses;
    statistics.personnelLossesByCause = m_personnelLossesByCause;
    statistics.vehicleLosses = m_vehicleLosses;
    statistics.vehicleLossesByCause = m_vehicleLossesByCause;
    statistics.gunLosses = m_gunLosses;
    // The arguments 0, 1 and 2 are compared with each force's GetRemovalReason, so they must stay
    // in step with the codes stored there. Each call walks the enemy's forces again.
    statistics.enemyUnitsKilled = CountEliminatedEnemyUnits(0);
    statistics.enemyUnitsSurrendered = CountEliminatedEnemyUnits(1);
    statistics.enemyUnitsDisbanded = CountEliminatedEnemyUnits(2);
}

// Counts enemy forces that are destroyed and were removed for the given reason. Both tests are
// needed, since the reason alone does not show that a force is gone. Without an enemy side the
// count is 0.
std::int32_t ScenSide::CountEliminatedEnemyUnits(std::int32_t reason)
{
    ScenSide* enemy = GetEnemySide();
    if (enemy == nullptr)
        return 0;
    std::int32_t count = 0;
    for (const CPodIDPtr<ScenRealForce>& entry : enemy->GetForces()) {
        const ScenRealForce* force = entry.Get();
        if (force != nullptr && force->GetStatus() == kScenForceDestroyed && force->GetRemovalReason() == reason)
            ++count;
    }
    return count;
}

// Appends to options without clearing it. Looping over kinds outside and schedules inside gives
// ascending order with no duplicates: schedules with variants 1, 0 and 1, both below
// kNoReinforcementSchedule, yield 0 then 1.
void ScenSide::GetReinforcementOptions(std::vector<std::int32_t>& options) const
{
    for (std::int32_t kind = 0; kind < kNoReinforcementSchedule; ++kind) {
        for (const CPodIDPtr<ScenReinforcementSchedule>& entry : m_reinforcementSchedules) {
            const ScenReinforcementSchedule* schedule = entry.Get();
            if (schedule != nullptr && schedule->GetVariant() == kind) {
                options.push_back(kind);
                break;
            }
        }
    }
    // Standing without a schedule is offered only when a unit can move.
    for (const CPodIDPtr<ScenRealForce>& entry : m_forces) {
        const ScenRealForce* force = entry.Get();
        if (force != nullptr && force->IsOnMap() && !force->IsStatic()) {
            // This value lies just past the range of the loop above, so it cannot repeat an entry.
            // One mobile unit on the map is enough, hence the early return.
            options.push_back(kNoReinforcementSchedule);
            return;
        }
    }
}

std::int32_t ScenSide::GetReinforcementKind() const
{
    const ScenReinforcementSchedule* schedule = m_reinforcementSchedule.Get();
    return schedule != nullptr ? schedule->GetVariant() : kNoReinforcementSchedule;
}

// Only a human-controlled enemy is asked; otherwise the surrender takes effect at once. A second
// call while an offer is pending starts the countdown afresh and reports again.
void ScenSide::OfferSurrender()
{
    if (m_surrenderState == kSurrendered)
        return;
    const ScenSide* enemy = GetEnemySide();
    const ScenRealForce* enemyTop = enemy != nullptr ? enemy->GetTopForce() : nullptr;
    if (enemyTop == nullptr || !enemyTop->IsHumanControlled()) {
        Surrender();
        return;
    }
    // Time and state are both set before Notify, so whoever reacts to the change finds the new
    // offer complete.
    m_surrenderOfferLeft = kSurrenderOfferTime;
    m_surrenderState = kSurrenderOffered;
    Notify(kSurrenderStateChangedCode, this);
    ScenSideReport(ScenSidePlayerOf(enemy), kScenSideReportToEnemy,
                   "Sir, " + ScenSideOffererName(*this)
                       + " offers to surrender. To accept, select the \"Accept Surrender\" button in the Display "
                         "Toolbar. ");
    ScenSideReport(ScenSidePlayerOf(this), kScenSideReportToOwn,
                   "Sir, your offer to surrender has been received by the enemy.");
    MarkModified();
}

// Each call takes one minute off a pending offer, so it is meant to run once per game minute. An
// offer of 60 minutes lapses on the 60th call.
void ScenSide::UpdateSurrenderOffer()
{
    if (m_surrenderState == kSurrenderOffered) {
        m_surrenderOfferLeft -= FPDuration::FromMinutes(1);
        if (m_surrenderOfferLeft.GetMinutes() == 0) {
            m_surrenderState = kNoSurrender;
            ScenSideReport(ScenSidePlayerOf(GetEnemySide()), kScenSideReportToEnemy,
                           "Sir, " + ScenSideOffererName(*this)
                               + "'s offer to surrender has expired.  The battle will continue.");
            ScenSideReport(ScenSidePlayerOf(this), kScenSideReportToOwn,
                           "Sir, your offer to surrender has been ignored.  The battle will continue.");
            Notify(kSurrenderStateChangedCode, this);
        }
    } else {
        // With no offer pending the remaining time is held at zero, so nothing is left over from
        // an earlier offer.
        m_surrenderOfferLeft = FPDuration();
    }
    MarkModified();
}
