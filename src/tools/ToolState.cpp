/*
 * Keeps the active tool and the one a temporary tool covers, swaps them on request and supplies
 * the event handling that tools inherit. The selecting functions get new tools from the current
 * ToolFactory and enclose each swap between a notice before and a notice after it. A replaced tool
 * is not deleted at once but parked until DeleteRetiredTools, because the swap is often asked for
 * by a method of that very tool. Lookups for key names and cursor resources and a replaceable sink
 * for status text complete it.
 */
#include "tools/ToolState.h"
#include "tools/ToolKeyboard.h"

#include "app/ScenarioDocument.h"
#include "tools/ToolAirStrike.h"
#include "tools/ToolArrow.h"
#include "tools/ToolDrag.h"
#include "tools/ToolLOS.h"
#include "tools/ToolLOSArea.h"
#include "tools/ToolMag.h"
#include "tools/ToolNewTask.h"
#include "tools/ToolPath.h"
#include "tools/ToolSep.h"
#include "tools/ToolUnitLOS.h"
#include "tools/ToolUnitToUnitLOS.h"
#include "tools/Win32ToolPathDisplay.h"
#include "tools/ToolSelections.h"
#include "tools/ToolView.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace
{
std::unique_ptr<ToolState> g_current;
// Set while a temporary tool covers another one; IsTemporary and GetPersistentToolId depend on it
// being null otherwise.
std::unique_ptr<ToolState> g_saved;
// Replaced tools whose methods may still be on the call stack, as when ToolSep::OnLeftClick calls
// SelectTool.
std::vector<std::unique_ptr<ToolState>> g_retired;

// Takes the pointer by value, so the slot moved from is null afterwards; an empty slot is accepted
// and adds nothing.
void Retire(std::unique_ptr<ToolState> tool)
{
    if (tool)
        g_retired.push_back(std::move(tool));
}

void BeforeChange()
{
    ToolView::NotifyBeforeToolChange();
}

// Runs once g_current holds its final value, so an observer that asks for the active tool gets the
// new one.
void AfterChange()
{
    ToolView::InvalidateAllViews();
    ToolView::NotifyAfterToolChange();
    GetToolSubject().Notify(ToolState::kToolChangedCode, nullptr);
}
} // namespace

std::int32_t ToolEvent::GetZoom() const
{
    return view != nullptr ? view->GetZoom() : 0;
}

// At zoom 2 the event point (5, -3) becomes the map point (20, -12); without a view the zoom is 0
// and the point is unchanged. The zoom is a shift count, so it must not be negative.
FPPoint<std::int32_t> ToolEvent::GetMapPoint() const
{
    const std::int32_t zoom = GetZoom();
    // Shifting a negative number left is fine in C++20; keep it multiplicative anyway.
    return FPPoint<std::int32_t>(x * (std::int32_t{1} << zoom), y * (std::int32_t{1} << zoom));
}

ToolState::~ToolState() = default;

void ToolState::OnLeftDragStart(const ToolEvent&) {}
void ToolState::OnLeftDrag(const ToolEvent&) {}
// A drag counts as a click where it ends, so a tool that overrides only OnLeftClick still acts
// when the mouse moved between press and release.
void ToolState::OnLeftDragEnd(const ToolEvent& event)
{
    OnLeftClick(event);
}
void ToolState::OnLeftClick(const ToolEvent&) {}
void ToolState::OnLeftClickConfirmed(const ToolEvent&) {}
void ToolState::OnLeftDoubleClick(const ToolEvent& event)
{
    OnLeftClick(event);
}

void ToolState::OnRightDragStart(const ToolEvent& event)
{
    m_rightDragging = true;
    m_dragStartX = event.x;
    m_dragStartY = event.y;
}

// Event coordinates include the scroll position, as GetMapPoint scales them without adding it.
// With the drag started at x 300 and scroll 100, an event at 320 scrolls to 80; the cursor is then
// over 300 again, so the start point needs no update during the drag.
void ToolState::OnRightDrag(const ToolEvent& event)
{
    if (event.view == nullptr)
        return;
    // The grabbed map point stays under the cursor.
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    std::int32_t minX = 0;
    std::int32_t minY = 0;
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    event.view->GetScrollPosition(sx, sy);
    event.view->GetScrollRange(minX, minY, maxX, maxY);
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined. A drag past the edge stops at the limit.
    const std::int32_t nx = std::clamp(sx - (event.x - m_dragStartX), minX, std::max(minX, maxX));
    const std::int32_t ny = std::clamp(sy - (event.y - m_dragStartY), minY, std::max(minY, maxY));
    event.view->ScrollBy(nx - sx, ny - sy);
}

void ToolState::OnRightDragEnd(const ToolEvent&)
{
    m_rightDragging = false;
}

void ToolState::OnRightClick(const ToolEvent& event)
{
    if (event.view == nullptr)
        return;
    const FPPoint<std::int32_t> point(event.x, event.y);
    if (event.view->IsInTerrainPopup(point))
        event.view->HideTerrainPopup();
    else
        event.view->ShowContextMenu(point, event.GetMapPoint());
}

void ToolState::OnRightClickConfirmed(const ToolEvent&) {}
void ToolState::OnRightDoubleClick(const ToolEvent& event)
{
    OnRightClick(event);
}

bool ToolState::OnKeyDown(const ToolEvent& event)
{
    return ToolKeyboard::OnKeyDown(event);
}

// Releasing a key other than Escape ends a temporary tool; with none active RestoreSavedTool does
// nothing. The key is reported as unhandled either way.
bool ToolState::OnKeyUp(const ToolEvent& event)
{
    if (event.key != ToolKey::kEscape)
        RestoreSavedTool();
    return false;
}

std::int32_t ToolState::GetCursorId() const
{
    return m_rightDragging ? 3 : 0;
}

namespace
{
ToolFactory* g_factory = nullptr;
}

ToolFactory::ToolFactory()
{
    g_factory = this;
}

// Clears the registration only if it is still this factory's own, so destroying an earlier factory
// does not unregister a later one.
ToolFactory::~ToolFactory()
{
    if (g_factory == this)
        g_factory = nullptr;
}

std::unique_ptr<ToolState> ToolFactory::CreateArrow()
{
    return std::make_unique<ToolArrow>();
}

std::unique_ptr<ToolState> ToolFactory::CreateNewTask(std::int32_t taskType)
{
    return std::make_unique<ToolNewTask>(taskType);
}

// Null means the tool is not available, for example a line of sight tool without usable terrain,
// or an id not listed here. Callers must test for it before giving up the current tool.
std::unique_ptr<ToolState> ToolFactory::CreateOther(std::int32_t toolId)
{
    switch (toolId) {
    case ToolId::kAirStrike:
        return std::make_unique<ToolAirStrike>();
    case ToolId::kMag:
        return std::make_unique<ToolMag>();
    case ToolId::kDrag:
        return std::make_unique<ToolDrag>();
    case ToolId::kLOS:
        return ToolLOS::HasUsableTerrain() ? std::make_unique<ToolLOS>() : nullptr;
    case ToolId::kLOSArea:
        return ToolLOS::HasUsableTerrain() ? std::make_unique<ToolLOSArea>() : nullptr;
    case ToolId::kUnitLOS:
        return ToolLOS::HasUsableTerrain() ? std::make_unique<ToolUnitLOS>() : nullptr;
    case ToolId::kUnitToUnitLOS:
        return std::make_unique<ToolUnitToUnitLOS>();
    case ToolId::kSep:
        return CreateSep();
    default:
        return nullptr;
    }
}

std::unique_ptr<ToolState> ToolFactory::CreatePath(std::int32_t mode, std::int32_t value)
{
    if (!ToolLOS::HasUsableTerrain())
        return nullptr;
    return std::make_unique<ToolPath>(mode, value);
}

std::unique_ptr<ToolState> ToolFactory::CreateSep()
{
    if (!CurrentDocumentIsEditor())
        return nullptr;
    return std::make_unique<ToolSep>();
}

std::unique_ptr<ToolPathDisplay> ToolFactory::CreatePathDisplay(const std::vector<FPPoint<std::int32_t>>& route,
                                                                const MapSearchCostGrid& visited)
{
    return std::make_unique<Win32ToolPathDisplay>(route, visited);
}

ToolFactory& GetToolFactory()
{
    static ToolFactory standard;
    return g_factory != nullptr ? *g_factory : standard;
}

ToolState* GetActiveTool()
{
    return g_current.get();
}

// The tool that remains once a temporary one ends: with the arrow covered by kMag this gives the
// arrow's id, while GetActiveToolId gives kMag. Zero means no tool.
std::int32_t GetPersistentToolId()
{
    if (g_saved)
        return g_saved->GetToolId();
    return g_current ? g_current->GetToolId() : 0;
}

std::int32_t GetActiveToolId()
{
    return g_current ? g_current->GetToolId() : 0;
}

// A tool that has already been replaced gets false, since it is no longer g_current.
bool IsTemporary(const ToolState* tool)
{
    return g_saved != nullptr && tool != nullptr && tool == g_current.get();
}

FPSubject& GetToolSubject()
{
    static FPSubject subject;
    return subject;
}

// The covered tool is dropped first, so the selection is permanent. If nothing can be made for the
// id, the current tool stays in place, and the notices are sent all the same.
void SelectTool(std::int32_t id)
{
    BeforeChange();
    Retire(std::move(g_saved));
    std::unique_ptr<ToolState> made;
    switch (id) {
    case ToolId::kArrow:
        made = GetToolFactory().CreateArrow();
        break;
    case ToolId::kAirStrike:
    case ToolId::kMag:
    case ToolId::kDrag:
    case ToolId::kLOS:
    case ToolId::kLOSArea:
    case ToolId::kUnitLOS:
    case ToolId::kUnitToUnitLOS:
    case ToolId::kSep:
        made = GetToolFactory().CreateOther(id);
        break;
    default:
        break;
    }
    if (made) {
        Retire(std::move(g_current));
        g_current = std::move(made);
    }
    AfterChange();
}

// The old tool is retired before the new one is built, so GetActiveTool returns null while the
// factory runs.
void SelectNewTaskTool(std::int32_t taskType)
{
    BeforeChange();
    Retire(std::move(g_saved));
    Retire(std::move(g_current));
    g_current = GetToolFactory().CreateNewTask(taskType);
    AfterChange();
}

// Builds the tool first: if the factory refuses, the current and covered tools stay and no
// observer is told of a change.
void SelectPathTool(std::int32_t mode, std::int32_t value)
{
    std::unique_ptr<ToolState> made = GetToolFactory().CreatePath(mode, value);
    if (!made)
        return;
    BeforeChange();
    Retire(std::move(g_saved));
    Retire(std::move(g_current));
    g_current = std::move(made);
    AfterChange();
}

void SelectTemporaryTool(std::int32_t id)
{
    // A repeated request keeps the running tool together with its state.
    if (g_current && g_current->GetToolId() == id)
        return;
    std::unique_ptr<ToolState> made = GetToolFactory().CreateOther(id);
    if (!made)
        return;
    BeforeChange();
    // Only the first covered tool is saved. Going from arrow to kMag to kDrag retires kMag and
    // keeps the arrow, so restoring leads back to the arrow.
    if (!g_saved)
        g_saved = std::move(g_current);
    else
        Retire(std::move(g_current));
    g_current = std::move(made);
    AfterChange();
}

void RestoreSavedTool()
{
    if (!g_saved)
        return;
    BeforeChange();
    Retire(std::move(g_current));
    // The same object returns with its state intact, and the move empties g_saved, so it no longer
    // counts as covered when observers are notified.
    g_current = std::move(g_saved);
    AfterChange();
}

// Only parks the tools, without notices; DeleteRetiredTools must follow to destroy them.
void ReleaseTools()
{
    Retire(std::move(g_saved));
    Retire(std::move(g_current));
}

// Call it when no tool method is running. The swap empties the shared list first, so a tool
// retired by a destructor goes into that list and not into the one being destroyed.
void DeleteRetiredTools()
{
    std::vector<std::unique_ptr<ToolState>> retired;
    retired.swap(g_retired);
}

// The table is built once and lives until the program ends, so the returned pointer stays valid.
// Keys without a name, and codes out of range, give an empty string.
const char* GetKeyName(std::int32_t key)
{
    static const std::array<std::string, ToolKey::kCount> names = [] {
        std::array<std::string, ToolKey::kCount> table;
        // Digit and letter keys have their character codes as key codes, so entry 65 is "A".
        for (char c = '0'; c <= '9'; ++c)
            table[static_cast<std::size_t>(c)] = std::string(1, c);
        for (char c = 'A'; c <= 'Z'; ++c)
            table[static_cast<std::size_t>(c)] = std::string(1, c);
        table[47] = "/";
        table[ToolKey::kBackspace] = "Backspace";
        table[ToolKey::kTab] = "Tab";
        table[ToolKey::kEscape] = "Escape";
        for (int f = 0; f < 12; ++f)
            table[static_cast<std::size_t>(ToolKey::kF1 + f)] = "F" + std::to_string(f + 1);
        table[ToolKey::kEnter] = "Enter";
        table[ToolKey::kDelete] = "Delete";
        table[ToolKey::kHome] = "Home";
        table[ToolKey::kEnd] = "End";
        table[ToolKey::kPageUp] = "Page Up";
        table[ToolKey::kPageDown] = "Page Down";
        table[ToolKey::kLeft] = "Left";
        table[ToolKey::kRight] = "Right";
        table[ToolKey::kUp] = "Up";
        table[ToolKey::kDown] = "Down";
        return table;
    }();
    if (key < 0 || key >= ToolKey::kCount)
        return "";
    return names[static_cast<std::size_t>(key)].c_str();
}

// A result of -1 stands for no resource: entry 2 holds it, and ids outside 0 to 30 give it too.
std::int32_t GetCursorResource(std::int32_t cursorId)
{
    static constexpr std::array<std::int32_t, 31> kResources = {
        32512, 1879, -1,   1878, 1876, 1877, 1877, 18880, 1899, 1896, 1895, 1900, 1897, 1898, 1881, 1893,
        1884,  1885, 1882, 1903, 1904, 1902, 1894, 1886,  1888, 1890, 1892, 1901, 1905, 1906, 2410};
    if (cursorId < 0 || cursorId >= static_cast<std::int32_t>(kResources.size()))
        return -1;
    return kResources[static_cast<std::size_t>(cursorId)];
}

namespace
{
// A local static is constructed on first use, so the sink can be set or called during static
// initialisation elsewhere.
std::function<void(const std::string&)>& ToolStatusSink()
{
    static std::function<void(const std::string&)> sink;
    return sink;
}
} // namespace

void SetToolStatusSink(std::function<void(const std::string&)> sink)
{
    ToolStatusSink() = std::move(sink);
}

void ShowToolStatus(const std::string& text)
{
    // An empty std::function tests false; calling it would throw, so text shown before a sink is
    // set is dropped.
    if (const auto& sink = ToolStatusSink())
        sink(text);
}
