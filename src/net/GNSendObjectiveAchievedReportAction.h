/*
 * Declares the report action that adds an objective ID and a flag byte to a force report: the
 * setters fill them, Serialize moves them and Apply hands them on.
 */
#pragma once

#include "net/GNForceReportAction.h"

// An objective is achieved or lost. Body: force ID (int32), objective ID (int32), flag (one byte).
class GNSendObjectiveAchievedReportAction : public GNForceReportAction
{
public:
    static constexpr const char* kClassName = "GNSendObjectiveAchievedReportAction";
    static constexpr std::int32_t kClassID = GNMessageId::kGNSendObjectiveAchievedReportAction;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNPlayerAction;

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;
    void Apply() override;

    std::int32_t GetObjectiveID() const noexcept { return m_objectiveID; }
    void SetObjectiveID(std::int32_t objectiveID) noexcept { m_objectiveID = objectiveID; }
    std::uint8_t GetFlag() const noexcept { return m_flag; }
    void SetFlag(std::uint8_t flag) noexcept { m_flag = flag; }

private:
    // An action whose setters were not called carries objective 0 and flag 0, as Serialize writes
    // the fields unconditionally.
    std::int32_t m_objectiveID = 0;
    std::uint8_t m_flag = 0;
};
