#pragma once

#include "app/GamePlan.h"
#include "net/GNPlanPayload.h"

// The player's plan as a send-orders action carries it: the orders model's
// plan with its own stored form, framed by the action.
class GNPlan final : public GamePlan, public GNPlanPayload
{
public:
    GNPlan();
    ~GNPlan() override;

    void Serialize(CPodArchive& archive) override;
};
