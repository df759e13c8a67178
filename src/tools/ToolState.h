#pragma once

#include "foundation/FPPoint.h"
#include "foundation/FPSubject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MapSearchCostGrid;
class ToolPathDisplay;
class ToolView;

// One mouse or keyboard event as a map tool receives it. x and y are view
// pixels including the scroll offset, so the map point is (x << zoom,
// y << zoom).
struct ToolEvent
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    std::int32_t key = 0;
    bool repeat = false;
    ToolView* view = nullptr;

    std::int32_t GetZoom() const;
    FPPoint<std::int32_t> GetMapPoint() const;
};

// Key codes of the tools: the letters and digits are their own codes.
namespace ToolKey
{
inline constexpr std::int32_t kBackspace = 8;
inline constexpr std::int32_t kTab = 9;
inline constexpr std::int32_t kEscape = 256;
inline constexpr std::int32_t kF1 = 257;
inline constexpr std::int32_t kEnter = 269;
inline constexpr std::int32_t kDelete = 270;
inline constexpr std::int32_t kHome = 271;
inline constexpr std::int32_t kEnd = 272;
inline constexpr std::int32_t kPageUp = 273;
inline constexpr std::int32_t kPageDown = 274;
inline constexpr std::int32_t kLeft = 275;
inline constexpr std::int32_t kRight = 276;
inline constexpr std::int32_t kUp = 277;
inline constexpr std::int32_t kDown = 278;
inline constexpr std::int32_t kAlt = 279;
inline constexpr std::int32_t kControl = 280;
inline constexpr std::int32_t kShift = 281;
inline constexpr std::int32_t kCount = 282;
} // namespace ToolKey

// Tool ids.
namespace ToolId
{
inline constexpr std::int32_t kArrow = 1;
inline constexpr std::int32_t kMag = 2;
inline constexpr std::int32_t kDrag = 3;
inline constexpr std::int32_t kNewTask = 4;
inline constexpr std::int32_t kAirStrike = 8;
inline constexpr std::int32_t kLOS = 9;
inline constexpr std::int32_t kLOSArea = 10;
inline constexpr std::int32_t kPath = 11;
inline constexpr std::int32_t kUnitLOS = 12;
inline constexpr std::int32_t kUnitToUnitLOS = 13;
inline constexpr std::int32_t kSep = 14;
} // namespace ToolId

// A map tool: what a view's mouse and key events do while it is the current
// tool. The base scrolls by right-dragging and opens the context menu on a
// right click; a left drag ends as a click, a double click is a click.
class ToolState
{
public:
    // Told on the tool subject when the current tool changed.
    static constexpr std::int32_t kToolChangedCode = 819916;

    ToolState() = default;
    virtual ~ToolState();
    ToolState(const ToolState&) = delete;
    ToolState& operator=(const ToolState&) = delete;

    virtual std::int32_t GetToolId() const = 0;
    virtual void OnLeftDragStart(const ToolEvent& event);
    virtual void OnLeftDrag(const ToolEvent& event);
    virtual void OnLeftDragEnd(const ToolEvent& event);
    virtual void OnLeftClick(const ToolEvent& event);
    virtual void OnLeftClickConfirmed(const ToolEvent& event);
    virtual void OnLeftDoubleClick(const ToolEvent& event);
    virtual void OnRightDragStart(const ToolEvent& event);
    virtual void OnRightDrag(const ToolEvent& event);
    virtual void OnRightDragEnd(const ToolEvent& event);
    virtual void OnRightClick(const ToolEvent& event);
    virtual void OnRightClickConfirmed(const ToolEvent& event);
    virtual void OnRightDoubleClick(const ToolEvent& event);
    // True when handled.
    virtual bool OnKeyDown(const ToolEvent& event);
    // Any key but Escape ends a temporary tool.
    virtual bool OnKeyUp(const ToolEvent& event);
    // 3 while right-dragging, else 0.
    virtual std::int32_t GetCursorId() const;

    bool IsRightDragging() const noexcept { return m_rightDragging; }

private:
    bool m_rightDragging = false;
    std::int32_t m_dragStartX = 0;
    std::int32_t m_dragStartY = 0;
};

// Makes the tools; the program installs one.
class ToolFactory
{
public:
    ToolFactory();
    virtual ~ToolFactory();
    virtual std::unique_ptr<ToolState> CreateArrow();
    virtual std::unique_ptr<ToolState> CreateNewTask(std::int32_t taskType);
    // Every tool but the arrow, the new-task and the path tools; null for
    // another id, and for the entry point tool outside the editor.
    virtual std::unique_ptr<ToolState> CreateOther(std::int32_t toolId);
    // Null when the terrain has no usable cell size.
    virtual std::unique_ptr<ToolState> CreatePath(std::int32_t mode, std::int32_t value);
    // The editor's supply entry point tool. Only an editor document may
    // change its scenario from here: a running game's scenario changes only
    // through the players' actions, which both machines and the recording see.
    virtual std::unique_ptr<ToolState> CreateSep();
    virtual std::unique_ptr<ToolPathDisplay> CreatePathDisplay(const std::vector<FPPoint<std::int32_t>>& route,
                                                               const MapSearchCostGrid& visited);
};

ToolFactory& GetToolFactory();
// The current tool, or null before the first selection.
ToolState* GetActiveTool();
// The saved tool's id while a temporary tool is current, else the current one's (0 without).
std::int32_t GetPersistentToolId();
// The current tool's id, 0 when there is none.
std::int32_t GetActiveToolId();
bool IsTemporary(const ToolState* tool);
// Tool changes and the tool keys are announced here.
FPSubject& GetToolSubject();
void SelectTool(std::int32_t id);
void SelectNewTaskTool(std::int32_t taskType);
// The path tool in a route mode 0 to 7 with a movement type; keeps the
// current tool, and announces nothing, when no path tool could be made.
void SelectPathTool(std::int32_t mode, std::int32_t value);
void SelectTemporaryTool(std::int32_t id);
void RestoreSavedTool();
// Drops the current and saved tools (at the end of a game).
void ReleaseTools();
// A tool may replace itself while one of its operations runs (a click of
// the new-task tool goes back to the arrow): the replaced tool is kept until
// the event has been handled. The view calls this after each event.
void DeleteRetiredTools();
// Where the tools say what a click did, or why it did nothing (the game
// window's status line); none by default.
void SetToolStatusSink(std::function<void(const std::string&)> sink);
void ShowToolStatus(const std::string& text);
// The display name of a key code ("" when it has none).
const char* GetKeyName(std::int32_t key);
// The cursor resource of a cursor id (0 the system arrow; -1 none).
std::int32_t GetCursorResource(std::int32_t cursorId);
