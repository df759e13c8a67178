/*
 * Adds no fields of its own: the plan's stored form is exactly what GamePlan reads or writes.
 */
#include "net/GNPlan.h"

GNPlan::GNPlan() = default;

GNPlan::~GNPlan() = default;

void GNPlan::Serialize(CPodArchive& archive)
{
    GamePlan::Serialize(archive);
}
