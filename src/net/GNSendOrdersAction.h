#pragma once

#include "net/GNPlanPayload.h"
#include "net/GNPlayerAction.h"

#include <memory>

// The player's orders. Body: the player plan in its own stored form, after the
// player reference. The plan object comes from the current game (the orders
// model); without one an action can neither be written nor read.
class GNSendOrdersAction : public GNPlayerAction
{
public:
    static constexpr const char* kClassName = "GNSendOrdersAction";
    static constexpr std::int32_t kClassID = GNMessageId::kGNSendOrdersAction;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNPlayerAction;

    GNSendOrdersAction();
    ~GNSendOrdersAction() override;

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;
    void Apply() override;

    // The plan, made through the current game on first use; null when no game
    // can make one.
    GNPlanPayload* GetPlan();
    void SetPlan(std::unique_ptr<GNPlanPayload> plan) noexcept { m_plan = std::move(plan); }

private:
    std::unique_ptr<GNPlanPayload> m_plan;
};
