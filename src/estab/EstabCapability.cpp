#include "estab/EstabCapability.h"

#include "pod/CPodArchive.h"

EstabCapability::EstabCapability(bool enabled, std::int32_t planDoctrineType, std::int32_t taskDoctrineType,
                                 FPDuration duration)
    : m_enabled(enabled), m_planDoctrineType(planDoctrineType), m_taskDoctrineType(taskDoctrineType),
      m_duration(duration)
{
}

void EstabCapability::Serialize(CPodArchive& archive)
{
    archive.SerializeByte(m_enabled);
    archive.SerializeIntAsByte(m_planDoctrineType);
    archive.SerializeIntAsByte(m_taskDoctrineType);
    archive.SerializeStorable(m_duration);
}
