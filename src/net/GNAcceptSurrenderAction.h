#pragma once

#include "net/GNPlayerAction.h"

// The player accepts the opponent's surrender: acts on the opposing side. No body of its own.
class GNAcceptSurrenderAction : public GNPlayerAction
{
public:
    static constexpr const char* kClassName = "GNAcceptSurrenderAction";
    static constexpr std::int32_t kClassID = GNMessageId::kGNAcceptSurrenderAction;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNPlayerAction;

    const NetClass& GetClass() const override;
    void Apply() override;
};
