#pragma once

#include "net/GNPlayerAction.h"

// The player offers surrender on behalf of his own side. No body of its own.
class GNOfferSurrenderAction : public GNPlayerAction
{
public:
    static constexpr const char* kClassName = "GNOfferSurrenderAction";
    static constexpr std::int32_t kClassID = GNMessageId::kGNOfferSurrenderAction;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNPlayerAction;

    const NetClass& GetClass() const override;
    void Apply() override;
};
