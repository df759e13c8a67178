#include "intel/ScenRoute.h"

#include "scenario/ScenVersions.h"
#include "pod/CPodArchive.h"

namespace
{
// An index into the route's points: one of them, or, for the progress and
// reached indices, one past the last (the force has arrived).
bool ScenRouteIsPointIndex(std::int32_t index, std::int32_t count, bool pastEndAllowed)
{
    return index >= 0 && (index < count || (pastEndAllowed && index == count));
}
} // namespace

void ScenRoute::Serialize(CPodArchive& archive)
{
    const std::int32_t version = archive.GetVersion();
    m_route.Serialize(archive);
    m_leadIndices.Serialize(archive);
    archive.SerializeInt32(m_holdIndex);
    archive.SerializeInt32(m_progressIndex);
    archive.SerializeInt32(m_reachedIndex);
    m_stepPosition.Serialize(archive);
    archive.SerializeFloat(m_stepFacing);
    archive.SerializeFloat(m_stepSpeed);
    if (version >= ScenVersions::kRouteVersionMarkedIndex) {
        archive.SerializeInt32(m_markedIndex);
        archive.SerializeInt32(m_stepsSinceMark);
    }
    if (version >= ScenVersions::kRouteVersionRecordFormationStart &&
        version < ScenVersions::kRouteVersionStageIndices) {
        std::int32_t formationStart = m_route.GetFormationStartIndex();
        archive.SerializeInt32(formationStart);
        m_route.SetFormationStartIndex(formationStart);
    }
    if (archive.IsStoring())
        return;

    if (version < ScenVersions::kRouteVersionMarkedIndex)
        RepairMarkedIndex();
    m_evaluationTime = FPDateTime();
    // Movement later picks points with these indices; a record that cannot
    // be read whole is not kept in part.
    if (archive.HasFailed() || !AreStoredIndicesValid()) {
        Reset();
        archive.SetFailed();
    }
}

void ScenRoute::Reset()
{
    m_route = FPRouteOutput();
    m_leadIndices.clear();
    m_holdIndex = -1;
    m_progressIndex = 0;
    m_reachedIndex = 0;
    m_stepPosition = FPNullPoint;
    m_stepFacing = CPodFloat();
    m_stepSpeed = CPodFloat();
    m_markedIndex = FPRouteOutput::kNoIndex;
    m_stepsSinceMark = 0;
    m_evaluationTime = FPDateTime();
}

void ScenRoute::SetStep(FPPoint<std::int32_t> position, CPodFloat facing, CPodFloat speed) noexcept
{
    m_stepPosition = position;
    m_stepFacing = facing;
    m_stepSpeed = speed;
}

void ScenRoute::SetMark(std::int32_t markedIndex, std::int32_t stepsSinceMark) noexcept
{
    m_markedIndex = markedIndex;
    m_stepsSinceMark = stepsSinceMark;
}

void ScenRoute::RepairMarkedIndex()
{
    const CPodVector<std::int16_t>& codePoints = m_route.GetCodePoints();
    if (codePoints.empty())
        return;
    for (std::int32_t index = m_progressIndex; index >= 0; --index) {
        if (codePoints.Contains(static_cast<std::int16_t>(index))) {
            m_markedIndex = index;
            return;
        }
    }
}

bool ScenRoute::AreStoredIndicesValid() const
{
    const std::int32_t count = m_route.GetPointCount();
    // One lead index per point, each naming a point of the lead's route.
    if (!m_leadIndices.empty() && m_leadIndices.GetSize() != count)
        return false;
    for (std::int16_t lead : m_leadIndices)
        if (lead < 0)
            return false;
    // The formation start read from the record follows the route output's own rule.
    const std::int32_t formationStart = m_route.GetFormationStartIndex();
    if (formationStart != FPRouteOutput::kNoIndex && formationStart != -1 && formationStart != 0 &&
        !ScenRouteIsPointIndex(formationStart, count, false))
        return false;
    if (m_holdIndex < -1 || m_progressIndex < 0 || m_reachedIndex < 0)
        return false;
    // An emptied route may keep how far the force had come; nothing indexes it.
    if (count == 0)
        return m_markedIndex == FPRouteOutput::kNoIndex || m_markedIndex >= 0;
    return ScenRouteIsPointIndex(m_progressIndex, count, true) && ScenRouteIsPointIndex(m_reachedIndex, count, true) &&
           (m_markedIndex == FPRouteOutput::kNoIndex || ScenRouteIsPointIndex(m_markedIndex, count, false));
}
