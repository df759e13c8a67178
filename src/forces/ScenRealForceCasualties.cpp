// Men taken from a unit: casualties by cause, and the share of its strength an
// overrun unit loses, which may end it by surrender or disintegration.

#include "estab/EstabForce.h"
#include "events/ScenReport.h"
#include "forces/ScenRealForce.h"
#include "forces/ScenUnitDetachment.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "pod/CPtr.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{
// Causes of the casualties of an overrun and of a collapsing unit.
constexpr std::int32_t kCasualtiesOverrunCause = 4;
constexpr std::int32_t kCasualtiesCollapseCause = 7;
// Action history: men lost when overrun, and otherwise.
constexpr std::int32_t kCasualtiesOverrunAction = 18;
constexpr std::int32_t kCasualtiesLossAction = 17;
constexpr std::int32_t kCasualtiesOwnReportCategory = 1;
constexpr std::int32_t kCasualtiesEnemyReportCategory = 2;
// Basics are lost only from a whole unit of them, and never less than this.
constexpr CPodFloat kCasualtiesBasicsFloor = CPodFloat(0.25);
// How well the enemy now knows an overrun unit that survives, and one that is gone.
constexpr CPodFloat kCasualtiesSurvivorQuality = CPodFloat(0.9);
constexpr CPodFloat kCasualtiesGoneQuality = CPodFloat(1);

FPDateTime CasualtiesNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}
} // namespace

void ScenRealForce::AddRecentLosses(std::int32_t men)
{
    m_recentLosses += CPodFloat(men);
    MarkModified();
}

void ScenRealForce::ApplyPersonnelLosses(std::int32_t count, std::int32_t cause)
{
    // A unit without men has none to lose (and no share to divide by).
    const std::int32_t before = GetPersonnel();
    if (count < 1 || before <= 0)
        return;
    count = std::min(count, before);
    if (ScenSide* counter = GetLossCounterSide())
        counter->AddPersonnelLosses(count, cause);
    SetPersonnel(before - count);
    AddRecentLosses(count);

    const CPodFloat share = CPodFloat::FromRatio(count, before);
    const CPodFloat basics = GetBasicsQuantity();
    if (basics >= CPodFloat(1))
        SetBasicsQuantity(basics - std::max(kCasualtiesBasicsFloor, basics * share * CPodFloat(0.5)));

    const FPDateTime now = CasualtiesNow();
    m_actionHistory.RecordAction(now, cause == kCasualtiesOverrunCause ? kCasualtiesOverrunAction
                                                                       : kCasualtiesLossAction);
    m_lastPersonnelLossTime = now;
    MarkModified();
}

std::int32_t ScenRealForce::ApplyCasualtyFraction(CPodFloat fraction, bool collapse)
{
    const CPtr<ScenRealForce> keepAlive(this);
    const EstabForce* estab = GetEstab();
    const std::int32_t personnel = GetPersonnel();
    const std::int32_t strength = estab != nullptr ? estab->GetFullStrength() : personnel;
    const std::int32_t base = std::min(personnel, strength);
    std::int32_t count = RandomRound(fraction * base);
    count = std::max(1, std::min(count, personnel));
    // A destruction under way must not be ended early by a roll made inside it.
    while (UnitDestructionInProgress.load() != 0 && count >= GetPersonnel() && count > 0)
        count = GetPersonnel() - 1;
    // A unit with no men left has lost all there was.
    CPodFloat share = personnel > 0 ? CPodFloat::FromRatio(count, personnel) : CPodFloat(1);
    Clamp(CPodFloat(), share, CPodFloat(1));

    ApplyPersonnelLosses(count, collapse ? kCasualtiesCollapseCause : kCasualtiesOverrunCause);
    const FPDateTime now = CasualtiesNow();
    if (count != 0) {
        m_lastCasualtyTime = now;
        MarkModified();
    }
    ApplyStrikeEffects(share, false, false);

    std::int32_t result = kCasualtySurvives;
    ScenIntelEnemyForce* picture = GetEnemyPicture();
    if (GetPersonnel() > 0) {
        if (!collapse && picture != nullptr) {
            picture->SetIdentified(true);
            picture->RefreshFromRealForce(kCasualtiesSurvivorQuality, true);
        }
    } else {
        const std::string name = GetSecondName();
        if (!collapse) {
            const ScenSide* side = GetSide();
            const ScenSide* enemy = side != nullptr ? side->GetEnemySide() : nullptr;
            const ScenRealForce* enemyTop = enemy != nullptr ? enemy->GetTopForce() : nullptr;
            if (ScenHumanPlayer* player = enemyTop != nullptr ? enemyTop->GetHumanPlayer() : nullptr)
                PostReport(player, nullptr, kCasualtiesEnemyReportCategory, GetLocation(),
                           "Sir, The enemy unit '" + name + "' has surrendered!", 0);
        }
        // A unit already out of play is not ended a second time.
        if (IsOnMap())
            Destroy(collapse ? kScenRemovalDisbanded : kScenRemovalSurrendered);
        if (picture != nullptr)
            picture->RefreshFromRealForce(kCasualtiesGoneQuality, true);
        PostReport(GetHumanPlayer(), nullptr, kCasualtiesOwnReportCategory, GetLocation(),
                   collapse ? "Sir, '" + name + "' has disintegrated."
                            : "Sir, I regret to inform you that '" + name + "' has surrendered!",
                   0);
        result = kCasualtyGone;
    }
    ReconcileWithStrength();
    return result;
}
