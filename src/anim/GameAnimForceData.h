#pragma once

#include "estab/EstabForceIcon.h"
#include "foundation/FPColor.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <mutex>
#include <string>

class EstabForce;
class GameAnimForce;
class ScenBaseForce;
class ScenSide;

// The display snapshot of one unit as the player sees it: an own unit as it
// is, an enemy unit as the side's intelligence pictures it. Whatever draws or
// lists a unit reads this record, never the model, so the model is read only
// when the record is refreshed, and then under the simulation's state lock.
class GameAnimForceData {
public:
    // Unit states as the model keeps them.
    static constexpr int32_t kOnMap = 0;
    static constexpr int32_t kDestroyed = 1;
    static constexpr int32_t kReinforcement = 2;
    static constexpr int32_t kInactive = 4;
    static constexpr int32_t kRouting = 3;
    static constexpr int32_t kRoutRecovery = 5;

    // The owner holds the record (not owned); realUnit: an own unit's record.
    explicit GameAnimForceData(GameAnimForce* owner = nullptr, bool realUnit = true);
    virtual ~GameAnimForceData();
    GameAnimForceData(const GameAnimForceData&) = default;
    GameAnimForceData& operator=(const GameAnimForceData&) = default;

    // Every field back to its empty value; the owner, icon and colours stay.
    void Reset();
    // Fills the record from the model: an own unit or an intelligence picture.
    // A field a pass does not write keeps its value (a destroyed unit keeps
    // its last attributes). The caller holds the simulation's state lock or
    // runs on the simulation thread.
    void CopyFromForce(const ScenBaseForce& model, const ScenSide* playerSide);
    // Unless forced, a unit not on the map is left as it was.
    void CopyFromUnit(const ScenBaseForce& model, const ScenSide* playerSide, bool forced);
    // Returns the model's status and copies a reinforcement.
    int32_t CopyIfReinforcement(const ScenBaseForce& model, const ScenSide* playerSide);
    // CopyFromUnit while holding the state lock (null: no game is running, so
    // nothing else changes the model).
    void SnapshotUnder(std::mutex* stateLock, const ScenBaseForce& model, const ScenSide* playerSide, bool forced);

    // Stores the old tree depth and the new one, counted up the chain of
    // superiors the model had at the last copy.
    void GetLayerChange(int32_t& oldDepth, int32_t& newDepth);

    GameAnimForce* GetOwner() const { return m_owner; }
    bool IsRealUnit() const { return m_isRealUnit; }
    bool IsPlayerSide() const { return m_isPlayerSide; }
    const EstabForceIcon& GetIcon() const { return m_icon; }
    const FPPoint<int32_t>& GetLocation() const { return m_location; }
    const std::string& GetLongName() const { return m_longName; }
    const std::string& GetShortName() const { return m_shortName; }
    FPColor GetPrimaryColour() const { return m_primaryColour; }
    FPColor GetSecondaryColour() const { return m_secondaryColour; }
    int32_t GetStatus() const { return m_status; }
    void SetStatus(int32_t status) { m_status = status; }
    CPodFloat GetStrength() const { return m_strength; }
    int32_t GetPersonnel() const { return m_personnel; }
    CPodFloat GetCohesion() const { return m_cohesion; }
    CPodFloat GetFatigue() const { return m_fatigue; }
    CPodFloat GetMorale() const { return m_morale; }
    int32_t GetRoutStatus() const { return m_routStatus; }
    CPodFloat GetFacing() const { return m_facing; }
    int32_t GetDeployment() const { return m_deployment; }
    int32_t GetFormation() const { return m_formation; }
    int32_t GetFrontage() const { return m_frontage; }
    int32_t GetDepth() const { return m_depth; }
    CPodFloat GetAmmoLevel() const { return m_ammoLevel; }
    CPodFloat GetFuelLevel() const { return m_fuelLevel; }
    CPodFloat GetBasicsLevel() const { return m_basicsLevel; }
    int32_t GetInfoAgeBand() const { return m_infoAgeBand; }
    // 0 at most 5 minutes old, 1 under an hour, 2 older (pictures only).
    int32_t GetInfoAgeClass() const { return m_infoAgeClass; }
    CPodFloat GetInfoQuality() const { return m_infoQuality; }
    EstabForce* GetEstab() const { return m_estab; }
    ScenSide* GetSide() const { return m_side; }
    int32_t GetTreeDepth() const { return m_treeDepth; }
    // What the view's unit filter asks of an own unit, as at the last copy.
    bool CanBombard() const { return m_canBombard; }
    int32_t GetBridges() const { return m_bridges; }
    // An action logged within the hour before the copy.
    bool HasRecentAction() const { return m_recentAction; }
    // The scenario's time when the record was copied.
    FPDateTime GetCopyTime() const { return m_copyTime; }

private:
    // A record with every field at its declared value.
    GameAnimForceData(GameAnimForce* owner, bool realUnit, int fresh);

    GameAnimForce* m_owner;
    bool m_isRealUnit = true;
    bool m_isPlayerSide = false;
    EstabForceIcon m_icon;
    FPPoint<int32_t> m_location;
    std::string m_longName;
    FPColor m_primaryColour{0x00FFFFFFu};
    FPColor m_secondaryColour{0u};
    std::string m_shortName;
    int32_t m_status = kInactive;
    CPodFloat m_strength;
    int32_t m_personnel = 0;
    CPodFloat m_cohesion;
    CPodFloat m_fatigue;
    CPodFloat m_morale;
    int32_t m_routStatus = 0;
    CPodFloat m_facing;
    int32_t m_deployment = 0;
    int32_t m_formation = 11;
    int32_t m_frontage = 0;
    int32_t m_depth = 0;
    CPodFloat m_ammoLevel;
    CPodFloat m_fuelLevel = CPodFloat(-1);
    CPodFloat m_basicsLevel;
    int32_t m_infoAgeBand = 2;
    int32_t m_infoAgeClass = 0;
    CPodFloat m_infoQuality;
    EstabForce* m_estab = nullptr;
    ScenSide* m_side = nullptr;
    int32_t m_treeDepth = 12;
    bool m_canBombard = false;
    int32_t m_bridges = 0;
    bool m_recentAction = false;
    FPDateTime m_copyTime;
    // The superior chain's length at the last copy, for GetLayerChange.
    int32_t m_superiorDepth = 0;
};
