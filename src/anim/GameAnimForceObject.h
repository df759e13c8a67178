#pragma once

#include "anim/GameAnimChangedUnits.h"
#include "anim/GameAnimForceData.h"
#include "anim/GameAnimObject.h"
#include "anim/GameAnimTaskRoutes.h"
#include "forces/GameAnimForce.h"
#include "forces/ScenBaseForce.h"
#include "foundation/FPObserver.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPtr.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class FPMapViewOptions;
class GameAnimManager;
class GamePlan;
class ScenBaseForce;
class ScenSide;

// The map animation object of one unit: an own unit, or a side's picture of
// an enemy unit. It keeps the unit's display snapshot and glides the unit's
// symbol from where its current leg started to where the leg ends as the
// battle minute's ticks pass. The unit holds it through its animation hook
// (the simulation-side base), so the model can restart the leg when the
// unit's task step starts or its movement is re-planned.
//
// Threads. The drawn members (the leg, the ratio, the motion state and the
// snapshot) change only under the animation manager's lock. The simulation
// thread's calls (RestartMotion, SetMotionState, SyncFromModel) must never
// wait for that lock, which the view holds while it waits for the
// simulation's state lock: they read the model (on the simulation thread),
// take the manager's lock only when it is free at once, and otherwise leave
// the change with the object (behind a lock of its own under which nothing
// else is taken) for the next tick's animation, which makes it under the
// manager's lock. The interface thread reads the model only under the
// simulation's state lock, which is passed in (null: no game runs, nothing
// else moves the model).
class GameAnimForceObject : public GameAnimObject, public GameAnimForce, public FPObserver
{
public:
    // What the model unit tells its object (delivered on the interface thread).
    static constexpr int32_t kUnitDeletingCode = 91001;
    static constexpr int32_t kUnitDestroyedCode = 91002;
    static constexpr int32_t kUnitLeftPlayCode = 91003;
    static constexpr int32_t kUnitStatusSetCode = 91004;
    static constexpr int32_t kReinforcementPlacedCode = 91005;
    static constexpr int32_t kUnitEditedCode = 92001;
    // What the game document hears when the first selected unit's displayed
    // groups or superior changed.
    static constexpr int32_t kFirstSelectedChangedCode = 91006;
    // The display status of a unit that has left play.
    static constexpr int32_t kShownLeftPlay = 4;

    // The motion state of a unit off the map: re-initialised when it returns.
    static constexpr int32_t kOffMap = 4;
    // Display statuses (kept in the snapshot).
    static constexpr int32_t kShown = 0;
    static constexpr int32_t kShownDestroyed = 1;
    static constexpr int32_t kShownWhenSelected = 2;
    // Icon size settings and the half extents the symbol is centred by.
    static constexpr int32_t kLargeIcons = 0;
    // Drawing flags.
    static constexpr int kFlagSymbol = 1;
    static constexpr int kFlagAgedPicture = 2;

    // What the drawing reads of the view's settings.
    struct ViewSettings
    {
        bool showForces = true;
        // 0: no enemy pictures, 1: older than fresh are markers, 2: older than recent are markers.
        int32_t intelFilterMode = 2;
        int32_t iconSize = kLargeIcons;
        bool symbolFlag = true;
        int32_t symbolStyle = 0;
        // The view's unit filter (0: every unit).
        int32_t unitFilter = 0;
    };

    // Attaches itself to the unit and the manager, then reads the unit. The
    // context tells the snapshot about the game around the unit.
    GameAnimForceObject(ScenBaseForce* unit, GameAnimManager* manager, std::mutex* stateLock,
                        const GameAnimForceData::Context& context);
    ~GameAnimForceObject() override;

    // Takes the object off its unit, so that the simulation no longer calls
    // it and the unit's notifications no longer reach it. The most derived
    // destructor calls this first: no thread may reach an object part of
    // which is already gone.
    void DetachFromUnit();

    // The handler's list of objects to copy again at the next minute's
    // refresh, which the object joins when its unit changes, a refresh is
    // asked for or it is selected (null: the object is refreshed only as it
    // is asked to).
    void SetChangeList(GameAnimChangedUnits* list) noexcept { m_changeList.store(list, std::memory_order_relaxed); }
    void NoteUnitChanged() noexcept override;
    // What the list keeps on the object (the list's own).
    GameAnimChangedUnits::Mark& GetChangeMark() noexcept { return m_changeMark; }
    // A selected unit's routes are refreshed every minute.
    void SetSelected(bool selected) override;
    // A window shows the unit's record whatever is selected (a pane keeping
    // the unit it was given). Its figures worked out from other objects and
    // the clock (lead times, supply, the depot) move without the unit being
    // told: while any window holds it, every minute's refresh copies the
    // record whole, as a selected unit's. Interface thread.
    void HoldForWindow();
    void ReleaseForWindow();
    bool IsHeldForWindow() const noexcept { return m_windowHolds.load(std::memory_order_relaxed) > 0; }
    // Copies the record complete at once unless its pane's figures are
    // current (GameAnimForceData::HasPaneFigures): a pane or a selection
    // about to show the unit reads every figure as the model has it, the
    // game paused or running. Interface thread, the manager's lock held (the state lock
    // is taken here); on the simulation thread the next refresh copies it.
    void CopyCompleteNow();
    // The next refresh copies the record whole, whatever the unit's changes
    // name: something it reads of other objects changed. State lock held (or
    // no game running).
    void RequestWholeCopy()
    {
        m_displayChangesSeen = false;
        RequestRefresh();
    }

    // The living unit object of a model unit (class and object ID), or null:
    // how records, tracers and the selections follow a unit without holding
    // its object. Interface thread.
    static GameAnimForceObject* FindLive(int32_t classID, int32_t objectID);
    const GameAnimForceData::Link& GetUnitLink() const { return m_link; }

    // The unit was deleted (the handler drops the object), destroyed, left
    // play, changed its status, was placed as a reinforcement or was edited.
    // Runs under the manager's lock.
    void Update(int32_t code, void* data) override;

    // The point a coordinate pair has reached at the ratio (raw 4096 is the
    // whole leg, more stays at the end): halves round up.
    static FPPoint<int32_t> Interpolate(const FPPoint<int32_t>& from, const FPPoint<int32_t>& to, CPodFloat ratio);
    // The unit's own motion state and current leg as the model keeps it: 2
    // without a current event; by the event's type 1 for 0, 3 and 7, 0 for a
    // move, 2 otherwise. A move's leg ends at its destination; anything else
    // stands at the unit's location. Caller holds the state lock or runs on
    // the simulation thread.
    static int32_t ReadUnitMotion(const ScenBaseForce& unit, FPPoint<int32_t>& legStart, FPPoint<int32_t>& legEnd);

    FPPoint<int32_t> GetDisplayLocation() const;
    // A new leg starts. Simulation thread (or the state lock held).
    void RestartMotion() override;
    // Stores the motion state (simulation thread, or the state lock held).
    void SetMotionState(int32_t state);
    int32_t GetMotionState() const;
    CPodFloat GetRatio() const;
    // Re-reads the position and state from the unit (interface thread).
    void ResetMotion();
    // Shows the unit standing at the point (the true positions at the end).
    void ShowAt(const FPPoint<int32_t>& point);
    // Copies the snapshot when the model asked for it and, for a selected
    // own unit with a task, rebuilds its task routes and threats. forced:
    // copy a unit not on the map too. On the interface thread it takes the
    // state lock; on the simulation thread it marks the unit for the next
    // tick's copy.
    void SyncFromModel(bool forced);
    // The same with the state lock already held (or no game running), on
    // the interface thread; always: copy without a request too when the
    // model changed the unit since the last copy (else only what the clock
    // changes).
    void SyncFromModelLocked(bool forced, bool always = false);
    // One tick of the animation clock.
    void Animate() override;
    // The same with the state lock already held (the handlers take it once
    // for all their units).
    void AnimateLocked();
    void Reset() override {}
    bool Draw(GameAnimRefreshContext& context) override;
    // The drawing decision for one unit, in the given pass (1: the pre-pass
    // of old sightings, 0: the normal pass).
    bool DrawUnit(GameAnimRefreshContext& context, const ViewSettings& settings, int32_t pass);
    // The same in the pass the enemy pictures' handler has set.
    bool DrawUnit(GameAnimRefreshContext& context);

    // Whether the view's unit filter lets the unit be drawn. Pictures and
    // units not standing on the map always pass; the rest are judged by
    // their establishment and their snapshot (a unit without establishment
    // passes only the filters that need none). Filters 12 and 13 ask the
    // player's plan: 12 (no orders) passes every unit outside a game, 13
    // (with orders) none in the editor.
    bool PassesUnitFilter(const FPMapViewOptions& options) const;
    bool PassesUnitFilter(int32_t filter, const GamePlan* plan, bool inGame, bool inEditor) const;

    // The settings of the view being painted (defaults without options).
    static ViewSettings ReadViewSettings(const FPMapViewOptions* options);
    const GameAnimForceData& GetData() const { return m_data; }
    GameAnimForceData& GetData() { return m_data; }
    const GameAnimForceData::Context& GetContext() const { return m_context; }
    ScenBaseForce* GetForce() const { return m_unit.Get(); }
    // The routes of the unit's current and coming tasks, kept while the
    // unit is selected.
    const GameAnimTaskRoutes& GetTaskRoutes() const { return m_taskRoutes; }
    void DrawTaskRoutes(GameAnimRefreshContext& context) const { m_taskRoutes.DrawTaskRoutes(context); }
    // The range rings of the selected unit, drawn by the selections layer.
    void DrawSelectedRangeRings(GameAnimRefreshContext& context);
    // What those rings show, four values a ring (centre x and y, radius,
    // colour) appended to `out`: the same values draw the same rings.
    void AppendSelectedRangeRings(const GameAnimRefreshContext& context, std::vector<int32_t>& out) const;
    // The drawing pass flag the enemy pictures' handler sets for its pre-pass.
    static void SetDrawingPass(int32_t pass);
    static int32_t GetDrawingPass();
    // Tells the game document when this is the first selected unit.
    void NotifyFirstSelectedChanged();

    // The rings the view asks for, with the radius each is drawn at after
    // rings of equal range were set side by side; nothing for a unit not on
    // the map. cursor: the new-task tool's cursor while it is active, else
    // -1.
    struct Ring {
        int32_t kind = 0;
        int32_t range = 0;
        int32_t radius = 0;
        FPColor colour;
    };
    std::vector<Ring> ComputeRangeRings(int32_t ringsMode, int32_t cursor, int32_t twoPixels) const;

    // Drawing operations of the unit's symbol (the Windows form implements them).
    // The symbol centred on the display location after the origin shift.
    virtual void DrawSymbol(GameAnimRefreshContext& context, int flags, int style, bool withName) = 0;
    // A small marker at the display location (old sightings).
    virtual void DrawMarker(GameAnimRefreshContext& context) = 0;
    // The unit's location marker where the model last had it: how the
    // destroyed units' layer shows a destroyed unit.
    virtual void DrawAtModelLocation(GameAnimRefreshContext& context, bool selected) = 0;

private:
    // One change of the leg made by the simulation thread while the
    // manager's lock was taken.
    struct MotionChange {
        bool restart = false;
        int32_t state = 0;
        FPPoint<int32_t> from;
        FPPoint<int32_t> to;
        bool onMap = true;
    };
    bool OnInterfaceThread() const { return std::this_thread::get_id() == m_interfaceThread; }
    // Applies the changes left by the simulation thread; manager's lock held.
    void ApplyMotionChanges();
    // Leaves a change, then applies it at once when the manager's lock is free.
    void PostMotionChange(const MotionChange& change);
    void ApplyMotionChange(const MotionChange& change);

    // Counted: the simulation may drop the unit while its object still draws.
    CPtr<ScenBaseForce> m_unit;
    GameAnimForceData::Link m_link;
    std::mutex* m_stateLock;
    GameAnimForceData::Context m_context;
    std::thread::id m_interfaceThread;
    // The parts of the record to copy again (a bit for each display part),
    // or all of them: a change the unit counted in no part, a refresh asked
    // for with no change of the unit, or no copy made yet. Takes note of the
    // counts.
    static constexpr uint32_t kAllDisplayParts = ~0u;
    uint32_t TakeChangedDisplayParts(int32_t modification);

    GameAnimForceData m_data;
    GameAnimTaskRoutes m_taskRoutes;
    mutable std::mutex m_motionLock;
    std::vector<MotionChange> m_motionChanges;
    FPPoint<int32_t> m_from;
    FPPoint<int32_t> m_to;
    CPodFloat m_ratio;
    int32_t m_motionState = -1;
    // The unit's modification count at the last copy (-1: never copied).
    int32_t m_seenModification = -1;
    // The unit's display change counts at the last copy, and whether a copy
    // has been made from them.
    std::array<uint32_t, ScenBaseForce::kDisplayPartCount> m_seenDisplayChanges{};
    bool m_displayChangesSeen = false;
    std::atomic<GameAnimChangedUnits*> m_changeList{nullptr};
    // CopyCompleteNow asked for a complete copy: the next copy is one.
    bool m_completeCopyAsked = false;
    // How many windows hold the record (HoldForWindow).
    std::atomic<int32_t> m_windowHolds{0};
    GameAnimChangedUnits::Mark m_changeMark;
};
