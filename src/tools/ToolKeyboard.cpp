/*
 * Turns key presses into changes of the selection, the active tool, the view's options and the
 * game's speed, or into notices to the tool subject. OnKeyDown tries its own cases first, then the
 * unit information keys, the unit filter keys and last the hot keys of the new-task tools. The
 * arrow keys go through SelectByArrow, which starts at a side's root unit or takes candidates from
 * StepThroughUnits, and only then changes the selection. The helpers that read the order of battle
 * or the plan take the simulation's state lock for themselves, so a caller must not hold it
 * already. The place reached by Ctrl+Down is kept between key presses.
 */
#include "tools/ToolKeyboard.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMapViewOptions.h"
#include "mapview/MapMessages.h"
#include "mapview/ToolViewReports.h"
#include "scenario/ScenClassIds.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenSide.h"
#include "tasks/TaskEnumerations.h"
#include "tools/ToolForceFinder.h"
#include "tools/ToolPalette.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"
#include "tools/ToolView.h"

#include <algorithm>
#include <mutex>

namespace
{
namespace K = ToolSelectionKind;

constexpr std::int32_t kComma = 44;
constexpr std::int32_t kPeriod = 46;
constexpr std::int32_t kBackQuote = 96;
constexpr std::int32_t kSpace = 32;
// Last type, itself included, that the hot key search in OnKeyDown tries; a hot key given to a
// higher type would not be found.
constexpr std::int32_t kLastTaskType = 26;

// Null means that no game is shown, either because there is no view or because its document is of
// another kind. The key handlers use this to tell a game from the editor.
GameDocument* GameOf(const ToolEvent& event)
{
    return event.view != nullptr ? dynamic_cast<GameDocument*>(event.view->GetDocument()) : nullptr;
}

// A view with a document that is no game counts as the editor; without a view or a document it is
// neither.
bool InEditor(const ToolEvent& event)
{
    return event.view != nullptr && event.view->GetDocument() != nullptr && GameOf(event) == nullptr;
}

// The model is read under the simulation's state lock while a game runs.
std::unique_lock<std::mutex> LockModel(const ToolEvent& event)
{
    // The caller must keep the returned lock in a named variable, since a discarded one unlocks at
    // once. The mutex is not recursive: calling this again on the same thread while the lock is
    // held would block for good.
    GameDocument* game = GameOf(event);
    if (game != nullptr && game->GetEventThread() != nullptr)
        return std::unique_lock<std::mutex>(game->GetEventThread()->GetStateLock());
    // Without a running event thread there is nobody to lock out, and the empty lock holds
    // nothing.
    return {};
}

// Null gives null, here and in the two helpers below, and so does an object of another class. A
// chain such as RealOf(SelectedUnit(entry)) therefore needs only one check at its end.
GameAnimForceObject* AnimOf(const ScenBaseForce* unit)
{
    return unit != nullptr ? dynamic_cast<GameAnimForceObject*>(unit->GetAnimForce()) : nullptr;
}

ScenRealForce* RealOf(const GameAnimForceObject* unit)
{
    return unit != nullptr ? dynamic_cast<ScenRealForce*>(unit->GetForce()) : nullptr;
}

GameAnimForceObject* SelectedUnit(const ToolSelections::Entry& entry)
{
    const auto* force = dynamic_cast<const ToolSelectedForce*>(entry.get());
    return force != nullptr ? force->GetAnimForce() : nullptr;
}

// The unit's place in the order of battle: its second superior, which a
// change of the headquarters that orders it (its current superior) leaves
// alone; its current superior when it has no second one.
ScenRealForce* TreeSuperior(const ScenRealForce& unit)
{
    ScenRealForce* second = unit.GetSecondSuperior();
    return second != nullptr ? second : unit.GetSuperior();
}

// The unit's brothers under its superior in the order of battle, in the
// superior's order (the unit alone when it has none).
std::vector<ScenRealForce*> Siblings(const ScenRealForce& unit)
{
    std::vector<ScenRealForce*> siblings;
    if (const ScenRealForce* superior = TreeSuperior(unit))
        for (std::int32_t i = 0; i < superior->GetSubordinates().GetSize(); ++i)
            if (ScenRealForce* sibling = superior->GetSubordinates()[i].Get())
                siblings.push_back(sibling);
    // The result must contain the unit, because Sibling works from its position. When there is no
    // superior, or the superior's list does not name the unit, the list is replaced by the unit
    // alone.
    if (std::find(siblings.begin(), siblings.end(), &unit) == siblings.end())
        siblings.assign(1, const_cast<ScenRealForce*>(&unit));
    return siblings;
}

// The next (step 1) or previous (step -1) brother, wrapping at both ends.
ScenRealForce* Sibling(const ScenRealForce& unit, int step)
{
    const std::vector<ScenRealForce*> siblings = Siblings(unit);
    const auto count = static_cast<std::int32_t>(siblings.size());
    const auto at = static_cast<std::int32_t>(std::find(siblings.begin(), siblings.end(), &unit) - siblings.begin());
    // Adding count keeps the index from going negative: with four brothers, step -1 from index 0
    // gives (0 - 1 + 4) % 4 = 3. A unit without brothers gets itself back, which callers take as
    // the end of the round.
    return siblings[static_cast<std::size_t>((at + step + count) % count)];
}

void ScrollTo(ToolView* view, const GameAnimForceObject& unit)
{
    if (view != nullptr)
        view->EnsureVisible(unit.GetDisplayLocation());
}

// Uses event.view unchecked, which holds because OnKeyDown turns away events without a view before
// it looks at the key.
void SetUnitInfo(const ToolEvent& event, FPMapViewOptions& options, std::int32_t mode)
{
    options.SetUnitInfoMode(mode);
    event.view->RepaintIfAllowed();
}

// The unit information keys F1 to F7; false for another key.
bool UnitInfoKey(const ToolEvent& event, FPMapViewOptions& options)
{
    const std::int32_t mode = options.GetUnitInfoMode();
    // Counts from F1, so 0 is F1 and 10 is F11. F8 to F10 have no case and are passed on as
    // unknown keys.
    switch (event.key - ToolKey::kF1) {
    case 0:
    case 1:
    case 2:
    case 3:
        SetUnitInfo(event, options, event.key - ToolKey::kF1);
        return true;
    case 4:
        // F5 switches between modes 4 and 5, and from any other mode it starts at 4.
        SetUnitInfo(event, options, mode == 4 ? 5 : 4);
        return true;
    case 5:
        // F6 goes round modes 6 to 9: 6 leads to 7, 9 back to 6, and a mode outside the range to 6
        // as well.
        SetUnitInfo(event, options, mode >= 6 && mode < 9 ? mode + 1 : 6);
        return true;
    case 6:
        // F7 goes round modes 10 to 14 in the same way.
        SetUnitInfo(event, options, mode >= 10 && mode < 14 ? mode + 1 : 10);
        return true;
    case 10:
        // Mode 16 is set in the editor only, but the key counts as used in a game too, so that it
        // goes no further.
        if (InEditor(event))
            SetUnitInfo(event, options, 16);
        return true;
    case 11:
        return true;
    default:
        return false;
    }
}

// The digit keys and - = \ choose the unit filter; false for another key.
bool UnitFilterKey(const ToolEvent& event, FPMapViewOptions& options)
{
    std::int32_t filter = -1;
    switch (event.key) {
    case '1': filter = 0; break;
    case '2': filter = 1; break;
    case '3': filter = 2; break;
    // A second press switches to the neighbouring filter: 3 becomes 4, and 4 becomes 3 again. The
    // 8 key does the same with 8 and 9.
    case '4': filter = options.GetUnitFilter() == 3 ? 4 : 3; break;
    case '5': filter = 5; break;
    case '6': filter = 6; break;
    case '7': filter = 7; break;
    case '8': filter = options.GetUnitFilter() == 8 ? 9 : 8; break;
    case '9': filter = 10; break;
    case '0': filter = 11; break;
    case '-': filter = 12; break;
    case '=': filter = 13; break;
    case '\\': filter = 14; break;
    default: return false;
    }
    // The whole selection goes, waypoints included, so that no unit stays selected which the new
    // filter hides.
    GetToolSelections().ClearSelection(K::kAll);
    options.SetUnitFilter(filter);
    return true;
}

bool SelectByArrow(const ToolEvent& event)
{
    ToolSelections& selections = GetToolSelections();
    std::vector<ToolKeyboard::Candidate> candidates;
    {
        const auto lock = LockModel(event);
        const ToolSelections::Entries& forces = selections.GetSelectedForces();
        const bool reinforcements = selections.HasSelection(K::kReinforcement) ||
                                    selections.HasSelection(K::kForceSecondPass);
        // With no unit selected, or with a selection holding reinforcements or units of the second
        // pass, the walk starts afresh at the root of the side.
        if (forces.empty() || reinforcements) {
            const ScenRealForce* root = nullptr;
            // In a game the root is that of the game's side; elsewhere it is that of the side
            // selected, if there is one.
            if (GameDocument* game = GameOf(event)) {
                if (const ScenSide* side = game->GetSide())
                    root = side->GetOnMapRootForce();
            } else if (const ScenSide* side = selections.GetSelectedSide()) {
                root = side->GetOnMapRootForce();
            }
            GameAnimForceObject* unit = AnimOf(root);
            if (unit != nullptr && ToolKeyboard::IsShownInView(*unit, *event.view))
                candidates.push_back({unit, K::kForce});
        }
    }
    // StepThroughUnits takes the state lock itself, so it must come after the block above has
    // released it. It also steps in when the root was wanted but is not shown while units are
    // selected.
    if (candidates.empty() && !selections.GetSelectedForces().empty())
        candidates = ToolKeyboard::StepThroughUnits(event);
    // Nothing to go to: the selection stays as it is, and the key still counts as used.
    if (candidates.empty())
        return true;
    // Cleared only once there is something to select. With Shift the candidates are added to the
    // selection instead.
    if (!event.shift)
        selections.ClearSelection(K::kAll);
    for (const ToolKeyboard::Candidate& candidate : candidates)
        selections.Select(ToolSelectedForce(candidate.unit, candidate.kind));
    // The map follows only when a single unit ends up selected; a growing group leaves it where it
    // is.
    if (selections.GetSelectedForces().size() == 1)
        ScrollTo(event.view, *candidates.back().unit);
    return true;
}

// The one selected unit, or null when none or several are selected.
GameAnimForceObject* OnlySelectedUnit()
{
    const ToolSelections::Entries& forces = GetToolSelections().GetSelectedForces();
    return forces.size() == 1 ? SelectedUnit(forces.front()) : nullptr;
}

// Where Ctrl+Down stands in the selected unit's routes: kept for the whole
// run, whichever unit is selected.
std::size_t g_keyStepTask = 0;
std::size_t g_keyStepWayPoint = 0;

// Insertion by seniority over units in object-ID order, so that equals keep
// a fixed order whatever the tree's order was.
void SortBySeniority(std::vector<ScenRealForce*>& units)
{
    std::sort(units.begin(), units.end(),
              [](const ScenRealForce* a, const ScenRealForce* b) { return a->GetObjectID() < b->GetObjectID(); });
    std::vector<ScenRealForce*> sorted;
    for (ScenRealForce* unit : units) {
        auto place = sorted.end();
        // The unit moves forward past those it is senior to and stops at an equal, which therefore
        // keeps its place by object ID. If 3 and 5 are equals and 9 is senior to both, the result
        // is 9, 3, 5. Comparing in pairs like this does not need IsSeniorTo to be a strict
        // ordering, as std::sort would.
        while (place != sorted.begin() && unit->IsSeniorTo(*(place - 1)))
            --place;
        sorted.insert(place, unit);
    }
    units.swap(sorted);
}
} // namespace

// 0 means that the type has no hot key. The letters depend on where they are used: S stands for
// type 4 outside a game only, because in a game that key takes the air strike tool.
std::int32_t ToolKeyboard::GetTaskHotKey(std::int32_t taskType, bool inGame)
{
    if (!inGame) {
        switch (taskType) {
        case 4: return 'S';
        case 5: return 'C';
        case 13: return 'D';
        case 16: return 'N';
        case 25: return 'X';
        default: return 0;
        }
    }
    switch (taskType) {
    case 0: return 'M';
    case 2: return 'P';
    case 3: return 'A';
    case 5: return 'C';
    case 9: return 'B';
    case 11: return 'F';
    case 13: return 'D';
    case 14: return 'Y';
    case 15: return 'W';
    case 16: return 'E';
    case 17: return '/';
    case 19: return 'R';
    case 22: return 'V';
    case 25: return 'X';
    default: return 0;
    }
}

// OnKeyDown does not consult this table but has its own cases for these letters, so a change here
// must be made there too.
std::int32_t ToolKeyboard::GetToolHotKey(std::int32_t toolId)
{
    switch (toolId) {
    case ToolId::kAirStrike: return 'S';
    case ToolId::kLOS: return 'L';
    case ToolId::kLOSArea: return 'K';
    case ToolId::kUnitToUnitLOS: return 'T';
    default: return 0;
    }
}

// Whether the switch, the unit's status and the filter let the unit be shown, not whether it lies
// in the visible part of the map. That is why a unit chosen by key may still have to be scrolled
// to.
bool ToolKeyboard::IsShownInView(const GameAnimForceObject& unit, const ToolView& view)
{
    const FPMapViewOptions* options = view.GetMapViewOptions();
    if (options != nullptr && !options->GetSwitch(FPMapViewOptions::kUnitsShownSwitch))
        return false;
    const std::int32_t status = unit.GetData().GetStatus();
    if (status != GameAnimForceData::kOnMap && status != GameAnimForceData::kRouting &&
        status != GameAnimForceData::kRoutRecovery)
        return false;
    return options == nullptr || unit.PassesUnitFilter(*options);
}

// Works out what an arrow key should select without changing the selection itself. An empty result
// means that there is nowhere to go.
std::vector<ToolKeyboard::Candidate> ToolKeyboard::StepThroughUnits(const ToolEvent& event)
{
    std::vector<Candidate> candidates;
    ToolSelections& selections = GetToolSelections();
    if (selections.GetSelectedForces().empty() || event.view == nullptr)
        return candidates;
    // Held until the function returns, since every step below follows links of the order of
    // battle.
    const auto lock = LockModel(event);
    // The first entry of the selection is the anchor from which the steps are counted, however
    // many units are selected.
    const ToolSelections::Entry& first = selections.GetSelectedForces().front();
    GameAnimForceObject* anchorUnit = SelectedUnit(first);
    ScenRealForce* anchor = RealOf(anchorUnit);
    if (anchor == nullptr)
        return candidates;
    const auto shown = [&event](const ScenRealForce* unit) {
        const GameAnimForceObject* object = AnimOf(unit);
        return object != nullptr && IsShownInView(*object, *event.view);
    };
    const auto selected = [](const ScenRealForce* unit) {
        const GameAnimForceObject* object = AnimOf(unit);
        return object != nullptr && object->IsSelected();
    };
    const std::int32_t kind = first->GetKind();
    if (kind != K::kForce && kind != K::kForceAdded) {
        // Other units step among their brothers, as units of the other kind.
        const int step = event.key == ToolKey::kRight || event.key == ToolKey::kUp ? 1 : -1;
        // Goes round the brothers until one is shown or the round is back at the anchor. A unit
        // alone is its own brother, so the loop does not run and nothing is returned.
        for (ScenRealForce* unit = Sibling(*anchor, step); unit != anchor; unit = Sibling(*unit, step))
            if (shown(unit)) {
                candidates.push_back({AnimOf(unit), K::kForceOther});
                break;
            }
        return candidates;
    }
    if (event.key == ToolKey::kDown) {
        // Shift+Down widens the selection by one level: each selected unit is listed together with
        // its subordinates that are shown and not yet selected. A selected unit with three shown
        // subordinates, one of them selected already, gives three entries.
        if (event.shift) {
            for (const ToolSelections::Entry& entry : selections.GetSelectedForces()) {
                ScenRealForce* unit = RealOf(SelectedUnit(entry));
                if (unit == nullptr)
                    continue;
                candidates.push_back({AnimOf(unit), K::kForce});
                for (std::int32_t i = 0; i < unit->GetSubordinates().GetSize(); ++i) {
                    ScenRealForce* below = unit->GetSubordinates()[i].Get();
                    if (below != nullptr && shown(below) && !selected(below))
                        candidates.push_back({AnimOf(below), K::kForce});
                }
            }
            return candidates;
        }
        // Without Shift only the first subordinate shown is taken. If none is, the empty result
        // leaves the present selection alone.
        for (std::int32_t i = 0; i < anchor->GetSubordinates().GetSize(); ++i) {
            ScenRealForce* below = anchor->GetSubordinates()[i].Get();
            if (below != nullptr && shown(below)) {
                candidates.push_back({AnimOf(below), K::kForce});
                break;
            }
        }
        return candidates;
    }
    // Left, Right and Up: from the anchor to its brothers or up its superiors,
    // up to the first unit shown and not yet selected.
    candidates.push_back({anchorUnit, K::kForce});
    ScenRealForce* unit = anchor;
    // The limit ends the walk even if the links lead neither back to the anchor nor to a unit
    // without a superior.
    for (std::int32_t guard = 0; guard < 4096; ++guard) {
        if (event.key == ToolKey::kUp)
            unit = TreeSuperior(*unit);
        else
            unit = Sibling(*unit, event.key == ToolKey::kRight ? 1 : -1);
        // Null is the top of the tree on the way up; the anchor means that the brothers have been
        // gone round once.
        if (unit == nullptr || unit == anchor)
            break;
        if (!shown(unit))
            continue;
        // Without Shift each unit reached replaces the one before; with Shift those passed stay
        // listed. From A, with B selected and C not, Right gives C alone, and Shift+Right gives A,
        // B and C. If no other unit is shown, A alone remains.
        if (!event.shift)
            candidates.clear();
        candidates.push_back({AnimOf(unit), K::kForce});
        if (!selected(unit))
            break;
    }
    return candidates;
}

// Each press moves on to the next shown unit by seniority: among those with an order, or with
// Shift among those that have none or only hold.
void ToolKeyboard::SelectSenior(const ToolEvent& event)
{
    GameDocument* game = GameOf(event);
    if (game == nullptr || event.view == nullptr)
        return;
    ToolSelections& selections = GetToolSelections();
    ScenRealForce* reference = nullptr;
    // Read before the selection is cleared below, since it tells where to go on. It stays null
    // when several units are selected.
    if (selections.HasSelection(K::kForce) && selections.GetSelectedForces().size() == 1)
        reference = RealOf(SelectedUnit(selections.GetSelectedForces().front()));
    selections.ClearSelection(K::kAll);
    GameAnimForceObject* chosen = nullptr;
    {
        const auto lock = LockModel(event);
        const ScenSide* side = game->GetSide();
        ScenRealForce* root = side != nullptr ? side->GetOnMapRootForce() : nullptr;
        if (root == nullptr)
            return;
        std::vector<ScenRealForce*> units = root->CollectSubtree();
        units.insert(units.begin(), root);
        const GamePlan& plan = game->GetGamePlan();
        std::vector<ScenRealForce*> qualifying;
        for (ScenRealForce* unit : units) {
            const GameAnimForceObject* object = AnimOf(unit);
            if (object == nullptr || !IsShownInView(*object, *event.view))
                continue;
            const GameTask* task = plan.FindTaskForForce(unit);
            // A unit holding its place counts as free with Shift, yet without Shift it counts as
            // having an order, so it turns up in both rounds.
            const bool qualifies = event.shift ? (task == nullptr || task->GetType() == TaskType::kHold)
                                               : task != nullptr;
            if (qualifies)
                qualifying.push_back(unit);
        }
        if (qualifying.empty())
            return;
        SortBySeniority(qualifying);
        auto next = std::find(qualifying.begin(), qualifying.end(), reference);
        // A reference that is missing or does not qualify starts the round at the first unit, and
        // the last unit leads back to the first. The left-hand test must come first, as the end of
        // the list may not be advanced.
        if (next == qualifying.end() || ++next == qualifying.end())
            next = qualifying.begin();
        chosen = AnimOf(*next);
    }
    // Selecting and scrolling wait until the state lock has been released.
    if (chosen == nullptr)
        return;
    selections.Select(ToolSelectedForce(chosen, K::kForce));
    ScrollTo(event.view, *chosen);
}

bool ToolKeyboard::OnKeyDown(const ToolEvent& event)
{
    // The repeats of a key held down are ignored, so that one press means one step.
    if (event.repeat || event.view == nullptr)
        return false;
    GameDocument* game = GameOf(event);
    FPMapViewOptions* options = event.view->GetMapViewOptions();
    ToolSelections& selections = GetToolSelections();
    const std::int32_t key = event.key;
    switch (key) {
    case kComma:
        // The speed stays within 0 to 4. The comma and the period count as used even when no game
        // is shown.
        if (game != nullptr && game->GetLocalSpeed() > 0)
            game->SetLocalSpeed(game->GetLocalSpeed() - 1);
        return true;
    case kPeriod:
        if (game != nullptr && game->GetLocalSpeed() < 4)
            game->SetLocalSpeed(game->GetLocalSpeed() + 1);
        return true;
    case kSpace:
        if (game != nullptr)
            game->TogglePause();
        return true;
    case 'Z':
        SelectTemporaryTool(ToolId::kMag);
        return true;
    case ToolKey::kEscape:
        // Only a lasting tool gives way to the arrow; a temporary one is left as it is.
        if (!IsTemporary(GetActiveTool()) && GetActiveTool() != nullptr &&
            GetActiveTool()->GetToolId() != ToolId::kArrow)
            SelectTool(ToolId::kArrow);
        return true;
    case ToolKey::kEnter:
        // Opens the data of the first selected unit, outside a game only.
        if (game == nullptr && (selections.HasSelection(K::kForce) || selections.HasSelection(K::kForceOther)) &&
            !selections.GetSelectedForces().empty())
            event.view->ShowData(*selections.GetSelectedForces().front());
        return true;
    case ToolKey::kHome:
    case ToolKey::kEnd:
    case ToolKey::kPageUp:
    case ToolKey::kPageDown:
        if (game != nullptr)
            StepReports(*game, event.key);
        return true;
    case ToolKey::kLeft:
    case ToolKey::kRight:
    case ToolKey::kUp:
    case ToolKey::kDown:
        // With Ctrl, Down steps through waypoints and Up toggles the end points, while Left and
        // Right do nothing but still count as used.
        if (!event.ctrl)
            return SelectByArrow(event);
        if (event.key == ToolKey::kDown)
            ToolKeyboard::StepTaskWayPoints(event);
        else if (event.key == ToolKey::kUp)
            ToolKeyboard::ToggleOrderEndPoints(event);
        return true;
    case ToolKey::kTab:
        if (game != nullptr) {
            SelectSenior(event);
            return true;
        }
        break;
    case 'T':
        if (game != nullptr)
            SelectTool(ToolId::kUnitToUnitLOS);
        break;
    case 'L':
        SelectTool(ToolId::kLOS);
        break;
    case 'K':
        SelectTool(ToolId::kLOSArea);
        break;
    case 'S':
        if (game != nullptr) {
            // Copied out under the lock, so that the tool is changed after its release. In a game
            // S ends here even without sorties left; elsewhere it goes on to the hot keys of the
            // tasks.
            bool strikesLeft = false;
            {
                const auto lock = LockModel(event);
                const ScenSide* side = game->GetSide();
                strikesLeft = side != nullptr && !side->GetAirSorties().empty();
            }
            if (strikesLeft)
                SelectTool(ToolId::kAirStrike);
            return true;
        }
        break;
    case kBackQuote:
        if (options != nullptr)
            options->ToggleMilitarySymbols();
        return true;
    case 'I':
        if (options != nullptr)
            options->NextIntelFilter();
        ToolView::InvalidateAllViews();
        GetToolSubject().Notify(kIntelFilterKeyCode, nullptr);
        return true;
    case 'G':
        if (options != nullptr)
            options->ToggleSwitch(FPMapViewOptions::kGridSwitch);
        return true;
    case 'H':
        // Sent only when exactly one unit is selected, though the key is used up in either case.
        if (selections.HasSelection(K::kForce) && selections.GetSelectedForces().size() == 1)
            GetToolSubject().Notify(kHoldKeyCode, nullptr);
        return true;
    case 'J':
        if (options != nullptr)
            options->ToggleSwitch(FPMapViewOptions::kVictoryObjectivesSwitch);
        return true;
    case 'N':
        GetToolSubject().Notify(kNewTaskKeyCode, nullptr);
        return true;
    case 'O':
        GetToolSubject().Notify(kOrdersKeyCode, nullptr);
        return true;
    case 'Q':
        GetToolSubject().Notify(kQueryKeyCode, nullptr);
        return true;
    case 'U':
        if (options != nullptr)
            options->ToggleUnits();
        return true;
    default:
        if (options != nullptr && (UnitInfoKey(event, *options) || UnitFilterKey(event, *options)))
            return true;
        break;
    }
    // A task's hot key takes the new-task tool of that type when the
    // selected units can take such an order and orders may be given to
    // them: when its button is enabled.
    const bool unitsSelected = selections.HasSelection(K::kForce) || selections.HasSelection(K::kForceAdded) ||
                               selections.GetSelectedSide() != nullptr;
    // Outside a game there is no restriction on giving orders.
    const bool mayOrder = game == nullptr || ToolPalette::GameTakesOrders(*game);
    // Only keys that no case above has returned for get this far. 0 is shut out because
    // GetTaskHotKey uses it for types without a key. A type the selected units cannot take is
    // passed over and the search goes on.
    for (std::int32_t type = 0; type <= kLastTaskType; ++type)
        if (key != 0 && GetTaskHotKey(type, game != nullptr) == key && selections.CanCreateTask(type)) {
            // The letter fits, but no order can be given now: the key is reported as unused and
            // the tool stays.
            if (!unitsSelected || !mayOrder)
                return false;
            SelectNewTaskTool(type);
            return true;
        }
    return false;
}

void ToolKeyboard::ShowReportUnit(GameDocument& game, std::int32_t classID, std::int32_t objectID,
                                  FPPoint<std::int32_t> location)
{
    // With object ID 0 there is no unit to select, and the selection stays; the map may still move
    // to the place.
    if (objectID != 0) {
        GameAnimForceObject* unit = nullptr;
        bool enemy = false;
        {
            std::unique_lock<std::mutex> lock;
            if (GameEventThread* thread = game.GetEventThread())
                lock = std::unique_lock<std::mutex>(thread->GetStateLock());
            auto* force = dynamic_cast<ScenBaseForce*>(game.GetScenarioDatabase().GetObject(classID, objectID));
            if (force != nullptr) {
                unit = AnimOf(force);
                enemy = force->IsIntelForce();
            }
        }
        if (unit != nullptr) {
            ToolSelections& selections = GetToolSelections();
            selections.ClearSelection(K::kAll);
            // Sightings are selected as units of the other kind, so the arrow keys treat them as
            // they do enemy pictures found by the pointer.
            selections.Select(ToolSelectedForce(unit, enemy ? K::kForceOther : K::kForce));
        }
    }
    // (-1, -1) stands for no place. Only the first view is scrolled.
    if (location != FPPoint<std::int32_t>(-1, -1) && !ToolView::GetViews().empty())
        ToolView::GetViews().front()->EnsureVisible(location);
}

void ToolKeyboard::StepReports(GameDocument& game, std::int32_t key)
{
    bool moved = false;
    std::int32_t forceID = -1;
    FPPoint<std::int32_t> location(-1, -1);
    {
        // The force and the place are copied out under this lock, which is released before
        // ShowReportUnit takes the state lock, so the two are not held together here.
        const std::lock_guard lock(MapMessages::GetLock());
        ToolViewReports& reports = GetToolViewReports();
        switch (key) {
        case ToolKey::kPageUp: moved = reports.Previous(); break;
        case ToolKey::kPageDown: moved = reports.Next(); break;
        case ToolKey::kEnd: moved = reports.ShowLatest(); break;
        // Home makes no step but counts as moved, so the current report is shown once more.
        default: moved = true; break;
        }
        const int current = reports.GetCurrent();
        // A negative position means that there is no current report; the force ID and the place
        // then keep their values for none.
        if (moved && current >= 0) {
            forceID = reports.GetEntry(current).forceID;
            location = reports.GetEntry(current).location;
        }
    }
    if (!moved)
        return;
    ToolView::InvalidateAllViews();
    // A force ID of 0 or below is passed on as 0, so that the report's place is shown without
    // selecting a unit.
    if (forceID >= 0 || location != FPPoint<std::int32_t>(-1, -1))
        ShowReportUnit(game, ScenClassId::kScenRealForce, forceID > 0 ? forceID : 0, location);
}

void ToolKeyboard::StepTaskWayPoints(const ToolEvent& event)
{
    GameAnimForceObject* unit = OnlySelectedUnit();
    if (unit == nullptr)
        return;
    const GameAnimTask::Routes& routes = unit->GetTaskRoutes().GetRoutes();
    if (routes.empty())
        return;
    // The counters may come from another unit with more routes, so the route is checked before it
    // is used.
    if (g_keyStepTask >= routes.size())
        g_keyStepTask = 0;
    if (routes[g_keyStepTask]->GetWaypoints().empty())
        return;
    // Advanced before use: the first press in a route with several waypoints selects index 1, and
    // index 0 comes round after the last. Comparing with the size below also catches a count left
    // over from a longer route.
    ++g_keyStepWayPoint;
    if (g_keyStepWayPoint >= routes[g_keyStepTask]->GetWaypoints().size()) {
        g_keyStepWayPoint = 0;
        // On to the next route with waypoints, round to this one at worst.
        for (std::size_t step = 1; step <= routes.size(); ++step) {
            // With three routes, from route 2 the next tried is (2 + 1) % 3 = 0. The last step
            // comes back to the present route, which is known to have waypoints, so one is found
            // in any case.
            const std::size_t next = (g_keyStepTask + step) % routes.size();
            if (!routes[next]->GetWaypoints().empty()) {
                g_keyStepTask = next;
                break;
            }
        }
    }
    GameAnimWayPoint* waypoint = routes[g_keyStepTask]->GetWaypoints()[g_keyStepWayPoint].get();
    ToolSelections& selections = GetToolSelections();
    // Only waypoints are deselected. The unit must stay selected, as the next press starts from
    // it.
    selections.ClearSelection(K::kWayPoints);
    selections.Select(ToolSelectedWayPoint(waypoint, K::kTaskWayPoint));
    if (event.view != nullptr)
        event.view->EnsureVisible(waypoint->GetData().location);
}

void ToolKeyboard::ToggleOrderEndPoints(const ToolEvent& event)
{
    GameAnimForceObject* unit = OnlySelectedUnit();
    GameDocument* game = GameOf(event);
    if (unit == nullptr || unit->GetForce() == nullptr || event.view == nullptr)
        return;
    const std::int32_t forceID = unit->GetForce()->GetObjectID();
    // The plan's orders in its own order; their routes say whether they are
    // shown and still to be carried out.
    std::vector<std::int32_t> numbers;
    // The numbers are copied under the lock and the routes looked up after its release. Outside a
    // game the list stays empty and nothing happens.
    if (game != nullptr) {
        const auto lock = LockModel(event);
        for (const auto& order : game->GetGamePlan().GetTasks())
            numbers.push_back(order->GetNumber());
    }
    ToolSelections& selections = GetToolSelections();
    for (const std::int32_t number : numbers) {
        GameAnimTask* route = ToolFindVisibleOrderRoute(*event.view, number);
        // Passes over orders that are hidden, no longer pending, given to another unit, or without
        // waypoints, the last of which would leave no end point to take.
        if (route == nullptr || !route->IsPending() || route->GetData().GetForceID() != forceID ||
            route->GetWaypoints().empty())
            continue;
        GameAnimWayPoint* last = route->GetWaypoints().back().get();
        // Must be read before the selection is cleared, which would lose the answer. With one
        // order, the first press selects its end point and scrolls there, and the second deselects
        // it and scrolls back to the unit.
        const bool wasSelected = last->IsSelected();
        selections.ClearSelection(K::kWayPoints);
        if (wasSelected) {
            ScrollTo(event.view, *unit);
        } else {
            selections.Select(ToolSelectedWayPoint(last, K::kPlanWayPoint));
            event.view->EnsureVisible(last->GetData().location);
        }
    }
}
