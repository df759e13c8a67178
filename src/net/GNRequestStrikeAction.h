/*
 * Declares an action that adds a target point to the acting player held by its base class; the
 * sender sets the target, Serialize carries it and Apply uses it.
 */
#pragma once

#include "foundation/FPPoint.h"
#include "net/GNPlayerAction.h"

// The air-strike tool places a strike. Body: target point, int32 x then int32 y.
class GNRequestStrikeAction : public GNPlayerAction
{
public:
    static constexpr const char* kClassName = "GNRequestStrikeAction";
    static constexpr std::int32_t kClassID = GNMessageId::kGNRequestStrikeAction;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNPlayerAction;

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;
    void Apply() override;

    // Refers to the member itself, so it is valid only while the action lives.
    const FPPoint<std::int32_t>& GetTarget() const noexcept { return m_target; }
    void SetTarget(const FPPoint<std::int32_t>& target) noexcept { m_target = target; }

private:
    FPPoint<std::int32_t> m_target;
};
