#pragma once

#include "mapview/InteractionFilter.h"
#include "tools/ToolView.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

class Win32ScenarioView;
struct ToolEvent;

// The tool side of a scenario view on the desktop: sees the view's events
// first (an event filter), turns them into the gestures of the interaction
// filter and those into tool events for the current tool, and sets the
// tool's cursor. It holds the view weakly and is told when the view goes,
// so no event reaches a deleted view, even while a game is ending.
class Win32ToolView final : public QObject, public ToolView, public InteractionFilter
{
public:
    Win32ToolView(Win32ScenarioView* view, ScenarioDocument* document);
    ~Win32ToolView() override;

    // The view takes no more events from here on (the game is ending).
    void Shutdown();

    FPMapViewOptions* GetMapViewOptions() const override;
    GameAnimManager* GetAnimManager() const override;
    std::int32_t GetZoom() const override;
    void GetScrollPosition(std::int32_t& x, std::int32_t& y) const override;
    void GetScrollRange(std::int32_t& minX, std::int32_t& minY, std::int32_t& maxX,
                        std::int32_t& maxY) const override;
    void ScrollBy(std::int32_t dx, std::int32_t dy) override;
    void SetSelectionRect(const FPRect<std::int32_t>& rect) override;
    void ClearSelectionRect(const FPRect<std::int32_t>& rect) override;
    void ShowData(const ToolSelectedObject& object) override;
    bool IsInTerrainPopup(FPPoint<std::int32_t> point) const override;
    void HideTerrainPopup() override;
    void ShowContextMenu(FPPoint<std::int32_t> point, FPPoint<std::int32_t> mapPoint) override;
    void BeforeToolChange() override;
    void AfterToolChange() override;
    void Invalidate() override;
    void EnsureVisible(FPPoint<std::int32_t> point) override;

    Win32ScenarioView* GetView() const { return m_view.data(); }
    // The view's client point as a tool event's coordinates.
    ToolEvent MakeEvent(const QPoint& clientPoint, bool shift, bool ctrl) const;
    // A desktop key as the tools number it (0: not one of theirs).
    static std::int32_t TranslateKey(int qtKey);
    // The Qt cursor of a tool cursor id.
    static Qt::CursorShape CursorShapeOf(std::int32_t cursorId);
    void SetToolCursor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void OnLeftClick(const MouseEvent& event) override;
    void OnLeftConfirmedClick(const QPoint& point) override;
    void OnLeftDoubleClick(const MouseEvent& event) override;
    void OnLeftDragStart(const QPoint& point) override;
    void OnLeftDrag(const QPoint& point) override;
    void OnLeftDragEnd(const QPoint& point) override;
    void OnRightClick(const MouseEvent& event) override;
    void OnRightConfirmedClick(const QPoint& point) override;
    void OnRightDoubleClick(const MouseEvent& event) override;
    void OnRightDragStart(const QPoint& point) override;
    void OnRightDrag(const QPoint& point) override;
    void OnRightDragEnd(const QPoint& point) override;
    bool OnKeyDown(const QKeyEvent& event) override;
    bool OnKeyUp(const QKeyEvent& event) override;

private:
    // Runs the operation on the current tool with the event, then lets go
    // of a tool the operation replaced.
    template <typename Operation>
    void Deliver(const ToolEvent& event, Operation operation);

    QPointer<Win32ScenarioView> m_view;
};
