#pragma once

#include "net/GNForceReportAction.h"

// The player's fire task has a target out of range. Body: force ID (int32).
class GNSendTargetOutOfRangeReportAction : public GNForceReportAction
{
public:
    static constexpr const char* kClassName = "GNSendTargetOutOfRangeReportAction";
    static constexpr std::int32_t kClassID = GNMessageId::kGNSendTargetOutOfRangeReportAction;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNPlayerAction;

    const NetClass& GetClass() const override;
    void Apply() override;
};
