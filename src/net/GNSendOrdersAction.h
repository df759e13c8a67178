#pragma once

#include "net/GNPlayerAction.h"

#include <cstdint>
#include <memory>
#include <vector>

class GNPlanPayload;

// The player's orders. Body: the player reference, then the plan's own stored
// form as an int32 length (at most kMaxPlanBytes) and that many bytes.
//
// The plan's form names units and sides by their place in the scenario
// database, which the simulation changes as it runs. So the bytes are made
// when the action is made and turned back into a plan only when it is
// applied, both on the thread that owns the game: the connections' threads
// that write, read and relay the action only copy bytes.
class GNSendOrdersAction : public GNPlayerAction
{
public:
    static constexpr const char* kClassName = "GNSendOrdersAction";
    static constexpr std::int32_t kClassID = GNMessageId::kGNSendOrdersAction;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNPlayerAction;
    // Within the bytes a reader takes for one message, with room for the
    // message's own fields.
    static constexpr std::int32_t kMaxPlanBytes = (1 << 20) - 1024;

    GNSendOrdersAction();
    ~GNSendOrdersAction() override;

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;
    // Applies the plan read from the bytes; bytes that are not exactly one
    // plan change nothing.
    void Apply() override;

    // Keeps the plan's stored form as the action's bytes. Only where the
    // plan's units may be read: on the thread that owns the game, under the
    // simulation's state lock while it runs. A form longer than kMaxPlanBytes
    // throws NetDataErrorException, as any field over its limit does.
    void SetPlan(GNPlanPayload& plan);
    // A new plan of the current game read from the bytes, under the same rule
    // as SetPlan; null when no game makes plans or when the bytes are not
    // exactly one whole plan.
    std::unique_ptr<GNPlanPayload> ReadPlan() const;

    const std::vector<std::uint8_t>& GetPlanBytes() const noexcept { return m_planBytes; }
    // The bytes as they stand, for tests of what a peer may send.
    void SetPlanBytes(std::vector<std::uint8_t> bytes) noexcept { m_planBytes = std::move(bytes); }

private:
    std::vector<std::uint8_t> m_planBytes;
};
