#include "anim/GameAnimForceObject.h"

#include "anim/GameAnimManager.h"
#include "anim/GameAnimRefreshContext.h"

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

#include <atomic>

namespace {

// Shared by every unit object: 1 only while the enemy pictures' handler
// draws its pre-pass of old sightings.
std::atomic<int32_t> g_drawingPass{0};

constexpr int32_t kRatioOne = 4096;
// Far past any leg's end; stops a unit that never restarts from wrapping.
constexpr int32_t kRatioCap = 1 << 30;

}  // namespace

GameAnimForceObject::GameAnimForceObject(ScenBaseForce* unit, GameAnimManager* manager, std::mutex* stateLock,
                                         const ScenSide* playerSide)
    : m_unit(unit), m_stateLock(stateLock), m_playerSide(playerSide), m_data(this, unit->IsRealForce())
{
    SetDrawingPass(0);
    {
        auto lock = LockState();
        m_unit->SetAnimForce(this);
        RequestRefresh();
    }
    m_unit->Attach(this);
    if (manager != nullptr)
        AttachToManager(manager);
    ResetMotion();
}

GameAnimForceObject::~GameAnimForceObject()
{
    DetachFromUnit();
    // The last count may go here, so it goes under the state lock.
    auto lock = LockState();
    m_unit = nullptr;
}

void GameAnimForceObject::DetachFromUnit()
{
    StopObserving();
    auto lock = LockState();
    if (m_unit && m_unit->GetAnimForce() == this)
        m_unit->SetAnimForce(nullptr);
}

std::unique_lock<std::mutex> GameAnimForceObject::LockState() const
{
    if (m_stateLock == nullptr)
        return {};
    return std::unique_lock<std::mutex>(*m_stateLock);
}

FPPoint<int32_t> GameAnimForceObject::Interpolate(const FPPoint<int32_t>& from, const FPPoint<int32_t>& to,
                                                  CPodFloat ratio)
{
    const int32_t r = ratio.GetRaw() < kRatioOne ? ratio.GetRaw() : kRatioOne;
    // Widened so that a leg across the whole map cannot overflow the product.
    const auto along = [r](int32_t a, int32_t b) {
        const int64_t step = ((static_cast<int64_t>(b) - a) * r + 2048) >> 12;
        return static_cast<int32_t>(a + step);
    };
    return FPPoint<int32_t>(along(from.x, to.x), along(from.y, to.y));
}

int32_t GameAnimForceObject::ReadUnitMotion(const ScenBaseForce& unit, FPPoint<int32_t>& legStart,
                                            FPPoint<int32_t>& legEnd)
{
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
    std::lock_guard<std::mutex> guard(m_motionLock);
    return Interpolate(m_from, m_to, m_ratio);
}

void GameAnimForceObject::RestartMotion()
{
    FPPoint<int32_t> start;
    FPPoint<int32_t> end;
    const int32_t state = ReadUnitMotion(*m_unit, start, end);
    const bool onMap = m_unit->GetStatus() == GameAnimForceData::kOnMap;
    std::lock_guard<std::mutex> guard(m_motionLock);
    m_ratio = CPodFloat::FromRaw(0);
    if (m_motionState == kOffMap || !onMap)
        return;
    m_motionState = state;
    m_from = start;
    m_to = end;
}

void GameAnimForceObject::SetMotionState(int32_t state)
{
    std::lock_guard<std::mutex> guard(m_motionLock);
    m_motionState = state;
}

int32_t GameAnimForceObject::GetMotionState() const
{
    std::lock_guard<std::mutex> guard(m_motionLock);
    return m_motionState;
}

void GameAnimForceObject::SyncFromModelLocked(bool forced)
{
    const bool refresh = TakeRefreshRequest();
    if (refresh)
        m_data.CopyFromUnit(*m_unit, m_playerSide, forced);
    // The task routes exist only while the unit is selected.
    if (IsSelected() && m_unit->IsRealForce())
        m_taskRoutes.Sync(static_cast<const ScenRealForce&>(*m_unit), refresh);
    else if (!m_taskRoutes.IsEmpty())
        m_taskRoutes.Clear();
}

void GameAnimForceObject::ResetMotion()
{
    auto lock = LockState();
    SyncFromModelLocked(false);
    const int32_t status = m_unit->GetStatus();
    const FPPoint<int32_t> location = m_unit->GetLocation();
    std::lock_guard<std::mutex> guard(m_motionLock);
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

void GameAnimForceObject::Animate()
{
    GameAnimManager* manager = GetManager();
    auto lock = LockState();
    std::lock_guard<std::mutex> guard(m_motionLock);
    // Not clamped: more ticks than expected keep the unit at the leg's end.
    if (manager != nullptr)
        m_ratio = m_ratio.GetRaw() < kRatioCap ? m_ratio + manager->GetStep() : m_ratio;
    const int32_t status = m_unit->GetStatus();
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
    Show();
    SyncFromModelLocked(false);
    if (m_data.GetStatus() != kShown)
        return;
    if (m_motionState == kOffMap) {
        // Back on the map: start again where the unit stands.
        FPPoint<int32_t> start;
        FPPoint<int32_t> end;
        m_motionState = ReadUnitMotion(*m_unit, start, end);
        m_from = m_unit->GetLocation();
        m_to = m_from;
    }
}

void GameAnimForceObject::Update(int32_t code, void* data)
{
    std::unique_lock<ThreadResource> managed;
    if (GameAnimManager* manager = GetManager())
        managed = std::unique_lock<ThreadResource>(manager->GetLock());
    switch (code) {
    case kUnitDeletingCode:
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
    case kUnitEditedCode:
        TakeRefreshRequest();
        ResetMotion();
        RequestRefresh();
        {
            auto lock = LockState();
            SyncFromModelLocked(false);
        }
        break;
    default:
        FPObserver::Update(code, data);
        break;
    }
}

GameAnimForceObject::ViewSettings GameAnimForceObject::ReadViewSettings(const FPMapViewOptions* options)
{
    ViewSettings settings;
    if (options != nullptr) {
        settings.showForces = options->GetSwitch(FPMapViewOptions::kUnitsShownSwitch);
        settings.intelFilterMode = options->GetIntelFilter();
        settings.symbolFlag = options->IsMilitarySymbols();
        settings.symbolStyle = options->GetIconStyle();
        settings.unitFilter = options->GetUnitFilter();
    }
    return settings;
}

bool GameAnimForceObject::Draw(GameAnimRefreshContext& context)
{
    const ViewSettings settings = ReadViewSettings(context.GetOptions());
    if (!settings.showForces || IsSelected())
        return false;
    return DrawUnit(context, settings, GetDrawingPass());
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
        if (pass != 1)
            return false;
        DrawMarker(context);
        return true;
    }
    if (pass != 0)
        return false;
    const int w = settings.iconSize == kLargeIcons ? 36 : 24;
    const int h = settings.iconSize == kLargeIcons ? 33 : 24;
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

bool GameAnimForceObject::PassesUnitFilter(const FPMapViewOptions& options) const
{
    const int32_t filter = options.GetUnitFilter();
    if (filter != 12 && filter != 13)
        return PassesUnitFilter(filter, nullptr, false, false);
    GameDocument* game = GameDocument::GetCurrentGame();
    return PassesUnitFilter(filter, game != nullptr ? &game->GetGamePlan() : nullptr, CurrentDocumentIsGame(),
                            CurrentDocumentIsEditor());
}

bool GameAnimForceObject::PassesUnitFilter(int32_t filter, const GamePlan* plan, bool inGame, bool inEditor) const
{
    if (!m_data.IsRealUnit() || m_data.GetStatus() != kShown)
        return true;
    if (filter <= 0 || filter > 14)
        return true;
    const auto* unit = dynamic_cast<const ScenRealForce*>(m_unit.Get());
    // A task of the plan is pending while it has a force, has not ended and
    // is no hold.
    const auto pending = [this](const GameTask& task) {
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
        if (const GameTask* task = plan->FindTaskForForce(unit))
            return !pending(*task);
        const ScenForceGroup& group = plan->GetTaskedForces();
        return !group.IsEmpty() && group.ContainsForce(unit);
    }
    case 13: {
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
