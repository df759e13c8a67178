/*
 * Stands for one unit or enemy picture on the map: it holds a copied record of the unit and a
 * position along the unit's current leg, and draws symbol, marker and range rings from them.
 * Motion changes are queued, and the tick's Animate applies them, advances the leg and copies from
 * the unit what has changed. Off the interface thread a sync only marks the unit, leaving the copy
 * to a later tick. Where blocking locks nest, the manager's comes first, then the state lock, then
 * the motion lock.
 */
#include "anim/GameAnimForceObject.h"

#include "anim/GameAnimManager.h"
#include "anim/GameAnimStateLock.h"
#include "anim/GameAnimRefreshContext.h"
#include "anim/GameAnimSelections.h"

#include "foundation/ThreadResource.h"

#include "app/GameDocument.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "events/ScenMoveEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "foundation/FPMapViewOptions.h"
#include "forces/ScenBaseForce.h"
#include "forces/ScenRealForce.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace {

// Shared by every unit object: 1 only while the enemy pictures' handler
// draws its pre-pass of old sightings.
std::atomic<int32_t> g_drawingPass{0};

// A whole leg as a raw CPodFloat. There are 12 fraction bits, so 2048 is halfway.
constexpr int32_t kRatioOne = 4096;
// Far past any leg's end; stops a unit that never restarts from wrapping.
constexpr int32_t kRatioCap = 1 << 30;
// Changes the simulation leaves beyond this many before a tick's animation
// takes them keep only the latest.
constexpr std::size_t kForceObjectMaxMotionChanges = 256;

// The living unit objects by their unit's class and object ID.
std::mutex g_forceObjectLiveMutex;
std::unordered_map<uint64_t, GameAnimForceObject*> g_forceObjectLive;

uint64_t ForceObjectLiveKey(int32_t classID, int32_t objectID)
{
    // Class 2 with object 5 gives 0x0000000200000005. Casting to 32 bits first keeps a negative
    // object ID from spreading its sign into the class half.
    return (static_cast<uint64_t>(static_cast<uint32_t>(classID)) << 32) | static_cast<uint32_t>(objectID);
}

// The ring colours by kind.
const FPColor kForceObjectRingColours[8] = {FPColor(0x000080u), FPColor(0x0000A0u), FPColor(0x0000C0u), FPColor(0x008000u),
                                 FPColor(0x00A000u), FPColor(0x00C000u), FPColor(0x000000u), FPColor(0xC00000u)};

}  // namespace

// The unit must not be null, as it is read in the initialiser list. The constructing thread is
// remembered as the interface thread, which later decides whether a sync copies at once or only
// leaves a mark.
GameAnimForceObject::GameAnimForceObject(ScenBaseForce* unit, GameAnimManager* manager, std::mutex* stateLock,
                                         const GameAnimForceData::Context& context)
    : m_unit(unit),
      m_stateLock(stateLock),
      m_context(context),
      m_interfaceThread(std::this_thread::get_id()),
      m_data(this, unit->IsRealForce())
{
    // This resets the pass for all unit objects, so creating one in the middle of a handler's
    // pre-pass would end that pre-pass early.
    SetDrawingPass(0);
    if (manager != nullptr)
        AttachToManager(manager);
    {
        GameAnimStateLock lock(m_stateLock);
        m_link = GameAnimForceData::Link::Of(m_unit.Get());
        m_unit->SetAnimForce(this);
        // The request makes the sync inside ResetMotion below copy the unit, whatever its change
        // counts say.
        RequestRefresh();
        if (m_unit->IsRealForce())
            m_data.CopyUnitDetails(static_cast<const ScenRealForce&>(*m_unit));
    }
    // An object with a null link is not entered, so FindLive cannot find it. A later object for
    // the same unit replaces the earlier entry.
    if (!m_link.IsNull()) {
        std::lock_guard<std::mutex> live(g_forceObjectLiveMutex);
        g_forceObjectLive[ForceObjectLiveKey(m_link.classID, m_link.objectID)] = this;
    }
    m_unit->Attach(this);
    ResetMotion();
}

GameAnimForceObject::~GameAnimForceObject()
{
    // Must precede the release of m_unit, which detaching still uses.
    DetachFromUnit();
    // The last count may go here, so it goes under the state lock.
    GameAnimStateLock lock(m_stateLock);
    m_unit = nullptr;
}

void GameAnimForceObject::DetachFromUnit()
{
    if (!m_link.IsNull()) {
        std::lock_guard<std::mutex> live(g_forceObjectLiveMutex);
        const auto found = g_forceObjectLive.find(ForceObjectLiveKey(m_link.classID, m_link.objectID));
        // A newer object may have taken over the entry for this unit, and then the entry must
        // stay. The back pointer in the unit is checked below for the same reason.
        if (found != g_forceObjectLive.end() && found->second == this)
            g_forceObjectLive.erase(found);
    }
    StopObserving();
    GameAnimStateLock lock(m_stateLock);
    if (m_unit && m_unit->GetAnimForce() == this)
        m_unit->SetAnimForce(nullptr);
}

GameAnimForceObject* GameAnimForceObject::FindLive(int32_t classID, int32_t objectID)
{
    // The mutex covers the lookup only. Nothing here keeps the object alive afterwards, so the
    // caller must see to that.
    std::lock_guard<std::mutex> live(g_forceObjectLiveMutex);
    const auto found = g_forceObjectLive.find(ForceObjectLiveKey(classID, objectID));
    return found != g_forceObjectLive.end() ? found->second : nullptr;
}

FPPoint<int32_t> GameAnimForceObject::Interpolate(const FPPoint<int32_t>& from, const FPPoint<int32_t>& to,
                                                  CPodFloat ratio)
{
    // The stored ratio may run past one; limiting it here holds the unit at the end of its leg.
    const int32_t r = ratio.GetRaw() < kRatioOne ? ratio.GetRaw() : kRatioOne;
    // Widened so that a leg across the whole map cannot overflow the product.
    const auto along = [r](int32_t a, int32_t b) {
        // Adding 2048, half of 4096, rounds to the nearest unit. From 0 to 10 at raw ratio 1024
        // the product is 10240, with 2048 added 12288, and the shift gives 3.
        const int64_t step = ((static_cast<int64_t>(b) - a) * r + 2048) >> 12;
        return static_cast<int32_t>(a + step);
    };
    return FPPoint<int32_t>(along(from.x, to.x), along(from.y, to.y));
}

int32_t GameAnimForceObject::ReadUnitMotion(const ScenBaseForce& unit, FPPoint<int32_t>& legStart,
                                            FPPoint<int32_t>& legEnd)
{
    // Start and end are equal unless a move event supplies a destination, so a unit that is not
    // moving stays put at any ratio. The result is the motion state: 0 for a move, 1 for event
    // types 0, 3 and 7, and 2 for the rest, including pictures and units without an event.
    legStart = unit.GetLocation();
    legEnd = legStart;
    if (!unit.IsRealForce())
        return 2;
    const ScenEvent* event = static_cast<const ScenRealForce&>(unit).GetCurrentEvent();
    if (event == nullptr)
        return 2;
    const int32_t type = event->GetEventType();
    if (type == ScenMoveEvent::kEventType) {
        if (const auto* move = dynamic_cast<const ScenMoveEvent*>(event))
            legEnd = move->GetDestination();
        return 0;
    }
    return (type == 0 || type == 3 || type == 7) ? 1 : 2;
}

FPPoint<int32_t> GameAnimForceObject::GetDisplayLocation() const
{
    // Start, end and ratio are read under one lock so that they belong to the same leg.
    std::lock_guard<std::mutex> guard(m_motionLock);
    return Interpolate(m_from, m_to, m_ratio);
}

// ----- The leg -----

void GameAnimForceObject::ApplyMotionChange(const MotionChange& change)
{
    // The caller holds the motion lock. A change without restart sets the state alone; the leg and
    // the progress along it stay.
    if (!change.restart) {
        m_motionState = change.state;
        return;
    }
    m_ratio = CPodFloat::FromRaw(0);
    // A restart does not bring an off-map unit back. AnimateLocked does that once it finds the
    // unit on the map again.
    if (m_motionState == kOffMap || !change.onMap)
        return;
    m_motionState = change.state;
    m_from = change.from;
    m_to = change.to;
}

void GameAnimForceObject::ApplyMotionChanges()
{
    std::lock_guard<std::mutex> guard(m_motionLock);
    // Oldest first, so that of several restarts the latest leg remains.
    for (const MotionChange& change : m_motionChanges)
        ApplyMotionChange(change);
    m_motionChanges.clear();
}

void GameAnimForceObject::PostMotionChange(const MotionChange& change)
{
    {
        std::lock_guard<std::mutex> guard(m_motionLock);
        // The oldest entry is the one to lose, since a later restart replaces the whole leg
        // anyway.
        if (m_motionChanges.size() >= kForceObjectMaxMotionChanges)
            m_motionChanges.erase(m_motionChanges.begin());
        m_motionChanges.push_back(change);
    }
    // The motion lock has been given back by now, as ApplyMotionChanges takes it again and a
    // std::mutex cannot be locked twice by one thread.
    GameAnimManager* manager = GetManager();
    if (manager == nullptr) {
        ApplyMotionChanges();
        return;
    }
    // Never waits: the view may hold the manager's lock while it waits for
    // the state lock this thread may hold. Taken, the change is made now;
    // otherwise the next tick's animation makes it.
    ThreadResource& lock = manager->GetLock();
    if (lock.Lock(0)) {
        ApplyMotionChanges();
        lock.Unlock();
    }
}

void GameAnimForceObject::RestartMotion()
{
    // The leg is read from the unit here and queued by value, so applying it later does not touch
    // the unit.
    MotionChange change;
    change.restart = true;
    change.state = ReadUnitMotion(*m_unit, change.from, change.to);
    change.onMap = m_unit->GetStatus() == GameAnimForceData::kOnMap;
    PostMotionChange(change);
}

void GameAnimForceObject::SetMotionState(int32_t state)
{
    MotionChange change;
    change.state = state;
    PostMotionChange(change);
}

int32_t GameAnimForceObject::GetMotionState() const
{
    std::lock_guard<std::mutex> guard(m_motionLock);
    return m_motionState;
}

CPodFloat GameAnimForceObject::GetRatio() const
{
    std::lock_guard<std::mutex> guard(m_motionLock);
    return m_ratio;
}

// ----- The snapshot -----

void GameAnimForceObject::SyncFromModel(bool forced)
{
    // The forced flag is not carried over on this path: the sync of the next tick runs with false.
    if (!OnInterfaceThread()) {
        // The simulation thread holds the state lock: the unit is marked and
        // the next tick's animation copies it under the manager's lock.
        m_unit->SetAnimRefreshPending(true);
        RequestRefresh();
        return;
    }
    GameAnimStateLock lock(m_stateLock);
    SyncFromModelLocked(forced);
}

void GameAnimForceObject::CopyCompleteNow()
{
    if (m_data.HasPaneFigures())
        return;
    // The simulation thread holds the state lock already, and leaves the
    // copy to the next refresh.
    const bool here = OnInterfaceThread();
    GameAnimStateLock lock(here ? m_stateLock : nullptr);
    // The flag stays set until a sync actually copies, so a request from the simulation thread
    // lasts until a later tick serves it.
    m_completeCopyAsked = true;
    RequestWholeCopy();
    if (here)
        SyncFromModelLocked(false);
}

void GameAnimForceObject::SyncFromModelLocked(bool forced, bool always)
{
    // The caller holds the state lock. TakeRefreshRequest stands first so that the request is used
    // up even when the unit is marked as well; in the other order it would survive and cause one
    // more copy.
    const bool requested = TakeRefreshRequest() || m_unit->IsAnimRefreshPending();
    const int32_t modification = m_unit->GetModificationCount();
    const bool changed = modification != m_seenModification;
    // A record the panes read whole (a selected unit's, one a window holds)
    // is copied whole at each refresh, changed or not: what it reads of
    // other objects and the clock moves without the unit.
    const bool readWhole = IsSelected() || IsHeldForWindow();
    if (requested || (always && (changed || readWhole))) {
        // Called only when a copy follows, because it replaces the remembered display counts.
        // Calling it without copying would lose the changes it reports.
        const uint32_t parts = TakeChangedDisplayParts(modification);
        // Complete (with the pane's figures) for a record the pane reads.
        const bool complete = readWhole || m_completeCopyAsked;
        m_completeCopyAsked = false;
        if (parts == kAllDisplayParts || complete)
            m_data.CopyFromUnit(*m_unit, m_context, forced, complete);
        else
            // The counts say no plain write reached the unit since its
            // last copy: its stores are as that copy read them, unless a
            // write counted in their part says otherwise.
            m_data.CopyChangedParts(*m_unit, m_context, forced, parts, true);
        // Updated after TakeChangedDisplayParts, which measures against the old value.
        m_seenModification = modification;
    } else if (always) {
        m_data.RefreshClock(*m_unit);
    }
    // The task routes, the threats and the rings exist only while the unit
    // is selected.
    auto* real = m_unit->IsRealForce() ? static_cast<ScenRealForce*>(m_unit.Get()) : nullptr;
    if (IsSelected() && real != nullptr && real->GetTask() != nullptr) {
        // While selected, the routes are rebuilt on a request, on a change, or when there are none
        // yet. Threats are refreshed along with them.
        const bool rebuild = requested || (always && changed) || m_taskRoutes.IsEmpty();
        m_taskRoutes.Sync(*real, rebuild);
        if (rebuild)
            m_data.RefreshThreats(*real);
    } else if (!m_taskRoutes.IsEmpty()) {
        m_taskRoutes.Clear();
    }
    if (IsSelected() && real != nullptr && (requested || (always && changed) || !m_data.GetRingRanges().valid))
        m_data.RefreshRingRanges(*real, m_context);
    // Cleared at the end, still under the state lock, so the mark goes only after the copy it
    // asked for.
    m_unit->SetAnimRefreshPending(false);
}

uint32_t GameAnimForceObject::TakeChangedDisplayParts(int32_t modification)
{
    uint32_t parts = 0;
    uint32_t counted = 0;
    std::array<uint32_t, ScenBaseForce::kDisplayPartCount> now{};
    for (int32_t part = 0; part < ScenBaseForce::kDisplayPartCount; ++part) {
        const auto index = static_cast<std::size_t>(part);
        now[index] = m_unit->GetDisplayChangeCount(static_cast<ScenBaseForce::DisplayPart>(part));
        // Unsigned subtraction stays right when a counter wraps: from 0xFFFFFFFF to 2 is 3
        // changes.
        const uint32_t moved = now[index] - m_seenDisplayChanges[index];
        counted += moved;
        if (moved != 0)
            parts |= 1u << part;
    }
    // Every change of the unit adds one to its modification count; those
    // that said what they changed also to one display count. Any difference
    // is a change of some other part of the unit.
    const uint32_t modified = static_cast<uint32_t>(modification) - static_cast<uint32_t>(m_seenModification);
    // If the modification count went from 10 to 13 while part 0 moved by 2 and part 1 by 1, all
    // three changes are accounted for and parts is 3. At 14 one change would be unexplained and
    // everything is copied. The same holds for the first call, and for a request without a counted
    // change, since nothing then says what to copy.
    const bool whole = !m_displayChangesSeen || modified == 0 || modified != counted;
    m_seenDisplayChanges = now;
    m_displayChangesSeen = true;
    return whole ? kAllDisplayParts : parts;
}

void GameAnimForceObject::NoteUnitChanged() noexcept
{
    // Without a change list there is nobody to tell, and the call does nothing.
    if (GameAnimChangedUnits* list = m_changeList.load(std::memory_order_relaxed))
        list->Note(*this);
}

void GameAnimForceObject::HoldForWindow()
{
    // Holds are counted, so each one needs its own ReleaseForWindow. While held, the record is
    // copied complete at each copying sync.
    m_windowHolds.fetch_add(1, std::memory_order_relaxed);
    NoteUnitChanged();
}

void GameAnimForceObject::ReleaseForWindow()
{
    if (m_windowHolds.load(std::memory_order_relaxed) > 0)
        m_windowHolds.fetch_sub(1, std::memory_order_relaxed);
}

void GameAnimForceObject::SetSelected(bool selected)
{
    GameAnimObject::SetSelected(selected);
    // A newly selected unit needs a complete record, routes and rings. Deselecting needs no note
    // here: the next sync clears the routes.
    if (selected)
        NoteUnitChanged();
}

void GameAnimForceObject::ResetMotion()
{
    GameAnimStateLock lock(m_stateLock);
    SyncFromModelLocked(false);
    const int32_t status = m_unit->GetStatus();
    const FPPoint<int32_t> location = m_unit->GetLocation();
    std::lock_guard<std::mutex> guard(m_motionLock);
    // What the simulation left before this fresh read no longer counts.
    m_motionChanges.clear();
    // The status comes from the unit itself. The destroyed status is set after the sync above so
    // that the copy cannot replace it. A unit on the map starts out standing, with a leg of no
    // length, until a restart gives it one.
    if (status != GameAnimForceData::kOnMap) {
        m_motionState = kOffMap;
        if (status == GameAnimForceData::kDestroyed)
            m_data.SetStatus(kShownDestroyed);
    } else {
        m_motionState = 2;
    }
    m_from = location;
    m_to = location;
    m_ratio = CPodFloat::FromRaw(0);
}

void GameAnimForceObject::ShowAt(const FPPoint<int32_t>& point)
{
    std::lock_guard<std::mutex> guard(m_motionLock);
    // Queued changes are dropped, as a restart among them would pull the unit off this point at
    // the next tick.
    m_motionChanges.clear();
    m_from = point;
    m_to = point;
    m_ratio = CPodFloat::FromRaw(0);
    Show();
}

void GameAnimForceObject::Animate()
{
    GameAnimStateLock lock(m_stateLock);
    AnimateLocked();
}

void GameAnimForceObject::AnimateLocked()
{
    GameAnimManager* manager = GetManager();
    // Without a manager there is no step, and the leg does not advance.
    const CPodFloat step = manager != nullptr ? manager->GetStep() : CPodFloat();
    // Runs before the ratio moves, so a new leg already gets its first step in this tick. It must
    // also stay ahead of the guard below, since it takes the motion lock itself.
    ApplyMotionChanges();
    const int32_t status = m_unit->GetStatus();
    {
        std::lock_guard<std::mutex> guard(m_motionLock);
        // Not clamped: more ticks than expected keep the unit at the leg's end.
        if (manager != nullptr && m_ratio.GetRaw() < kRatioCap)
            m_ratio = m_ratio + step;
        // A unit off the map returns before the sync, so a refresh request stays pending. A
        // destroyed one stays visible where the unit stands, any other is hidden.
        if (status != GameAnimForceData::kOnMap) {
            if (status == GameAnimForceData::kDestroyed) {
                m_data.SetStatus(kShownDestroyed);
                m_from = m_unit->GetLocation();
                m_to = m_from;
                Show();
            } else {
                m_motionState = kOffMap;
                Hide();
            }
            return;
        }
    }
    Show();
    SyncFromModelLocked(false);
    if (m_data.GetStatus() != kShown)
        return;
    std::lock_guard<std::mutex> guard(m_motionLock);
    // A picture stands where its side last placed the unit: it moves when
    // the side's information does, at once.
    if (!m_unit->IsRealForce() && m_motionState != kOffMap) {
        const FPPoint<int32_t> believed = m_unit->GetLocation();
        if (believed != m_to) {
            // Both ends are set, so the picture jumps to the new place whatever the ratio is.
            m_from = believed;
            m_to = believed;
        }
    }
    if (m_motionState == kOffMap) {
        // Back on the map: start again where the unit stands.
        FPPoint<int32_t> start;
        FPPoint<int32_t> end;
        // Only the state is taken from the event; the leg read with it is not used. The unit
        // stands at its location until a restart supplies the next leg.
        m_motionState = ReadUnitMotion(*m_unit, start, end);
        m_from = m_unit->GetLocation();
        m_to = m_from;
    }
}

void GameAnimForceObject::NotifyFirstSelectedChanged()
{
    if (GameAnimSelections::GetFirstSelectedUnit() != this)
        return;
    if (GameDocument* game = GameDocument::GetCurrentGame())
        game->Notify(kFirstSelectedChangedCode, nullptr);
}

void GameAnimForceObject::Update(int32_t code, void* data)
{
    // Taken before the state lock that ResetMotion and the cases below need, in keeping with the
    // lock order. Without a manager it stays empty.
    std::unique_lock<ThreadResource> managed;
    if (GameAnimManager* manager = GetManager())
        managed = std::unique_lock<ThreadResource>(manager->GetLock());
    switch (code) {
    case kUnitDeletingCode:
        // The object is only marked here. Its handler drops it at the next Populate.
        MarkFinished();
        break;
    case kUnitDestroyedCode:
        SetSelected(false);
        m_data.SetStatus(kShownDestroyed);
        break;
    case kUnitLeftPlayCode:
        SetSelected(false);
        m_data.SetStatus(kShownLeftPlay);
        break;
    case kUnitStatusSetCode:
        ResetMotion();
        break;
    case kReinforcementPlacedCode:
        m_data.SetStatus(kShown);
        break;
    case kUnitEditedCode: {
        {
            // The inner block returns the state lock before ResetMotion takes it.
            GameAnimStateLock lock(m_stateLock);
            m_unit->SetAnimRefreshPending(false);
        }
        TakeRefreshRequest();
        ResetMotion();
        GameAnimStateLock lock(m_stateLock);
        // Marked again because the sync in ResetMotion clears the mark at its end. With it set,
        // the sync below copies the unit even if its counts have not moved.
        m_unit->SetAnimRefreshPending(true);
        SyncFromModelLocked(false);
        break;
    }
    default:
        FPObserver::Update(code, data);
        break;
    }
}

// ----- Drawing -----

GameAnimForceObject::ViewSettings GameAnimForceObject::ReadViewSettings(const FPMapViewOptions* options)
{
    // Without options the defaults of ViewSettings apply.
    ViewSettings settings;
    if (options != nullptr) {
        settings.showForces = options->GetSwitch(FPMapViewOptions::kUnitsShownSwitch);
        settings.intelFilterMode = options->GetIntelFilter();
        settings.symbolFlag = options->IsMilitarySymbols();
        settings.symbolStyle = options->GetIconStyle();
        settings.unitFilter = options->GetUnitFilter();
        settings.iconSize = options->GetIconSize();
    }
    return settings;
}

bool GameAnimForceObject::Draw(GameAnimRefreshContext& context)
{
    const ViewSettings settings = ReadViewSettings(context.GetOptions());
    // Selected units are left out here. The DrawUnit overload below draws them too, and does not
    // look at showForces.
    if (!settings.showForces || IsSelected())
        return false;
    return DrawUnit(context, settings, GetDrawingPass());
}

bool GameAnimForceObject::DrawUnit(GameAnimRefreshContext& context)
{
    return DrawUnit(context, ReadViewSettings(context.GetOptions()), GetDrawingPass());
}

bool GameAnimForceObject::DrawUnit(GameAnimRefreshContext& context, const ViewSettings& settings, int32_t pass)
{
    const int32_t status = m_data.GetStatus();
    if (status != kShown && !(IsSelected() && status == kShownWhenSelected))
        return false;
    if (settings.unitFilter != 0 && context.GetOptions() != nullptr && !PassesUnitFilter(*context.GetOptions()))
        return false;
    bool oldSighting = false;
    if (!m_data.IsRealUnit()) {
        const int32_t age = m_data.GetInfoAgeClass();
        // Mode 0 hides pictures altogether. Mode 1 treats every age class but 0 as old, mode 2
        // every class but 0 and 1, and other modes none. A picture of class 1 is thus a marker in
        // mode 1 and a normal symbol in mode 2.
        switch (settings.intelFilterMode) {
        case 0:
            return false;
        case 1:
            oldSighting = age != 0;
            break;
        case 2:
            oldSighting = age != 0 && age != 1;
            break;
        default:
            break;
        }
    }
    if (oldSighting) {
        // Each picture is drawn in one pass only: an old sighting in pass 1, anything else in pass
        // 0. The result says whether something was drawn.
        if (pass != 1)
            return false;
        DrawMarker(context);
        return true;
    }
    if (pass != 0)
        return false;
    const int w = settings.iconSize == kLargeIcons ? 36 : 24;
    const int h = settings.iconSize == kLargeIcons ? 33 : 24;
    // Centres the symbol on the unit's location. The large 36 by 33 icon shifts by -18 and -16, as
    // the division drops the fraction; the small one by -12 both ways.
    GameAnimSetDrawOffset shift(context, -w / 2, -h / 2);
    int flags = settings.symbolFlag ? kFlagSymbol : 0;
    if (!m_data.IsRealUnit() && m_data.GetInfoAgeBand() == 1)
        flags |= kFlagAgedPicture;
    DrawSymbol(context, flags, settings.symbolStyle, true);
    return true;
}

void GameAnimForceObject::SetDrawingPass(int32_t pass)
{
    g_drawingPass.store(pass, std::memory_order_relaxed);
}

int32_t GameAnimForceObject::GetDrawingPass()
{
    return g_drawingPass.load(std::memory_order_relaxed);
}

std::vector<GameAnimForceObject::Ring> GameAnimForceObject::ComputeRangeRings(int32_t ringsMode, int32_t cursor,
                                                                               int32_t twoPixels) const
{
    std::vector<Ring> rings;
    if (m_data.GetStatus() != kShown)
        return rings;
    const GameAnimForceData::RingRanges& ranges = m_data.GetRingRanges();
    const int32_t radius = ranges.footprintRadius;
    // A range of 0 has nothing to show (a unit without an establishment has
    // only such ranges); direct fire reaches from the footprint's edge.
    const auto add = [&rings, &ranges, radius](int32_t kind, FPColor colour) {
        const int32_t range = ranges.ranges[static_cast<std::size_t>(kind)];
        if (range <= 0)
            return;
        // For kinds 0 to 5 a range of 800 with a footprint radius of 100 is shown at 900; kinds 6
        // and 7 stay at 800.
        const int32_t shown = kind <= 5 ? range + radius : range;
        rings.push_back({kind, shown, shown, colour});
    };
    // A cursor of 14 or 16 picks fixed kinds whatever the mode is, and other values from 0 up give
    // no rings. A negative cursor leaves it to the mode: 0 shows all, 1 kinds 3 to 5, 2 kinds 0 to
    // 2, and 3 kinds 6 and 7, these two only if the unit can bombard.
    if (cursor == 14) {
        add(7, kForceObjectRingColours[7]);
        add(6, kForceObjectRingColours[6]);
    } else if (cursor == 16) {
        add(2, FPColor(0x0000C0u));
        add(5, FPColor(0x00C000u));
    } else if (cursor < 0) {
        if ((ringsMode == 3 || ringsMode == 0) && ranges.canBombard) {
            add(7, kForceObjectRingColours[7]);
            add(6, kForceObjectRingColours[6]);
        }
        if (ringsMode == 2 || ringsMode == 0)
            for (const int32_t kind : {2, 1, 0})
                add(kind, kForceObjectRingColours[kind]);
        if (ringsMode == 1 || ringsMode == 0)
            for (const int32_t kind : {5, 4, 3})
                add(kind, kForceObjectRingColours[kind]);
    }
    // Largest first, because the loop below compares each ring with its outer neighbour.
    std::stable_sort(rings.begin(), rings.end(), [](const Ring& a, const Ring& b) {
        if (a.range != b.range)
            return a.range > b.range;
        return a.kind > b.kind;
    });
    // Rings that would lie on each other are drawn side by side, inward.
    for (std::size_t i = 1; i < rings.size(); ++i) {
        const Ring& previous = rings[i - 1];
        // Three rings of range 1000 with twoPixels at 10 get radii 1000, 990 and 980. The second
        // test catches a ring whose own range equals the already shifted radius, such as 990 after
        // the second ring.
        if (rings[i].range == previous.range || rings[i].range == previous.radius)
            rings[i].radius = previous.radius - twoPixels;
    }
    return rings;
}

void GameAnimForceObject::AppendSelectedRangeRings(const GameAnimRefreshContext& context,
                                                   std::vector<int32_t>& out) const
{
    const FPMapViewOptions* options = context.GetOptions();
    const GameAnimSelections::ToolState tool = GameAnimSelections::ReadToolState();
    const int32_t cursor = tool.activeTool == GameAnimSelections::kNewTaskTool ? tool.cursorId : -1;
    // The new-task tool shows its own rings, or none.
    if (tool.activeTool == GameAnimSelections::kNewTaskTool && cursor != 14 && cursor != 16)
        return;
    // Mode 4 matches none of the modes in ComputeRangeRings, so without options only the tool's
    // cursor can produce rings.
    const int32_t mode = options != nullptr ? options->GetRangeRings() : 4;
    const FPPoint<int32_t> centre = GetDisplayLocation();
    // Each ring becomes four numbers, centre x, centre y, radius and colour, which
    // DrawSelectedRangeRings reads back in that order. Rings shifted inward to zero or less are
    // left out.
    for (const Ring& ring : ComputeRangeRings(mode, cursor, context.PixelsToMetres(2)))
        if (ring.radius > 0)
            out.insert(out.end(), {centre.x, centre.y, ring.radius, static_cast<int32_t>(ring.colour.GetValue())});
}

void GameAnimForceObject::DrawSelectedRangeRings(GameAnimRefreshContext& context)
{
    std::vector<int32_t> rings;
    AppendSelectedRangeRings(context, rings);
    for (std::size_t i = 0; i + 3 < rings.size(); i += 4)
        context.DrawCircle(FPPoint<int32_t>(rings[i], rings[i + 1]), static_cast<uint32_t>(rings[i + 2]),
                           FPColor(static_cast<uint32_t>(rings[i + 3])), 2);
}

// ----- The unit filter -----

bool GameAnimForceObject::PassesUnitFilter(const FPMapViewOptions& options) const
{
    const int32_t filter = options.GetUnitFilter();
    // Only filters 12 and 13 look at the plan, so the others are called without it.
    if (filter != 12 && filter != 13)
        return PassesUnitFilter(filter, nullptr, false, false);
    return PassesUnitFilter(filter, m_context.plan, m_context.game, m_context.editor);
}

bool GameAnimForceObject::PassesUnitFilter(int32_t filter, const GamePlan* plan, bool inGame, bool inEditor) const
{
    // The filter sorts out real units that are shown. Pictures, and units in another status, pass
    // it unconditionally, as do filter numbers outside 1 to 14.
    if (!m_data.IsRealUnit() || m_data.GetStatus() != kShown)
        return true;
    if (filter <= 0 || filter > 14)
        return true;
    const auto* unit = dynamic_cast<const ScenRealForce*>(m_unit.Get());
    // A task of the plan is pending while it has a force, has not ended and
    // is no hold.
    const auto pending = [this](const GameTask& task) {
        // Time is the record's copy time, so the answer is as of the last sync. A task that ends
        // exactly then is no longer pending. The 12 here is a task type and has nothing to do with
        // filter 12.
        return task.GetForce() != nullptr && task.GetEndTime() > m_data.GetCopyTime() && task.GetType() != 12;
    };
    switch (filter) {
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
        break;
    default:
        // The rest read the establishment: a unit without one is left out.
        if (m_data.GetEstab() == nullptr)
            return false;
        break;
    }
    // From here on this can be null only for filters 10 to 14. A new filter that reads it must
    // test for null or stay out of the list above.
    const EstabForce* estab = m_data.GetEstab();
    switch (filter) {
    case 1:
        return estab->GetRole() == kEstabRoleHQ;
    case 2:
        return estab->GetRole() == kEstabRoleLine;
    case 3:
        return estab->GetRole() == kEstabRoleLineSupport || estab->GetRole() == kEstabRoleSupport ||
               estab->GetRole() == kEstabRoleBase;
    case 4:
        return estab->GetRole() == kEstabRoleBase;
    case 5:
        return estab->GetTargetClass() == kEstabTargetHard;
    case 6:
        // Mechanised infantry.
        return estab->GetSubType() == 3;
    case 7:
        return estab->GetTargetClass() == kEstabTargetSoft;
    case 8:
        return estab->GetArm() == kEstabArmArtillery;
    case 9:
        return estab->GetArm() == kEstabArmArtillery && m_data.CanBombard();
    case 10:
        return estab != nullptr && estab->GetEngineerValue() >= 1;
    case 11:
        return m_data.GetBridges() >= 1;
    case 12: {
        if (!inGame)
            return true;
        if (plan == nullptr || unit == nullptr)
            return false;
        // A task of its own decides alone: the unit passes once that task is no longer pending.
        // Without one, it passes only if the plan's tasked forces contain it.
        if (const GameTask* task = plan->FindTaskForForce(unit))
            return !pending(*task);
        const ScenForceGroup& group = plan->GetTaskedForces();
        return !group.IsEmpty() && group.ContainsForce(unit);
    }
    case 13: {
        // Unlike filter 12, this one lets no unit through in the editor or without a plan.
        if (inEditor || plan == nullptr || unit == nullptr)
            return false;
        const GameTask* task = plan->FindTaskForForce(unit);
        return task != nullptr && pending(*task);
    }
    case 14:
        return m_data.HasRecentAction();
    default:
        return true;
    }
}
