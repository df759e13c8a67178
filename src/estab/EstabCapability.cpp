#include "estab/EstabCapability.h"

#include "estab/EstabForce.h"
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
    // The two types pick doctrines by task type: a file naming one outside
    // the task types is damaged, and the type falls back to none at all.
    if (archive.IsLoading()) {
        bool valid = true;
        for (std::int32_t* type : {&m_planDoctrineType, &m_taskDoctrineType})
            if (*type < 0 || *type >= kEstabTaskTypeCount) {
                *type = kEstabTaskTypeCount - 1;
                valid = false;
            }
        if (!valid)
            archive.SetFailed();
    }
}
