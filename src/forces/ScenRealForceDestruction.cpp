// A unit leaving play: destroyed, or gone off the map.

#include "forces/ScenRealForce.h"

#include "app/ScenarioDocument.h"
#include "events/ScenReport.h"
#include "forces/GameAnimForce.h"
#include "forces/ScenUnitDetachment.h"
#include "intel/ScenIntelEnemyForce.h"
#include "pod/CPtr.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <string>

namespace
{
FPDateTime LeavingPlayNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// The enemy's picture takes in what it can see of the unit as it goes: where
// it was, and when. A refresh of quality 0 tells it nothing more.
void RefreshPictureAsLeaving(ScenIntelEnemyForce& picture, const ScenRealForce& unit, FPDateTime now)
{
    picture.SetLocation(unit.GetLocation());
    picture.SetLastKnownLocation(unit.GetLocation());
    picture.SetLastSeenTime(now);
    if (GameAnimForce* anim = picture.GetAnimForce())
        anim->RequestRefresh();
}

// The game document hears it first, then the unit's observers, then the
// picture's.
void NotifyLeavingPlay(std::int32_t code, ScenRealForce& unit, ScenIntelEnemyForce* picture)
{
    if (CurrentDocumentIsGame())
        if (ScenarioDocument* document = GetCurrentDocument())
            document->Notify(code, nullptr);
    unit.Notify(code, &unit);
    if (picture != nullptr)
        picture->Notify(code, picture);
}
} // namespace

void ScenRealForce::Destroy(std::int32_t reason)
{
    const UnitDestructionScope scope;
    const CPtr<ScenRealForce> keepAlive(this);
    const CPtr<ScenSide> sideHeld(GetSide());
    const FPDateTime now = LeavingPlayNow();
    SetStatus(kScenForceDestroyed);
    SetRemovalReason(reason);
    SetStatusTime(now);
    ScenIntelEnemyForce* picture = GetEnemyPicture();
    const CPtr<ScenIntelEnemyForce> pictureHeld(picture);
    if (picture != nullptr && picture->IsOnMap()) {
        RefreshPictureAsLeaving(*picture, *this, now);
        picture->SetStatus(kScenForceDestroyed);
        // The enemy never sees a disbandment: to it the unit was killed.
        picture->SetRemovalReason(reason == kScenRemovalDisbanded ? kScenRemovalKilled : reason);
        picture->SetStatusTime(now);
    }
    DetachUnit(this, false);
    NotifyLeavingPlay(kDestroyedCode, *this, picture);
}

void ScenRealForce::Deactivate()
{
    const UnitDestructionScope scope;
    const CPtr<ScenRealForce> keepAlive(this);
    const CPtr<ScenSide> sideHeld(GetSide());
    const FPDateTime now = LeavingPlayNow();
    SetStatus(kScenForceInactive);
    ScenIntelEnemyForce* picture = GetEnemyPicture();
    const CPtr<ScenIntelEnemyForce> pictureHeld(picture);
    if (picture != nullptr && picture->IsOnMap()) {
        RefreshPictureAsLeaving(*picture, *this, now);
        picture->SetStatus(kScenForceInactive);
    }
    DetachUnit(this, true);
    if (ScenHumanPlayer* player = GetHumanPlayer())
        PostReport(player, this, kReportUrgent, GetLocation(), "Sir, Unit '" + GetSecondName() + "' has just exited the map!",
                   kReportActionNone);
    NotifyLeavingPlay(kDeactivatedCode, *this, picture);
}
