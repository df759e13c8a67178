/*
 * Carries one step of direct fire from set-up to aftermath, and stores the event's record. Perform
 * has ScenFireEvent fill a frame with firer, target, weapons, shots, ranges and tally, then passes
 * that frame's tally, weapon list and shot count by reference through fire at vehicles and fire at
 * personnel. What the tally then holds drives the aftermath: loss effects, recorded fire,
 * suppression and possible destruction of the target. The order matters, because each stage works
 * on what the one before it left behind.
 */
#include "combat/ScenFireResolutionEvent.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <limits>

namespace
{
const CPodClassImp<ScenFireResolutionEvent, CPodFactoryImp<ScenFireResolutionEvent>> s_fireResolutionEventClass(
    ScenClassId::Find(ScenClassId::kScenFireResolutionEvent)->parentId, *CPodClassRegistry::Get());

constexpr std::int32_t kFireResolutionVehicleAnimation = 2;
constexpr std::int32_t kFireResolutionPersonnelAnimation = 1;
constexpr std::int32_t kFireResolutionShellKind = 4;
} // namespace

const CPodClass& ScenFireResolutionEvent::GetClass() const
{
    return s_fireResolutionEventClass;
}

void ScenFireResolutionEvent::Serialize(CPodArchive& archive)
{
    // The base part comes first, and the order of the calls below is the record's layout: moving
    // one makes existing files read wrongly.
    ScenTargetedTaskEvent::Serialize(archive);
    // The picture reference's stored form, never looked up: a null one is
    // the class ID 0 alone.
    archive.SerializeInt32(m_unread.pictureClassID);
    // Loading a null reference clears the object ID, so an earlier value cannot survive in an
    // object that is loaded again.
    if (m_unread.pictureClassID != 0)
        archive.SerializeInt32(m_unread.pictureObjectID);
    else if (archive.IsLoading())
        m_unread.pictureObjectID = 0;
    archive.SerializeInt32(m_unread.secondPoint.x);
    archive.SerializeInt32(m_unread.secondPoint.y);
    archive.SerializeInt32(m_unread.firstCount);
    archive.SerializeInt32(m_unread.secondCount);
    archive.SerializeFloat(m_unread.value);
    archive.SerializeIntAsByte(m_unread.firstFlag);
    archive.SerializeIntAsByte(m_unread.secondFlag);
    archive.SerializeInt32(m_unread.thirdCount);
}

CPodFloat ScenFireResolutionEvent::GetExertionFactor() const
{
    return ScenFireEvent::GetExertionForTask(GetTask());
}

void ScenFireResolutionEvent::SetUnread(const Unread& unread)
{
    m_unread = unread;
    MarkModified();
}

CPodFloat ScenFireResolutionEvent::GetHeightFactor(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to)
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // Without terrain the height has no influence.
    if (terrain == nullptr)
        return CPodFloat(1);
    const std::int32_t h1 = terrain->GetHeightAt(from);
    const std::int32_t h2 = terrain->GetHeightAt(to);
    // Only the sign of the difference counts: heights 101 and 100 give 1.2, just as 300 and 100
    // do.
    if (h1 > h2)
        return CPodFloat(1.2);
    if (h1 < h2)
        return CPodFloat(0.8);
    return CPodFloat(1);
}

CPodFloat ScenFireResolutionEvent::ApplyRoutToHeight(CPodFloat height, std::int32_t routStatus)
{
    // The rout factor multiplies the height factor, so a routing target on higher ground gets 0.8
    // x 1.3 = 1.04. Any other status leaves the height factor unchanged.
    switch (routStatus) {
    case kScenRoutRetreating:
        return height * CPodFloat(1.1);
    case kScenRoutRouting:
        return height * CPodFloat(1.3);
    case kScenRoutRoutRecovery:
        return height * CPodFloat(1.2);
    default:
        return height;
    }
}

void ScenFireResolutionEvent::Perform()
{
    // Cleared first, so a step that ends early does not leave the previous firing to be read.
    m_lastFiring = ScenFireEvent::Firing();
    ScenFireEvent::StepFrame frame;
    // The frame's firer is dereferenced only after this succeeds.
    if (!ScenFireEvent::BeginStep(*this, GetTargetReference(), GetTargetPoint(), frame, m_now))
        return;
    ScenRealForce& firer = *frame.firer;
    ScenRealForce* target = frame.target;
    ScenFireTally& tally = frame.tally;
    const ScenFireRanges& ranges = frame.ranges;

    CPodFloat height = GetHeightFactor(firer.GetLocation(), GetTargetPoint());
    // Fire at a bare point has no target and keeps the plain height factor.
    if (target != nullptr)
        height = ApplyRoutToHeight(height, target->GetRoutStatus());

    // Both go by reference into the resolvers and keep these defaults when a resolver is skipped.
    std::int32_t vehicleAnimation = kFireResolutionVehicleAnimation;
    std::int32_t personnelAnimation = kFireResolutionPersonnelAnimation;
    if (target != nullptr && (tally.openTopAFVs > 0 || tally.closedAFVs > 0)) {
        // The longest reach must cover the nearest range: with a reach of 800 and a nearest range
        // of 900 nothing is fired.
        const std::int32_t reach = ScenFireEvent::GetMaxVehicleRange(frame.list);
        if (reach != 0 && reach >= ranges.nearest)
            ResolveFireAtVehicles(firer, tally, frame.list, frame.shots, ranges, frame.sectorOfFirer,
                                  frame.targetFactor, height, vehicleAnimation);
    }
    // Men riding in vehicles are not fired at by this step.
    if (frame.shots != 0 && (tally.exposedMen != 0 || IsTargetEmpty())) {
        // This comes after the fire at vehicles, which shares the list and shot count, so only
        // shots still left are spent here.
        const std::int32_t reach = ScenFireEvent::GetMaxPersonnelRange(frame.list);
        if (reach != 0 && reach >= ranges.nearest) {
            // The call needs both as outputs, but this step drops them afterwards.
            std::int32_t shellCount = 0;
            std::int32_t shellKind = kFireResolutionShellKind;
            ResolveFireAtPersonnel(firer, tally, frame.list, frame.shots, ranges, frame.targetFactor, height,
                                   personnelAnimation, shellCount, shellKind);
        }
    }
    m_lastFiring =
        ApplyAftermath(firer, target, tally, frame.fireFactor, ranges, vehicleAnimation, personnelAnimation);
    ScenFireEvent::ShowFiring(m_lastFiring, firer, GetTargetPoint());
}

ScenFireEvent::Firing ScenFireResolutionEvent::ApplyAftermath(ScenRealForce& firer, ScenRealForce* target,
                                                              const ScenFireTally& tally, CPodFloat fireFactor,
                                                              const ScenFireRanges& ranges,
                                                              std::int32_t vehicleAnimation,
                                                              std::int32_t personnelAnimation)
{
    if (target != nullptr)
        ScenFireEvent::ApplyLossEffects(*target, tally);
    // The raw fire factor is passed on beside this scaled effect, so the two must stay separate.
    // An efficiency scale of 1.0 makes the effect 1.2 times the fire factor.
    CPodFloat effect = fireFactor * firer.ScaleByEfficiency(CPodFloat(0.7), CPodFloat(1.2));
    effect = effect * CPodFloat(1.2);
    const ScenFireEvent::Firing shown = ScenFireEvent::RecordIncomingFire(
        firer, target, tally, fireFactor, effect, ranges, vehicleAnimation, personnelAnimation, m_now);
    if (target == nullptr)
        return shown;
    if (tally.effectScore != 0)
        Suppress(*target, tally);
    // Last, since the calls above still work on the target.
    ScenFireEvent::DestroyIfWipedOut(firer, *target, m_now);
    return shown;
}

void ScenFireResolutionEvent::Suppress(ScenRealForce& target, const ScenFireTally& tally)
{
    // Widened before multiplying, so large counts cannot overflow 32 bits.
    const std::int64_t weighted = std::int64_t{tally.exposedMen} + 4 * std::int64_t{tally.openTopOccupants} +
                                  6 * std::int64_t{tally.closedCrews};
    // A target showing no men leaves nothing to divide by: its suppression
    // stays as it was.
    if (weighted <= 0)
        return;
    // Ten men on foot, 5 open-top occupants and 5 closed crews weigh 10 + 20 + 30 = 60, so the
    // divisor is 600 and a score of 150 gives 0.25. The cap keeps the cast to 32 bits valid once
    // the weight passes 214,748,364.
    const std::int64_t divisor = std::min<std::int64_t>(10 * weighted, std::numeric_limits<std::int32_t>::max());
    ScenFireEvent::AddSuppression(target, CPodFloat::FromRatio(tally.effectScore, static_cast<std::int32_t>(divisor)),
                                  CPodFloat(0.75), CPodFloat(0.5));
}
