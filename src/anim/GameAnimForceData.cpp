#include "anim/GameAnimForceData.h"

#include "forces/ScenBaseForce.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenScenario.h"

GameAnimForceData::GameAnimForceData(GameAnimForce* owner, bool realUnit) : m_owner(owner)
{
    Reset();
    m_isRealUnit = realUnit;
}

GameAnimForceData::~GameAnimForceData() = default;

void GameAnimForceData::Reset()
{
    const GameAnimForceData fresh(m_owner, true, 0);
    const EstabForceIcon icon = m_icon;
    const FPColor primary = m_primaryColour;
    const FPColor secondary = m_secondaryColour;
    *this = fresh;
    m_icon = icon;
    m_primaryColour = primary;
    m_secondaryColour = secondary;
}

GameAnimForceData::GameAnimForceData(GameAnimForce* owner, bool realUnit, int /*fresh*/)
    : m_owner(owner), m_isRealUnit(realUnit)
{
}

void GameAnimForceData::CopyFromForce(const ScenBaseForce& model, const ScenSide* playerSide)
{
    const auto* real = model.IsRealForce() ? static_cast<const ScenRealForce*>(&model) : nullptr;
    const auto* picture = model.IsIntelForce() ? static_cast<const ScenIntelEnemyForce*>(&model) : nullptr;
    m_isRealUnit = real != nullptr;
    m_icon = model.GetIcon();
    m_shortName = model.GetName();
    m_longName = model.GetSecondName();
    // The command's colours; a unit without one (or a picture whose command
    // its side does not know) shows a white panel with black ink, never an
    // unreadable black one.
    if (const ScenCommand* command = model.GetCommand()) {
        m_primaryColour = command->GetPrimaryColour();
        m_secondaryColour = command->GetSecondaryColour();
    } else {
        m_primaryColour = FPColor(0x00FFFFFFu);
        m_secondaryColour = FPColor();
    }
    m_side = model.GetSide();
    m_estab = model.GetEstab();
    m_status = model.GetStatus();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
    m_copyTime = now;
    m_canBombard = model.CanBombard();
    m_bridges = 0;
    m_recentAction = false;
    if (real != nullptr) {
        m_bridges = real->GetBridgeCount();
        const UnitActionHistory& history = real->GetActionHistory();
        for (int32_t i = 0; i < history.GetCount() && !m_recentAction; ++i) {
            const FPDateTime logged = history.GetEntry(i).time;
            m_recentAction = logged > now || (now - logged).GetMinutes() < 60;
        }
        m_location = real->GetLocation();
        if (playerSide != nullptr && m_side == playerSide)
            m_isPlayerSide = true;
        m_infoAgeBand = 0;
        m_infoAgeClass = 0;
        m_infoQuality = CPodFloat(1);
        int32_t depth = 0;
        // A chain longer than any real command tree is a loop: stop there.
        for (const ScenRealForce* up = real->GetSuperior(); up != nullptr && depth < 64; up = up->GetSuperior())
            ++depth;
        m_superiorDepth = depth;
    } else {
        m_location = FPPoint<int32_t>();
        m_isPlayerSide = false;
        if (picture != nullptr) {
            m_infoAgeBand = picture->GetInfoAgeBand();
            m_infoQuality = picture->GetIntelQuality();
            const FPDateTime seen = picture->GetLastSeenTime();
            const uint64_t age = seen < now ? (now - seen).GetMinutes() : 0;
            m_infoAgeClass = age <= 5 ? 0 : (age < 60 ? 1 : 2);
        }
        m_superiorDepth = 0;
    }
    m_strength = model.GetPersonnelRatio();
    m_personnel = model.GetPersonnel();
    m_cohesion = model.GetCohesion();
    m_fatigue = model.GetFatigue();
    m_morale = model.GetMorale();
    m_routStatus = model.GetRoutStatus();
    m_facing = model.GetFacing();
    m_frontage = model.GetFrontage();
    m_depth = model.GetDepth();
    m_deployment = model.GetDeployment();
    m_formation = model.GetFormation();
    m_ammoLevel = model.GetAmmoLevel();
    m_fuelLevel = m_estab != nullptr ? model.GetFuelLevelIfUsed() : CPodFloat(-1);
    m_basicsLevel = model.GetBasicsLevel();
}

void GameAnimForceData::CopyFromUnit(const ScenBaseForce& model, const ScenSide* playerSide, bool forced)
{
    if (!forced && model.GetStatus() != kOnMap)
        return;
    CopyFromForce(model, playerSide);
}

int32_t GameAnimForceData::CopyIfReinforcement(const ScenBaseForce& model, const ScenSide* playerSide)
{
    const int32_t status = model.GetStatus();
    if (status == kReinforcement)
        CopyFromForce(model, playerSide);
    return status;
}

void GameAnimForceData::SnapshotUnder(std::mutex* stateLock, const ScenBaseForce& model, const ScenSide* playerSide,
                                      bool forced)
{
    std::unique_lock<std::mutex> lock;
    if (stateLock != nullptr)
        lock = std::unique_lock<std::mutex>(*stateLock);
    CopyFromUnit(model, playerSide, forced);
}

void GameAnimForceData::GetLayerChange(int32_t& oldDepth, int32_t& newDepth)
{
    oldDepth = m_treeDepth;
    m_treeDepth = m_superiorDepth;
    newDepth = m_treeDepth;
}
