// Which base a unit draws its supplies from.

#include "allocation/GetSeniorBaseSubForceFunction.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "map/MapMovementTable.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

namespace
{
// Both walks up the chains of command together look at no more units.
constexpr std::int32_t kSupplyBaseMaxSteps = 100;

// The establishment size of the unit's second superior; a Section's (the
// smallest) when there is none to read, so that it outranks no candidate.
std::int32_t SupplyBaseSecondSuperiorSize(const ScenRealForce& unit)
{
    const ScenRealForce* second = unit.GetSecondSuperior();
    const EstabForce* estab = second != nullptr ? second->GetEstab() : nullptr;
    return estab != nullptr ? estab->GetSize() : kEstabSizeSection;
}

// The conditions one pass of the search puts on a candidate base.
class SupplyBaseCandidateTest
{
public:
    SupplyBaseCandidateTest(const FPPoint<std::int32_t>& here, bool requireRange, bool requireConnection)
        : m_here(here), m_requireRange(requireRange), m_requireConnection(requireConnection)
    {
    }

    // Within the base's reach and over ground its transport can cross, as
    // far as the pass asks. Without a map nothing counts as connected.
    bool Passes(const ScenRealForce& candidate) const
    {
        if (m_requireRange &&
            candidate.GetLocation().IsFartherThan(m_here, candidate.GetDepot().GetRelocationDistance()))
            return false;
        if (!m_requireConnection)
            return true;
        const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(candidate.GetMoveType(), 0);
        return table != nullptr && table->AreConnected(candidate.GetLocation(), m_here);
    }

    // The same, for a base that must serve a larger echelon than mySize.
    bool PassesWithSize(const ScenRealForce& candidate, std::int32_t mySize) const
    {
        return SupplyBaseSecondSuperiorSize(candidate) < mySize && Passes(candidate);
    }

private:
    FPPoint<std::int32_t> m_here;
    bool m_requireRange;
    bool m_requireConnection;
};
} // namespace

ScenRealForce* ScenRealForce::FindSubordinateBase(bool requireHolding) const
{
    for (const CPodIDPtr<ScenRealForce>& entry : m_subordinates) {
        ScenRealForce* unit = entry.Get();
        if (unit != nullptr && unit->IsOnMap() && unit->IsBase() && (!requireHolding || unit->IsHoldingOwnObjective()))
            return unit;
    }
    return nullptr;
}

ScenRealForce* ScenRealForce::ChooseSupplyBase() const
{
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        if (scenario->GetCurrentTime() < scenario->GetStartTime() && !IsOnMap())
            return nullptr;
    ScenRealForce* base = FindSupplyBase(true, true);
    if (base == nullptr)
        base = FindSupplyBase(false, true);
    if (base == nullptr)
        base = FindSupplyBase(false, false);
    if (IsBase() && base == this)
        return nullptr;
    return base;
}

ScenRealForce* ScenRealForce::FindSupplyBase(bool requireRange, bool requireConnection) const
{
    const bool isBase = IsBase();
    ScenSide* side = GetSide();
    ScenRealForce* root = side != nullptr ? side->GetOnMapRootForce() : nullptr;
    const SupplyBaseCandidateTest test(GetLocation(), requireRange, requireConnection);
    // A base takes only bases that serve a larger echelon than it does.
    const std::int32_t mySize = isBase ? SupplyBaseSecondSuperiorSize(*this) : kEstabSizeSection;

    if (!isBase)
        if (ScenRealForce* own = FindSubordinateBase(); own != nullptr && test.Passes(*own))
            return own;

    std::int32_t steps = 0;
    for (ScenRealForce* superior = GetSecondSuperior(); superior != nullptr;
         superior = superior->GetSecondSuperior()) {
        if (superior->IsOnMap()) {
            if (superior->IsBase())
                return superior;
            ScenRealForce* candidate = superior->FindSubordinateBase();
            if (candidate != nullptr && test.PassesWithSize(*candidate, mySize)) {
                if (candidate != this)
                    return candidate;
                if (superior == root)
                    return nullptr;
            }
        }
        if (++steps >= kSupplyBaseMaxSteps)
            break;
    }

    // A base whose own customers include a unit senior to a superior does
    // not look for its supplies under that superior.
    const ScenRealForce* senior = m_depot.GetSeniorDrawingUnit();
    const bool servesSenior = isBase && m_depot.GetDrawingUnitCount() != 0 && senior != nullptr;
    for (ScenRealForce* superior = GetSuperior(); superior != nullptr; superior = superior->GetSuperior()) {
        if (superior->IsOnMap() && !(servesSenior && senior->IsSeniorTo(superior))) {
            if (superior->IsBase())
                return superior;
            // A superior without an operation plan, or a plan without a
            // force group, offers no base of its plan's forces.
            const ScenOpPlan* plan = superior->GetOpPlan();
            const ScenForceGroup* planGroup = plan != nullptr ? plan->GetForceGroup() : nullptr;
            ScenRealForce* candidate = planGroup != nullptr ? GetSeniorBaseSubForce(*planGroup) : nullptr;
            if (candidate != nullptr && test.PassesWithSize(*candidate, mySize)) {
                if (candidate != this)
                    return candidate;
                if (superior == root)
                    return nullptr;
            }
        }
        if (++steps >= kSupplyBaseMaxSteps)
            break;
    }

    if (root != nullptr && root->IsBase())
        return root;
    const ScenForceGroup* onMap = side != nullptr ? side->GetOnMapForceGroup().Get() : nullptr;
    ScenRealForce* candidate = onMap != nullptr ? GetSeniorBaseSubForce(*onMap) : nullptr;
    if (candidate != nullptr && candidate != this && test.PassesWithSize(*candidate, mySize))
        return candidate;
    return nullptr;
}
