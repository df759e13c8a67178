/*
 * Turns each visited force into a display row and stages it in the target tree. Model facts come
 * from the force and its establishment, while status and colour come from its map object. Each
 * call returns false, so the walk goes on.
 */
#include "shell/CopyFGtoTreeFunction.h"

#include "anim/GameAnimForceObject.h"
#include "app/GamePlan.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceNode.h"
#include "forces/ScenRealForce.h"
#include "shell/FGForceTreeView.h"

CopyFGtoTreeFunction::CopyFGtoTreeFunction(FGForceTreeView& target, const GamePlan* plan)
    : m_target(target), m_plan(plan)
{
}

bool CopyFGtoTreeFunction::operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t)
{
    // A force the map has no object for has no state to show: it is left
    // out, its subordinates are still visited.
    const auto* object = dynamic_cast<const GameAnimForceObject*>(force.GetAnimForce());
    if (object == nullptr)
        return false;
    const GameAnimForceData& data = object->GetData();
    Row row;
    row.unit = GameAnimForceData::Link::Of(&force);
    // At the head, or under a node without a force, the superior link keeps its default.
    if (parent != nullptr && parent->HasForce())
        row.superior = GameAnimForceData::Link::Of(parent->GetForce());
    row.name = force.GetName();
    row.status = data.GetStatus();
    // Without a plan no unit is marked as having an order.
    row.hasOrder = m_plan != nullptr && m_plan->FindTaskForForce(&force) != nullptr;
    row.isStatic = force.IsStatic();
    row.colour = data.GetPrimaryColour();
    if (const EstabForce* estab = force.GetEstab())
        row.icon = estab->GetIcon().GetValue(3);
    m_target.StageRow(std::move(row));
    return false;
}
