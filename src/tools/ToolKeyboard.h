#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>
#include <vector>

class GameAnimForceObject;
class GameDocument;
class ToolView;
struct ToolEvent;

// The keys every map tool shares: game speed and pause, tool and task hot
// keys, the map display keys, and the keyboard selection of units (arrow
// keys and Tab). A tool handles its own few keys and passes the rest here
// through ToolState::OnKeyDown. Interface thread only.
class ToolKeyboard
{
public:
    // Notifications on the tool subject for the keys N, O, H, I and Q.
    static constexpr std::int32_t kNewTaskKeyCode = 819922;
    static constexpr std::int32_t kOrdersKeyCode = 819904;
    static constexpr std::int32_t kHoldKeyCode = 819918;
    static constexpr std::int32_t kIntelFilterKeyCode = 819917;
    static constexpr std::int32_t kQueryKeyCode = 819925;

    // One candidate of a keyboard selection: a unit and the kind it is taken as.
    struct Candidate
    {
        GameAnimForceObject* unit = nullptr;
        std::int32_t kind = 0;
    };

    // The key code of a task type's hot key in a game or in the editor (0: none).
    static std::int32_t GetTaskHotKey(std::int32_t taskType, bool inGame);
    static std::int32_t GetToolHotKey(std::int32_t toolId);

    // The shared commands; true when the key was handled.
    static bool OnKeyDown(const ToolEvent& event);

    // Whether the view shows the unit: on the map, let through by the view's
    // units switch and unit filter.
    static bool IsShownInView(const GameAnimForceObject& unit, const ToolView& view);

    // The arrow keys (without Ctrl): the units the key takes, in order.
    static std::vector<Candidate> StepThroughUnits(const ToolEvent& event);
    // Tab: selects the next senior unit with (or, with Shift, without) an order.
    static void SelectSenior(const ToolEvent& event);
    // Ctrl+Down with one unit selected: the next waypoint of the unit's task
    // routes, task after task and round again (where it stands is kept from
    // press to press for the whole run), taken as a task waypoint.
    static void StepTaskWayPoints(const ToolEvent& event);
    // Ctrl+Up with one unit selected: the end point of each of the unit's
    // shown pending orders in the plan, taken as a plan waypoint; pressed
    // again on a selected one, the map goes back to the unit.
    static void ToggleOrderEndPoints(const ToolEvent& event);

    // A report the player picked, in the message log or over the map: its
    // unit (class and object ID, 0 for none) becomes the selection and the
    // first view scrolls its place (-1, -1 for none) into sight.
    static void ShowReportUnit(GameDocument& game, std::int32_t classID, std::int32_t objectID,
                               FPPoint<std::int32_t> location);
    // Home, End, Page Up and Page Down in a game: the current report over the
    // map is shown again, the newest becomes current, or the current one
    // steps back or on; the current report then shows its unit.
    static void StepReports(GameDocument& game, std::int32_t key);
};
