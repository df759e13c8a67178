#pragma once

#include "mapview/InteractionFilter.h"
#include "tools/ToolView.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QHelpEvent;
class ToolSelections;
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
    void ShowTerrainInfo(FPPoint<std::int32_t> mapPoint) override;
    void SetZoomAt(std::int32_t zoom, FPPoint<std::int32_t> mapPoint) override;

    // The tip over the map at a client point: the units a click there would
    // pick from, as GameAnimForceToolTip tells them; empty over bare ground,
    // hidden units or the terrain popup.
    QString ComposeUnitsTip(const QPoint& clientPoint);

    // The commands of the context menu.
    static constexpr std::int32_t kTerrainInfoCommand = 1001;
    static constexpr std::int32_t kCrossingDataCommand = 7430;
    static constexpr std::int32_t kForceDataCommand = 7431;
    static constexpr std::int32_t kIntelReportCommand = 7432;
    static constexpr std::int32_t kViewReasonCommand = 7433;
    static constexpr std::int32_t kViewTaskDataCommand = 7434;
    static constexpr std::int32_t kEditTaskDataCommand = 7435;
    static constexpr std::int32_t kSepInfoCommand = 7436;
    struct MenuItem
    {
        std::int32_t command = 0;
        QString text;
        bool enabled = true;
        bool separatorBefore = false;
    };
    // The context menu over the selection: "Terrain Info", then, outside the
    // editor, one item for each kind of thing selected. An item is enabled
    // when the window that takes the menu's commands can open its data.
    static std::vector<MenuItem> BuildContextMenu(bool editor, const ToolSelections& selections,
                                                  const std::function<bool(std::int32_t)>& available);
    // Where the menu's data commands go (the game window) and whether it
    // can carry each out; without one the data items are disabled.
    void SetCommandTarget(std::function<bool(std::int32_t)> send, std::function<bool(std::int32_t)> available);
    // The menu last shown (null when none is up).
    QMenu* GetContextMenu() const { return m_menu.data(); }
    // Runs a command of the menu: "Terrain Info" here, the others at the target.
    void RunMenuCommand(std::int32_t command);

    // The view's tool commands: 2323 line of sight, 2324 line-of-sight
    // area, 2325 to 2330 the path tool on foot and motorised in the
    // quickest, covered and shortest modes, 2331 to 2333 the path tool from
    // the selected unit (only with exactly one unit selected). True when
    // the command is one of them.
    bool OnCommand(std::int32_t command);

    // The data window of a selected thing is opened by the maker registered
    // for its selection kind; a kind without one opens nothing.
    using DataWindowMaker = std::function<void(const ToolSelectedObject&, Win32ToolView&)>;
    static void SetDataWindowMaker(std::int32_t kind, DataWindowMaker maker);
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
    void OnSightListsChanged() override;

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
    // Scrolling the tools leave alone: a middle-button drag carries the map
    // with the pointer; Alt with an arrow key scrolls a tenth of the view
    // (with Shift too, nine tenths), as the scroll bars' steps do. True
    // when the event was one of them.
    bool ScrollByMiddleDrag(QEvent* event);
    bool ScrollByKey(const QKeyEvent& event);
    // The tooltip event over the view: the units' tip, or none.
    bool ShowUnitsTip(QHelpEvent& event);

    // Runs the operation on the current tool with the event, then lets go
    // of a tool the operation replaced.
    template <typename Operation>
    void Deliver(const ToolEvent& event, Operation operation);

    QPointer<Win32ScenarioView> m_view;
    std::optional<QPoint> m_middleDragAt;
    QPointer<QMenu> m_menu;
    FPPoint<std::int32_t> m_menuPoint = FPNullPoint;
    std::function<bool(std::int32_t)> m_sendCommand;
    std::function<bool(std::int32_t)> m_canSendCommand;
};
