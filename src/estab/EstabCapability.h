#pragma once

#include "foundation/FPDuration.h"
#include "pod/CPodStorable.h"

#include <cstdint>

// What a unit establishment does with one task type: whether it may be given
// such tasks, whose plan and task doctrine it follows, and a time for it.
class EstabCapability final : public CPodStorable
{
public:
    // Enabled, doctrine types 0, no time.
    EstabCapability() = default;
    EstabCapability(bool enabled, std::int32_t planDoctrineType, std::int32_t taskDoctrineType,
                    FPDuration duration = FPDuration());
    EstabCapability(const EstabCapability&) = default;
    EstabCapability& operator=(const EstabCapability&) = default;
    ~EstabCapability() = default;

    // Enabled and the two types as one byte each (loading zero-extends), then
    // the duration's minutes as one int32.
    void Serialize(CPodArchive& archive) override;

    bool IsEnabled() const noexcept { return m_enabled; }
    void SetEnabled(bool enabled) noexcept { m_enabled = enabled; }
    std::int32_t GetPlanDoctrineType() const noexcept { return m_planDoctrineType; }
    void SetPlanDoctrineType(std::int32_t type) noexcept { m_planDoctrineType = type; }
    std::int32_t GetTaskDoctrineType() const noexcept { return m_taskDoctrineType; }
    void SetTaskDoctrineType(std::int32_t type) noexcept { m_taskDoctrineType = type; }
    FPDuration GetDuration() const noexcept { return m_duration; }
    void SetDuration(FPDuration duration) noexcept { m_duration = duration; }

    friend bool operator==(const EstabCapability& a, const EstabCapability& b)
    {
        return a.m_enabled == b.m_enabled && a.m_planDoctrineType == b.m_planDoctrineType &&
               a.m_taskDoctrineType == b.m_taskDoctrineType && a.m_duration == b.m_duration;
    }

private:
    bool m_enabled = true;
    std::int32_t m_planDoctrineType = 0;
    std::int32_t m_taskDoctrineType = 0;
    FPDuration m_duration;
};
