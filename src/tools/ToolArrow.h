#pragma once

#include "foundation/FPPoint.h"
#include "foundation/FPRect.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"

// The default map tool: selects units and waypoints by clicking, walks down
// a stack of units by repeated clicks, selects units by dragging a
// rectangle, and moves the player's order waypoints by dragging them. A
// single click selects only once the double-click time has passed, so a
// double click does not select first.
class ToolArrow final : public ToolState
{
public:
    ToolArrow();
    std::int32_t GetToolId() const override { return ToolId::kArrow; }
    void OnLeftDragStart(const ToolEvent& event) override;
    void OnLeftDrag(const ToolEvent& event) override;
    void OnLeftDragEnd(const ToolEvent& event) override;
    void OnLeftClick(const ToolEvent& event) override;
    void OnLeftClickConfirmed(const ToolEvent& event) override;
    void OnLeftDoubleClick(const ToolEvent& event) override;
    bool OnKeyDown(const ToolEvent& event) override;

    const FPRect<std::int32_t>& GetRubberBand() const noexcept { return m_rubberBand; }
    bool HasRubberBand() const noexcept { return m_rubberBand.GetLeft() != -1 || m_rubberBand.GetRight() != -1; }

    // Of the results, the one a click picks: the one before the first that
    // is already selected (wrapping from the first to the last), or the last
    // (the top one) when none is.
    static std::size_t PickIndex(const ToolSelections::Entries& found);

private:
    void RepaintViews(const ToolEvent& event) const;

    FPPoint<std::int32_t> m_dragStart;
    FPRect<std::int32_t> m_rubberBand{-1, -1, -1, -1};
};
