/*
 * Decides which forces a task may take, how well each fits, and which of those assigned to it go
 * back. A list of coded criteria drives it: the helpers turn a force's profile and a code into a
 * yes, a score or a count, and the methods combine these by each criterion's value, minimum and
 * maximum. Scores and limits depend on the forces already assigned, whose sums are cached until
 * the assigned list changes. Releases go through the owning allocation, and Apply hands the
 * remaining forces to the task's group. A second set of checks tests a plain selection of units
 * against the same criteria.
 */
#include "allocation/ScenFTTAllocationRequirement.h"

#include "allocation/AllocationForceProfile.h"
#include "allocation/ScenAllocation.h"
#include "allocation/ScenAllocationResource.h"
#include "allocation/ScenFTTSuitability.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/FPFixed64.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <array>
#include <utility>

namespace
{
const CPodClassImp<ScenFTTAllocationRequirement, CPodFactoryImp<ScenFTTAllocationRequirement>>
    s_fttRequirementClass(ScenAllocationRequirement::GetStaticClassID(), *CPodClassRegistry::Get());

using Code = AllocationCriterion;

// The bridging criteria with their minimums, in the order they are set.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 3> kFTTBridgingCriteria{{
    {Code::kCodeEngineering, 15},
    {Code::kCodeBridgeBuilding, 15},
    {Code::kCodeBridges, 1},
}};

// The score steps, at the raw precision the rules are tuned to.
constexpr CPodFloat kScoreTenth = CPodFloat::FromRaw(410);
// With 4096 raw units to the whole, a fifth is 819.2 and is cut to 819, so two tenths at 410 each
// (820) still rank just above one fifth.
constexpr CPodFloat kScoreFifth = CPodFloat::FromRaw(819);
constexpr CPodFloat kScoreThreeTenths = CPodFloat::FromRaw(1229);
constexpr CPodFloat kScoreHalf = CPodFloat::FromRaw(2048);
constexpr CPodFloat kScoreWhole = CPodFloat::FromRaw(4096);

// Review keeps forces up to this share of the required power, or, for a
// task that takes one force alone, up to the larger of a floor and a share.
constexpr CPodFloat kReviewShare = CPodFloat(1.05);
// The floor matters for small tasks: a required power of 8 gives a share of 12, so the limit is
// 15, while a required power of 20 gives 30 and the floor has no effect.
constexpr CPodFloat kSingleForceShare = CPodFloat(1.5);
constexpr CPodFloat kSingleForceFloor = CPodFloat(15);

// Establishment types that always stay with their battalion.
constexpr std::int32_t kTiedSubTypeA = 203;
constexpr std::int32_t kTiedSubTypeB = 209;
// A battalion with fewer Line units than this on a task keeps its support.
constexpr std::int32_t kTiedLineCount = 3;

// The property of a code in the hard criteria and counting; -1 for a code
// outside the table (ignored by every evaluation).
std::int32_t FTTHasProperty(const AllocationForceProfile& f, std::int32_t code, const ScenRealForce* commander)
{
    // The tests yield bool, which becomes 1 or 0, so a caller can tell a force that lacks the
    // property (0) from a code with no test here (-1). Compare with 1 or 0, since -1 would also
    // count as true.
    switch (code) {
    case Code::kCodeLine: return f.role == kEstabRoleLine;
    case Code::kCodeHeadquarters: return f.role == kEstabRoleHQ;
    case Code::kCodeBase: return f.role == kEstabRoleBase;
    case Code::kCodeStatic: return f.role == kEstabRoleStatic;
    case Code::kCodeSupport: return f.role == kEstabRoleSupport;
    case Code::kCodeLineSupport: return f.role == kEstabRoleLineSupport;
    case Code::kCodeLineOrLineSupport: return f.role == kEstabRoleLine || f.role == kEstabRoleLineSupport;
    case Code::kCodeInfantry: return f.forceClass == kEstabArmInfantry;
    case Code::kCodeArmour: return f.forceClass == kEstabArmArmour;
    case Code::kCodeArtillery: return f.forceClass == kEstabArmArtillery;
    case Code::kCodeLogistics: return f.forceClass == kEstabArmLogistics;
    // A static force fails here even if it can move, whereas the score test for the same code
    // looks at canMove alone.
    case Code::kCodeMove: return f.canMove && !f.IsStatic();
    case Code::kCodeAssault: return f.canAssault;
    case Code::kCodeBombard: return f.canBombard;
    case Code::kCodeBridgeBuilding: return f.canBuildBridgeTask && f.engineering != 0;
    case Code::kCodeBridges: return f.bridges != 0;
    case Code::kCodeRating: return f.rating != 0;
    case Code::kCodeArmoured: return f.afvCount != 0;
    case Code::kCodeEngineering: return f.engineering != 0;
    // The null test comes first so that, with no commander known, a profile without a force does
    // not match by comparing null with null.
    case Code::kCodeCommander: return commander != nullptr && f.force == commander;
    case Code::kCodeIndirectFire: return f.indirectRange != 0;
    case Code::kCodeAntiPersonnel: return f.antiPersonnel != 0;
    case Code::kCodeAntiArmour: return f.antiArmour != 0;
    case Code::kCodeDirectFire: return f.antiPersonnel != 0 || f.antiArmour != 0;
    case Code::kCodeFire: return f.canFire;
    default: return -1;
    }
}

// What a force meets: the property, with the narrower tests of a few codes.
bool FTTMeets(const AllocationForceProfile& f, std::int32_t code, const ScenRealForce* commander)
{
    // Only the codes whose test differs from the plain property are listed. The commander is left
    // out of the headquarters count, so a task wanting a headquarters is not satisfied by the
    // commander's own force.
    switch (code) {
    case Code::kCodeHeadquarters: return f.role == kEstabRoleHQ && f.force != commander;
    case Code::kCodeAssault: return f.canAssault && !f.IsStatic();
    case Code::kCodeBombard: return f.canBombardTask && f.canBombard;
    // Mean armour alone is enough here, while the property test used for excluded and required
    // criteria looks only at the vehicle count.
    case Code::kCodeArmoured: return f.meanArmour != 0 || f.afvCount != 0;
    // Comparing with 1 keeps an unknown code, which gives -1, from passing as met.
    default: return FTTHasProperty(f, code, commander) == 1;
    }
}

// The score a force earns for having a code's property (score test).
CPodFloat FTTPropertyScore(const AllocationForceProfile& f, std::int32_t code, const ScenRealForce* commander)
{
    // Steps differ by code so that scarce abilities outweigh common ones in the sum: a force with
    // bridges earns a half, one that merely can move earns a tenth. Codes not listed earn a tenth
    // for the plain property, and unknown codes earn nothing.
    switch (code) {
    case Code::kCodeHeadquarters:
        return f.role == kEstabRoleHQ && f.size >= kEstabSizeBattalion ? kScoreTenth : CPodFloat();
    case Code::kCodeMove: return f.canMove ? kScoreTenth : CPodFloat();
    case Code::kCodeBombard: return f.canBombardTask ? kScoreFifth : CPodFloat();
    case Code::kCodeBridgeBuilding: return f.canBuildBridgeTask ? kScoreThreeTenths : CPodFloat();
    case Code::kCodeBridges: return f.bridges != 0 ? kScoreHalf : CPodFloat();
    case Code::kCodeArmoured: return f.meanArmour != 0 || f.afvCount != 0 ? kScoreTenth : CPodFloat();
    case Code::kCodeEngineering: return f.engineering != 0 ? kScoreFifth : CPodFloat();
    case Code::kCodeCommander: return commander != nullptr && f.force == commander ? kScoreWhole : CPodFloat();
    case Code::kCodeFire: return f.canFire ? kScoreFifth : CPodFloat();
    default: return FTTHasProperty(f, code, commander) == 1 ? kScoreTenth : CPodFloat();
    }
}

using FTTAssignedSums = ScenFTTAllocationRequirement::AssignedSums;

// The count a counted code compares with, and the force's own share of it;
// false for a code without a count.
bool FTTCountOf(const FTTAssignedSums& sums, const AllocationForceProfile& f, std::int32_t code, std::int64_t& n,
                std::int64_t& own)
{
    // The outputs are set only when the result is true; a caller must not use them after false.
    switch (code) {
    case Code::kCodeLine: n = sums.line; own = 1; return true;
    case Code::kCodeBridges: n = sums.bridges; own = f.bridges; return true;
    case Code::kCodeRating: n = sums.rating; own = f.rating; return true;
    case Code::kCodeArmoured: n = sums.armour; own = f.meanArmour; return true;
    case Code::kCodeEngineering: n = sums.engineering; own = f.engineering; return true;
    case Code::kCodeIndirectFire: n = sums.indirect; own = f.indirectRange; return true;
    case Code::kCodeAntiPersonnel: n = sums.antiPersonnel; own = f.antiPersonnel; return true;
    case Code::kCodeAntiArmour: n = sums.antiArmour; own = f.antiArmour; return true;
    case Code::kCodeDirectFire:
        n = sums.antiPersonnel + sums.antiArmour;
        // The first operand is widened before the addition, so the sum is formed in 64 bits.
        own = std::int64_t{f.antiPersonnel} + f.antiArmour;
        return true;
    default: return false;
    }
}

// Walks up from the force's superior for at most the given steps; whether
// it meets the target.
bool FTTIsUnder(const ScenRealForce& force, const ScenRealForce* target, std::int32_t levels)
{
    // The walk starts at the superior, so a force is never under itself. With levels 1 only the
    // direct superior is tested, with 0 nothing is. A null target never matches, because the loop
    // ends before comparing a null superior.
    const ScenRealForce* above = force.GetSuperior();
    for (std::int32_t step = 0; step < levels && above != nullptr; ++step) {
        if (above == target)
            return true;
        above = above->GetSuperior();
    }
    return false;
}

std::int32_t FTTSizeOf(const ScenRealForce* force)
{
    return ScenAllocationResource::GetSizeClass(force);
}
} // namespace

ScenFTTAllocationRequirement::~ScenFTTAllocationRequirement() = default;

const CPodClass& ScenFTTAllocationRequirement::GetClass() const
{
    return s_fttRequirementClass;
}

void ScenFTTAllocationRequirement::SetTask(ScenTask* task) noexcept
{
    m_task = task;
    // The base class keeps its own target, so both are set together; setting m_task alone would
    // leave the two pointing at different tasks.
    SetTarget(task);
}

// The commander is the head of the group the allocation draws its resources from. The result is
// null while the requirement has no allocation or the allocation has no group; the criteria tests
// then treat no force as the commander.
const ScenRealForce* ScenFTTAllocationRequirement::GetCommander() const
{
    const ScenAllocation* allocation = GetAllocation();
    const ScenForceGroup* group = allocation != nullptr ? allocation->GetResourceGroup() : nullptr;
    return group != nullptr ? group->GetHead() : nullptr;
}

// ----- Criteria list -----

void ScenFTTAllocationRequirement::AddCriterion(const AllocationCriterion& criterion)
{
    // Duplicates of a code are accepted. Adding may move the list's storage, so pointers obtained
    // earlier from the Find methods must not be used afterwards.
    m_criteria.push_back(criterion);
}

AllocationCriterion* ScenFTTAllocationRequirement::FindCriterion(std::int32_t code) noexcept
{
    // Casting const away is allowed because this overload runs only on a non-const object, whose
    // list may be changed.
    return const_cast<AllocationCriterion*>(std::as_const(*this).FindCriterion(code));
}

const AllocationCriterion* ScenFTTAllocationRequirement::FindCriterion(std::int32_t code) const noexcept
{
    // The search runs from the back, so of several criteria with one code the latest added is
    // found. FindCriterionWithValue searches from the front, and the two can return different
    // entries for the same code.
    for (auto it = m_criteria.rbegin(); it != m_criteria.rend(); ++it) {
        if (it->code == code)
            return &*it;
    }
    return nullptr;
}

AllocationCriterion* ScenFTTAllocationRequirement::FindCriterionWithValue(std::int32_t code,
                                                                          std::int32_t value) noexcept
{
    return const_cast<AllocationCriterion*>(std::as_const(*this).FindCriterionWithValue(code, value));
}

const AllocationCriterion* ScenFTTAllocationRequirement::FindCriterionWithValue(std::int32_t code,
                                                                                std::int32_t value) const noexcept
{
    for (const AllocationCriterion& criterion : m_criteria) {
        if (criterion.code == code && criterion.value == value)
            return &criterion;
    }
    return nullptr;
}

bool ScenFTTAllocationRequirement::HasCriterion(std::int32_t code, std::int32_t value) const noexcept
{
    return FindCriterionWithValue(code, value) != nullptr;
}

void ScenFTTAllocationRequirement::RemoveCriterion(const AllocationCriterion* criterion)
{
    // The pointer must point into this list, as those from the Find methods do. Null is accepted
    // and ignored, which lets callers pass a failed search straight in.
    if (criterion == nullptr || m_criteria.empty() || criterion < m_criteria.data() ||
        criterion >= m_criteria.data() + m_criteria.size())
        return;
    // The distance from the start of the storage is the index to erase. Later entries shift down
    // by one, so other pointers into the list no longer refer to the same criteria.
    m_criteria.erase(m_criteria.begin() + (criterion - m_criteria.data()));
}

void ScenFTTAllocationRequirement::SetBridgingCriteria()
{
    for (const auto& [code, minimum] : kFTTBridgingCriteria) {
        // An existing criterion is turned into a wanted one even if it was excluded or required,
        // and keeps its maximum and enforced setting. Reusing it avoids a second entry for the
        // code when this is called again.
        if (AllocationCriterion* criterion = FindCriterion(code)) {
            criterion->value = AllocationCriterion::kWanted;
            criterion->minimum = minimum;
        } else {
            AllocationCriterion added;
            added.code = code;
            added.value = AllocationCriterion::kWanted;
            added.minimum = minimum;
            AddCriterion(added);
        }
    }
}

void ScenFTTAllocationRequirement::RemoveBridgingCriteria()
{
    // One entry per code is removed, the latest added, whatever its value. A code that is not in
    // the list gives null and is skipped.
    for (const auto& entry : kFTTBridgingCriteria)
        RemoveCriterion(FindCriterion(entry.first));
}

bool ScenFTTAllocationRequirement::IsBridgingTask() const noexcept
{
    // All three codes must be present as wanted. Removing one, or changing its value to required,
    // is enough to make the task stop counting as a bridging task, which FinishBridging relies on.
    return std::all_of(kFTTBridgingCriteria.begin(), kFTTBridgingCriteria.end(), [this](const auto& entry) {
        return HasCriterion(entry.first, AllocationCriterion::kWanted);
    });
}

bool ScenFTTAllocationRequirement::WantsCommander() const noexcept
{
    return HasCriterion(Code::kCodeCommander, AllocationCriterion::kWanted);
}

// ----- Evaluations -----

bool ScenFTTAllocationRequirement::PassesHardCriteria(const ScenRealForce& force) const
{
    return PassesHardCriteria(AllocationForceProfile::Of(force));
}

// Tests one force against the criteria that can bar it. An empty list bars nobody. The outcome can
// change as forces are assigned, because the Line maximum is compared with the current Line count.
bool ScenFTTAllocationRequirement::PassesHardCriteria(const AllocationForceProfile& force) const
{
    const ScenRealForce* commander = GetCommander();
    // For example, with a Line maximum of 3 and three Line forces assigned, a further Line force
    // is refused, while a support force goes on to the other tests. A maximum of 0 sets no limit.
    for (const AllocationCriterion& criterion : m_criteria) {
        // A Line maximum refuses one more Line force whatever the value.
        if (criterion.code == Code::kCodeLine && force.IsLine() && criterion.maximum != 0 &&
            GetAssignedSums().line == criterion.maximum)
            return false;
        // Wanted criteria only influence the score and the later checks, so lacking one does not
        // bar a force. This skip must stay below the Line maximum test, which holds for wanted
        // criteria too.
        if (criterion.value == AllocationCriterion::kWanted)
            continue;
        const std::int32_t has = FTTHasProperty(force, criterion.code, commander);
        if (has < 0)
            continue;
        if (criterion.value == AllocationCriterion::kExcluded && has == 1)
            return false;
        if (criterion.value == AllocationCriterion::kRequired && has == 0)
            return false;
    }
    return true;
}

bool ScenFTTAllocationRequirement::ForceMeetsCriterion(const ScenRealForce& force,
                                                       const AllocationCriterion& criterion) const
{
    return ForceMeetsCriterion(AllocationForceProfile::Of(force), criterion);
}

bool ScenFTTAllocationRequirement::ForceMeetsCriterion(const AllocationForceProfile& force,
                                                       const AllocationCriterion& criterion) const
{
    // The criterion's value plays no part: for an excluded criterion, true means that the force
    // has the unwanted ability.
    return FTTMeets(force, criterion.code, GetCommander());
}

CPodFloat ScenFTTAllocationRequirement::ScoreCriteria(const ScenRealForce& force) const
{
    return ScoreCriteria(AllocationForceProfile::Of(force));
}

// Adds up, over the wanted and required criteria, the step for the force's property and then a
// correction of a tenth for counted codes. The correction depends on what is already assigned, so
// a score goes stale once the assigned list changes.
CPodFloat ScenFTTAllocationRequirement::ScoreCriteria(const AllocationForceProfile& force) const
{
    CPodFloat score;
    if (m_criteria.empty())
        return score;
    const FTTAssignedSums& sums = GetAssignedSums();
    const ScenRealForce* commander = GetCommander();
    for (const AllocationCriterion& criterion : m_criteria) {
        // Excluded criteria earn nothing here; PassesHardCriteria is where they count.
        if (criterion.value == AllocationCriterion::kExcluded)
            continue;
        score += FTTPropertyScore(force, criterion.code, commander);
        std::int64_t n = 0;
        std::int64_t own = 0;
        if (!FTTCountOf(sums, force, criterion.code, n, own))
            continue;
        const std::int64_t minimum = criterion.minimum;
        const std::int64_t maximum = criterion.maximum;
        // Direct fire asks whether the task lacks it by the two sums alone.
        const bool lacking = minimum != 0 && n < minimum;
        // Take a minimum of 15, 10 assigned and a force bringing 8. With no maximum it earns a
        // tenth, since the task still lacks 5. With a maximum of 15 it loses a tenth, because 10 +
        // 8 = 18 would overshoot, although the task is still short.
        if (lacking && (maximum == 0 || maximum >= n + own))
            score += kScoreTenth;
        else if (maximum != 0 && maximum < n + own)
            score -= kScoreTenth;
    }
    return score;
}

bool ScenFTTAllocationRequirement::IsCriterionMet(const AllocationCriterion& criterion) const
{
    // Excluded and required criteria are tests of single forces, made in PassesHardCriteria, so
    // for the assigned list as a whole they count as met, even when it is empty.
    if (criterion.value == AllocationCriterion::kExcluded || criterion.value == AllocationCriterion::kRequired)
        return true;
    if (GetAssigned().empty())
        return false;
    // A criterion that is not enforced is met by the mere presence of a resource. An enforced one
    // needs at least one force that meets it; its minimum is not looked at.
    return criterion.enforced == 0 || CountForcesMeeting(criterion) != 0;
}

bool ScenFTTAllocationRequirement::IsLineCriterionMet() const
{
    // A required Line criterion takes precedence and counts as met at once, so the assigned forces
    // are consulted only when Line is merely wanted. Without either criterion the result is false.
    const AllocationCriterion* line = FindCriterionWithValue(Code::kCodeLine, AllocationCriterion::kRequired);
    if (line == nullptr)
        line = FindCriterionWithValue(Code::kCodeLine, AllocationCriterion::kWanted);
    return line != nullptr && IsCriterionMet(*line);
}

bool ScenFTTAllocationRequirement::AreBridgingCriteriaMet() const
{
    // False therefore means either unmet or not a bridging task; a caller that needs to know which
    // must ask IsBridgingTask first, as FinishBridging does.
    if (!IsBridgingTask())
        return false;
    return std::all_of(kFTTBridgingCriteria.begin(), kFTTBridgingCriteria.end(), [this](const auto& entry) {
        const AllocationCriterion* criterion = FindCriterionWithValue(entry.first, AllocationCriterion::kWanted);
        return criterion != nullptr && IsCriterionMet(*criterion);
    });
}

// Counts forces, not their ratings: an engineer force rated 30 counts as one. The commander does
// not count towards headquarters.
std::int32_t ScenFTTAllocationRequirement::CountForcesMeeting(const AllocationCriterion& criterion) const
{
    const ScenRealForce* commander = GetCommander();
    std::int32_t count = 0;
    for (const ScenAllocationResource* resource : GetAssigned()) {
        if (const ScenRealForce* force = resource->GetForce()) {
            if (FTTMeets(AllocationForceProfile::Of(*force), criterion.code, commander))
                ++count;
        }
    }
    return count;
}

std::int32_t ScenFTTAllocationRequirement::GetCriterionTarget(std::int32_t code) const
{
    const AllocationCriterion* criterion = FindCriterion(code);
    if (criterion == nullptr || criterion->value == AllocationCriterion::kExcluded)
        return 0;
    // Headquarters have a number of their own because a task can need several; for other codes one
    // force is enough. IsSurplus compares this with the number of forces that meet the criterion.
    return code == Code::kCodeHeadquarters ? m_headquartersCount : 1;
}

// A force is surplus when no wanted criterion it meets would suffer from its leaving. It is
// expected to be on the assigned list, since the counts and sums it is compared with are taken
// from there.
bool ScenFTTAllocationRequirement::IsSurplus(const ScenRealForce& force) const
{
    // Without criteria nothing but power can justify keeping a force, so every force is surplus.
    if (m_criteria.empty())
        return true;
    const AllocationForceProfile f = AllocationForceProfile::Of(force);
    const ScenRealForce* commander = GetCommander();
    // Minus one marks a sum not yet read; each is fetched only when a criterion needs it, and then
    // reused.
    std::int64_t engineeringSum = -1;
    std::int64_t bridgesSum = -1;
    for (const AllocationCriterion& criterion : m_criteria) {
        if (criterion.value != AllocationCriterion::kWanted || !FTTMeets(f, criterion.code, commander))
            continue;
        // With a target of 1 and one force meeting the criterion, that force must stay. With two,
        // this test lets it go and the sums below decide.
        if (GetCriterionTarget(criterion.code) >= CountForcesMeeting(criterion))
            return false;
        if ((criterion.code == Code::kCodeEngineering || criterion.code == Code::kCodeBridgeBuilding) &&
            f.engineering != 0) {
            if (engineeringSum < 0)
                engineeringSum = GetEngineeringSum();
            // What would remain must exceed the minimum, not just equal it. With a minimum of 15
            // and a sum of 30, a force rated 15 is kept because 15 remains; with a sum of 31, 16
            // remains and it may go.
            if (criterion.minimum >= engineeringSum - f.engineering)
                return false;
        }
        if (criterion.code == Code::kCodeBridges && f.bridges != 0) {
            if (bridgesSum < 0)
                bridgesSum = GetBridgesSum();
            // Same rule as for engineering: with a minimum of 1 and 3 bridges in all, a force
            // holding 2 stays, because only 1 would remain.
            if (criterion.minimum >= bridgesSum - f.bridges)
                return false;
        }
    }
    return true;
}

// ----- The framework's slots -----

CPodFloat ScenFTTAllocationRequirement::GetCoverage() const
{
    // A task that requires no power has no coverage to report, and stopping here avoids dividing
    // by zero.
    if (m_requiredPower == CPodFloat())
        return CPodFloat();
    const FPFixed64 share = FPFixed64(GetAssignedPower()) / FPFixed64(m_requiredPower);
    // For example, a need of 0.5 with 60 of 120 required power assigned gives a coverage of 0.25.
    // The share is not capped, so excess power raises the coverage above the need.
    return GetNeed() * share.ToCPodFloat();
}

// Walks the assigned forces in order, keeps those that fit the power limit or are needed by a
// criterion, and releases the rest. Locked forces are never released.
void ScenFTTAllocationRequirement::Review()
{
    // The sort must come before the walk: power is granted in list order, so forces placed early
    // are the ones that fit under the limit.
    SortResourcesHQFirst();
    ScenAllocation* allocation = GetAllocation();
    const CPodFloat required = m_requiredPower;
    const bool single = m_singleForce != 0 && GetAssigned().size() == 1;
    const CPodFloat limit =
        single ? std::max(kSingleForceFloor, required * kSingleForceShare) : required * kReviewShare;
    CPodFloat kept;
    ResourceList marked;
    // The walk uses a copy and only marks forces; they are unassigned afterwards, so the list
    // being read does not change underneath it.
    const ResourceList assigned = GetAssigned();
    for (ScenAllocationResource* resource : assigned) {
        const ScenRealForce* force = resource->GetForce();
        // Locked resources stay and add nothing to the kept power, so the limit applies to the
        // unlocked forces alone.
        if (resource->IsLocked() || force == nullptr)
            continue;
        const CPodFloat power = GetForcePower(*force);
        // With 100 required the limit is 105. After 60 kept, a force of 44 is kept (104), while
        // one of 50 (110) is kept only if it is not surplus. Once 100 is reached, only need or the
        // tie to a superior holds a force.
        if ((kept < required && kept + power <= limit) || !IsSurplus(*force)) {
            kept += power;
            continue;
        }
        const ScenRealForce* superior = force->GetSuperior();
        // A surplus force may still stay with a superior on the same task: support artillery if
        // the superior is of battalion size, a base under any superior. Its power is added even
        // when that passes the limit, which leaves less for later forces.
        if (superior != nullptr && FindResource(superior) != nullptr) {
            const AllocationForceProfile f = AllocationForceProfile::Of(*force);
            const EstabForce* superiorEstab = superior->GetEstab();
            const bool battalion = superiorEstab != nullptr && superiorEstab->GetSize() == kEstabSizeBattalion;
            if ((battalion && f.IsSupportArtillery()) || f.IsBase()) {
                kept += power;
                continue;
            }
        }
        marked.push_back(resource);
    }
    // Releasing needs the allocation, so without one the review ends with the list sorted but
    // complete.
    if (allocation == nullptr)
        return;
    for (ScenAllocationResource* resource : marked)
        allocation->Unassign(*resource, *this);
}

void ScenFTTAllocationRequirement::Apply()
{
    ScenForceGroup* group = m_task != nullptr ? m_task->GetForceGroup() : nullptr;
    if (group == nullptr)
        return;
    for (const ScenAllocationResource* resource : GetAssigned()) {
        if (resource->GetForce() == nullptr)
            continue;
        // Each force is wrapped in a group of its own, because the task's group takes forces in
        // through AddGroup. The wrapper lives for one pass of the loop only.
        ScenForceGroup single;
        single.SetRootForce(resource->GetForce());
        group->AddGroup(single);
    }
}

void ScenFTTAllocationRequirement::AfterRun() {}

// Releases the given resources, first marking their suitabilities with the reason if asked. The
// list must be separate from the assigned list, which releasing changes; callers collect into a
// list of their own.
void ScenFTTAllocationRequirement::GiveBack(const ResourceList& resources, bool mark, std::int32_t reason)
{
    ScenAllocation* allocation = GetAllocation();
    if (mark) {
        // All are marked before any is released. A resource without a suitability of this kind is
        // left unmarked but is still released below.
        for (ScenAllocationResource* resource : resources) {
            if (auto* suitability = dynamic_cast<ScenFTTSuitability*>(resource->FindSuitability(this)))
                suitability->MakeUnsuitable(reason);
        }
    }
    if (allocation == nullptr)
        return;
    for (ScenAllocationResource* resource : resources)
        allocation->Unassign(*resource, *this);
}

void ScenFTTAllocationRequirement::FinishLineRole(bool mark)
{
    // A task that wants a Line force and has none gives back all its unlocked forces, not just
    // some, so that they are not tied to a task without its main element. Locked ones remain.
    const bool wantsLine = HasCriterion(Code::kCodeLine, AllocationCriterion::kWanted) ||
                           HasCriterion(Code::kCodeLine, AllocationCriterion::kRequired);
    if (!wantsLine || IsLineCriterionMet())
        return;
    ResourceList collected;
    for (ScenAllocationResource* resource : GetAssigned()) {
        if (!resource->IsLocked())
            collected.push_back(resource);
    }
    GiveBack(collected, mark, ScenFTTSuitability::kReleasedNoLine);
}

void ScenFTTAllocationRequirement::FinishBridging(bool mark)
{
    if (!IsBridgingTask() || AreBridgingCriteriaMet())
        return;
    // First the forces that need the bridge, then, if the task still is a
    // bridging task, every other force too.
    ResourceList collected;
    for (ScenAllocationResource* resource : GetAssigned()) {
        const auto* suitability = dynamic_cast<const ScenFTTSuitability*>(resource->FindSuitability(this));
        // A force without a suitability for this task counts as not connected, so it goes back in
        // the first round.
        if (!resource->IsLocked() && (suitability == nullptr || !suitability->IsConnected()))
            collected.push_back(resource);
    }
    GiveBack(collected, mark, ScenFTTSuitability::kNotConnected);
    // This asks again whether the task is a bridging task, not whether the criteria are now met.
    // If it still is, the connected forces go back as well.
    if (!IsBridgingTask())
        return;
    // The list is reused; without clearing it, the forces already given back would be released a
    // second time.
    collected.clear();
    for (ScenAllocationResource* resource : GetAssigned()) {
        if (!resource->IsLocked())
            collected.push_back(resource);
    }
    GiveBack(collected, mark, ScenFTTSuitability::kNotConnected);
}

// ----- Counting -----

std::int32_t ScenFTTAllocationRequirement::CountForcesUnder(const ScenRealForce* force, bool lineOnly,
                                                            std::int32_t levels) const
{
    // The given force itself is not counted even if assigned, because FTTIsUnder starts at the
    // superior. Levels set how far up the chain is searched: 1 finds direct subordinates only.
    std::int32_t count = 0;
    for (const ScenAllocationResource* resource : GetAssigned()) {
        const ScenRealForce* assigned = resource->GetForce();
        if (assigned == nullptr)
            continue;
        if (lineOnly && !AllocationForceProfile::Of(*assigned).IsLine())
            continue;
        // Without a force to look for, every (Line) force counts.
        if (force == nullptr || FTTIsUnder(*assigned, force, levels))
            ++count;
    }
    return count;
}

std::int32_t ScenFTTAllocationRequirement::CountSubordinateHeadquarters(const ScenRealForce* force,
                                                                        std::int32_t levels) const
{
    // Null gives 0 here, unlike in CountForcesUnder, where it counts every force.
    if (force == nullptr)
        return 0;
    std::int32_t count = 0;
    for (const ScenAllocationResource* resource : GetAssigned()) {
        const ScenRealForce* assigned = resource->GetForce();
        if (assigned == nullptr || assigned == force || !ScenAllocationResource::IsHeadquarters(assigned))
            continue;
        if (FTTIsUnder(*assigned, force, levels))
            ++count;
    }
    return count;
}

// Stores for each resource how many assigned headquarters stand directly under it.
// SortResourcesForLead reads these values, so this must run before it, and again after the
// assigned list changes.
void ScenFTTAllocationRequirement::MarkSubordinateHeadquarters()
{
    for (ScenAllocationResource* resource : GetAssigned())
        resource->SetSpareValue(CountSubordinateHeadquarters(resource->GetForce(), 1));
}

void ScenFTTAllocationRequirement::SortResourcesForLead()
{
    // Holds the sort values read once per resource, so that comparisons need no further lookups.
    struct Key
    {
        ScenAllocationResource* resource;
        std::int32_t size;
        std::int32_t spare;
        std::int32_t forceID;
        std::int32_t id;
    };
    std::vector<Key> keys;
    keys.reserve(GetAssigned().size());
    for (ScenAllocationResource* resource : GetAssigned()) {
        const ScenRealForce* force = resource->GetForce();
        keys.push_back({resource, FTTSizeOf(force), resource->GetSpareValue(),
                        force != nullptr ? force->GetObjectID() : 0, resource->GetObjectID()});
    }
    // Lower size class first, then more subordinate headquarters: size 2 with none precedes size 3
    // with four, and within size 3 four precedes one. The two identifiers settle ties, since
    // std::sort does not keep the order of equal elements.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.size != b.size)
            return a.size < b.size;
        if (a.spare != b.spare)
            return a.spare > b.spare;
        if (a.forceID != b.forceID)
            return a.forceID < b.forceID;
        return a.id < b.id;
    });
    // The new order is held apart because the loops below alter the assigned list. Every resource
    // is removed before the first is added back, so none keeps its old place.
    ResourceList sorted;
    sorted.reserve(keys.size());
    for (const Key& key : keys)
        sorted.push_back(key.resource);
    // Put back through the list's own moves, in the new order.
    for (ScenAllocationResource* resource : sorted)
        RemoveResource(resource);
    for (ScenAllocationResource* resource : sorted)
        AddResource(resource);
}

// The lowest size class wins, and IsSeniorTo decides between forces of the same class. On a tie
// that it does not settle, the earlier one in the list stays. Null is returned when no assigned
// resource has a force.
ScenRealForce* ScenFTTAllocationRequirement::GetSeniorForce() const
{
    ScenRealForce* best = nullptr;
    std::int32_t bestSize = 0;
    for (const ScenAllocationResource* resource : GetAssigned()) {
        ScenRealForce* force = resource->GetForce();
        if (force == nullptr)
            continue;
        const std::int32_t size = FTTSizeOf(force);
        if (best == nullptr || size < bestSize || (size == bestSize && force->IsSeniorTo(best))) {
            best = force;
            bestSize = size;
        }
    }
    return best;
}

bool ScenFTTAllocationRequirement::IsTiedToParent(const ScenRealForce& force) const
{
    const ScenRealForce* superior = force.GetSuperior();
    // The tie holds only while the superior is itself assigned to this task and is a battalion
    // headquarters.
    if (superior == nullptr || FindResource(superior) == nullptr || !superior->IsHQOfSize(kEstabSizeBattalion))
        return false;
    const EstabForce* estab = force.GetEstab();
    if (estab != nullptr && (estab->GetSubType() == kTiedSubTypeA || estab->GetSubType() == kTiedSubTypeB))
        return true;
    // With two Line units directly under the battalion on this task, its support stays; with three
    // it is free to go.
    return CountForcesUnder(superior, true, 1) < kTiedLineCount;
}

// Summed afresh on each call, and locked forces are included, unlike in the kept power of Review.
CPodFloat ScenFTTAllocationRequirement::GetAssignedPower() const
{
    CPodFloat power;
    for (const ScenAllocationResource* resource : GetAssigned()) {
        if (const ScenRealForce* force = resource->GetForce())
            power += GetForcePower(*force);
    }
    return power;
}

CPodFloat ScenFTTAllocationRequirement::GetForcePower(const ScenRealForce& force) const
{
    return force.GetCombatPower();
}

CPodFloat ScenFTTAllocationRequirement::GetRemainingPower() const
{
    // Not cut off at zero: 120 assigned against 100 required gives -20, so a caller can see the
    // excess.
    return m_requiredPower - GetAssignedPower();
}

std::int32_t ScenFTTAllocationRequirement::GetEngineeringSum() const
{
    return static_cast<std::int32_t>(GetAssignedSums().engineering);
}

std::int32_t ScenFTTAllocationRequirement::GetBridgesSum() const
{
    return static_cast<std::int32_t>(GetAssignedSums().bridges);
}

// Sums the abilities of the assigned forces and reuses the result while the list has the same
// resources in the same order; sorting it causes a fresh sum. A change within a force is not
// noticed. The reference is to the cached member, so its contents can change on a call after the
// list has changed.
const ScenFTTAllocationRequirement::AssignedSums& ScenFTTAllocationRequirement::GetAssignedSums() const
{
    // Forces do not change within a planning step; only the list does.
    if (m_sumsRead && m_sumsFor == GetAssigned())
        return m_sums;
    // The totals are cleared first because the loop adds to them.
    m_sums = AssignedSums{};
    for (const ScenAllocationResource* resource : GetAssigned()) {
        const ScenRealForce* force = resource->GetForce();
        if (force == nullptr)
            continue;
        const AllocationForceProfile f = AllocationForceProfile::Of(*force);
        m_sums.line += f.IsLine() ? 1 : 0;
        m_sums.bridges += f.bridges;
        m_sums.engineering += f.engineering;
        m_sums.rating += f.rating;
        m_sums.armour += f.meanArmour;
        m_sums.antiArmour += f.antiArmour;
        m_sums.antiPersonnel += f.antiPersonnel;
        m_sums.indirect += f.indirectRange;
    }
    // The list is stored as the key for the next call's comparison, so it must be updated together
    // with the sums.
    m_sumsFor = GetAssigned();
    m_sumsRead = true;
    return m_sums;
}

void ScenFTTAllocationRequirement::EstimateEnemyStrength(std::int32_t radius)
{
    const ScenRealForce* commander = GetCommander();
    const ScenSideIntel* intel = commander != nullptr ? commander->GetSideIntel() : nullptr;
    // Without a commander or its side's intelligence there is nothing to estimate from, and the
    // previous estimate is left in place.
    if (intel == nullptr)
        return;
    ScenSideIntel::CellList cells;
    intel->CollectCellsNearLayer16(GridLoc(m_location), radius, cells, false, false);
    // Counting starts from a fresh object that then replaces the old estimate, so repeated calls
    // do not add up.
    ScenStrengthCounts counts;
    intel->AddEnemyCountsForCells(cells, counts);
    m_enemyStrength = counts;
}

// ----- Selection check -----

bool ScenFTTAllocationRequirement::CheckSelectionHardCriteria(const SelectionUnit& unit) const
{
    // A unit without a profile cannot be judged and fails, even when there are no criteria.
    if (unit.profile == nullptr)
        return false;
    for (const AllocationCriterion& criterion : m_criteria) {
        // No commander is known for a selection, so that criterion is passed over, whatever its
        // value. The Line maximum is not applied here either, as nothing has been assigned yet.
        if (criterion.value == AllocationCriterion::kWanted || criterion.code == Code::kCodeCommander)
            continue;
        const std::int32_t has = FTTHasProperty(*unit.profile, criterion.code, nullptr);
        if (has < 0)
            continue;
        if (criterion.value == AllocationCriterion::kExcluded && has == 1)
            return false;
        if (criterion.value == AllocationCriterion::kRequired && has == 0)
            return false;
    }
    return true;
}

bool ScenFTTAllocationRequirement::SelectionMeetsCriterion(const SelectionUnit& unit,
                                                           const AllocationCriterion& criterion) const
{
    const std::int32_t code = criterion.code;
    // With no commander to compare with, no unit can meet this criterion.
    if (code == Code::kCodeCommander)
        return false;
    // The unit's own profile is tried first. If it does not meet the criterion, the values of the
    // unit's group get a second chance, so a unit can pass through what its group brings.
    if (unit.profile != nullptr) {
        bool meets = FTTMeets(*unit.profile, code, nullptr);
        // Lack of fuel cancels only what the profile says about moving and assaulting; the group's
        // values below can still meet the criterion.
        if ((code == Code::kCodeMove || code == Code::kCodeAssault) &&
            (unit.reactionStatus == kScenReactionRefueling || unit.lowOnFuel))
            meets = false;
        if (meets)
            return true;
    }
    const ScenForceGroupValues* v = unit.groupValues;
    if (v == nullptr)
        return false;
    switch (code) {
    // The two counts are tested separately, so one Line force that has not routed and a different
    // one that is fit are enough together.
    case Code::kCodeLine: return v->lineNotRoutedCount != 0 && v->lineFitCount != 0;
    case Code::kCodeHeadquarters: return v->hqCount != 0;
    case Code::kCodeBase: return v->baseCount != 0;
    case Code::kCodeStatic: return v->staticCount != 0;
    case Code::kCodeSupport: return v->supportCount != 0;
    case Code::kCodeLineSupport: return v->lineSupportCount != 0;
    case Code::kCodeLineOrLineSupport: return v->lineCount != 0 || v->lineSupportCount != 0;
    case Code::kCodeInfantry: return v->infantryArmCount != 0;
    case Code::kCodeArmour: return v->armourArmCount != 0;
    case Code::kCodeArtillery: return v->artilleryArmCount != 0;
    case Code::kCodeLogistics: return v->logisticsArmCount != 0;
    case Code::kCodeMove: return v->canMove;
    case Code::kCodeAssault: return v->canAssault;
    case Code::kCodeBombard: return v->canBombard;
    case Code::kCodeBridgeBuilding: return v->canBuildBridge;
    case Code::kCodeBridges: return v->bridgeCount != 0;
    case Code::kCodeRating: return v->infantryRating != 0;
    case Code::kCodeArmoured: return v->armour != 0 || v->afvCount != 0;
    case Code::kCodeEngineering: return v->engineerRating != 0;
    case Code::kCodeIndirectFire: return v->indirectRange != 0;
    case Code::kCodeAntiPersonnel: return v->antiPersonnel[1][0] != 0;
    case Code::kCodeAntiArmour: return v->antiArmour[1][0] != 0;
    case Code::kCodeDirectFire: return v->antiPersonnel[1][0] != 0 || v->antiArmour[1][0] != 0;
    case Code::kCodeFire: return v->canFire;
    default: return false;
    }
}

bool ScenFTTAllocationRequirement::CheckSelectionWantedCriteria(const std::vector<SelectionUnit>& selection) const
{
    // Each wanted criterion needs one unit that meets it, and different units may meet different
    // criteria. An empty selection fails as soon as there is a wanted criterion, since any_of is
    // false for an empty range, and passes when there is none.
    for (const AllocationCriterion& criterion : m_criteria) {
        if (criterion.value != AllocationCriterion::kWanted)
            continue;
        const bool satisfied = std::any_of(selection.begin(), selection.end(), [&](const SelectionUnit& unit) {
            // A criterion that is not enforced is satisfied by any unit at all, matching what
            // IsCriterionMet does for assigned forces.
            return criterion.enforced == 0 || SelectionMeetsCriterion(unit, criterion);
        });
        if (!satisfied)
            return false;
    }
    return true;
}
