#pragma once

#include "net/GNPlayerAction.h"

// The player changes the staff support level. Body: level, one byte (0 or 1).
class GNChangeStaffSupportAction : public GNPlayerAction
{
public:
    static constexpr const char* kClassName = "GNChangeStaffSupportAction";
    static constexpr std::int32_t kClassID = GNMessageId::kGNChangeStaffSupportAction;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNPlayerAction;

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;
    void Apply() override;

    // 0 no staff support, 1 total staff support.
    static constexpr std::int32_t kMaxLevel = 1;

    std::int32_t GetLevel() const noexcept { return m_level; }
    void SetLevel(std::int32_t level) noexcept { m_level = level; }

private:
    std::int32_t m_level = 0;
};
