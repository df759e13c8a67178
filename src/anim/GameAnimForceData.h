#pragma once

#include "estab/EstabForceIcon.h"
#include "foundation/FPColor.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class EstabAmmo;
class EstabEquipment;
class EstabForce;
class GameAnimForce;
class GameAnimForceObject;
class GamePlan;
class ScenBaseForce;
class ScenForceFormation;
class ScenForceGroup;
class ScenTask;
class ScenIntelEnemyForce;
class ScenRealForce;
class ScenSide;
class ScenSupplyEntryPoint;

// The display snapshot of one unit as the player sees it: an own unit as it
// is, an enemy unit as the side's intelligence pictures it. Whatever draws or
// lists a unit reads this record, never the model: the unit drawing, the
// selections, the icon renderers and the panes. The model is read only when
// the record is refreshed, and then under the simulation's state lock or on
// the simulation thread.
//
// The record holds texts, colours, counts, ratios, derived states, the
// unit's force groups (copies), links to the map objects of other units of
// the displayed command tree, and for a base a summary of its depot. A link
// names its unit, never holds its object: it is looked up among the living
// unit objects each time it is followed, so a unit deleted meanwhile reads as
// none instead of a dangling pointer.
class GameAnimForceData {
public:
    // Unit states as the model keeps them.
    static constexpr int32_t kOnMap = 0;
    static constexpr int32_t kDestroyed = 1;
    static constexpr int32_t kReinforcement = 2;
    static constexpr int32_t kInactive = 4;
    static constexpr int32_t kRouting = 3;
    static constexpr int32_t kRoutRecovery = 5;
    // The task type that stands for none.
    static constexpr int32_t kBlankTask = 26;
    static constexpr int32_t kActionCapacity = 46;
    static constexpr int32_t kDepotSummarySize = 26;
    static constexpr int32_t kActivityTextCount = 22;
    static constexpr int32_t kPostureTextCount = 9;

    // What a copy needs to know of the game around the unit: the side of
    // the player at this machine, the player's plan of orders, and the kind
    // of document (a game, the scenario editor). The grouping kind is the
    // map view's choice of the tree links are drawn in.
    struct Context {
        const ScenSide* playerSide = nullptr;
        GamePlan* plan = nullptr;
        bool game = true;
        bool editor = false;
        int32_t groupingKind = 0;
        // The unit objects are looked up by the selection when it is known.
        bool ownerSelected = false;
        bool firstSelected = false;
    };

    // A unit by its model identity: the object it names is looked up among
    // the living unit objects when the link is followed.
    struct Link {
        int32_t classID = 0;
        int32_t objectID = 0;

        static Link Of(const ScenBaseForce* unit);
        bool IsNull() const { return objectID == 0; }
        GameAnimForceObject* Resolve() const;
        bool operator==(const Link& other) const = default;
    };

    struct Action {
        FPDateTime time;
        int32_t kind = 0;
    };
    struct Threat {
        Link picture;
        CPodFloat intensity;
    };
    struct EquipmentEntry {
        const EstabEquipment* item = nullptr;
        int32_t count = 0;
    };
    struct AmmoEntry {
        const EstabAmmo* ammo = nullptr;
        int32_t count = 0;
    };
    // How the icon's colours are changed when drawn: each colour mixed by
    // the amount toward the target.
    struct ColourFilter {
        FPColor target;
        CPodFloat amount;
        FPColor Apply(FPColor colour) const;
    };
    // The ranges (metres) the range rings show, by ring kind 0 to 7: close,
    // effective and maximum anti-armour, the same anti-personnel, the second
    // and the first indirect-fire range. Filled while the unit is selected.
    struct RingRanges {
        std::array<int32_t, 8> ranges{};
        int32_t footprintRadius = 0;
        bool canBombard = false;
        bool valid = false;
    };

    // The owner holds the record (not owned); realUnit: an own unit's record,
    // whose six force groups are made (empty).
    explicit GameAnimForceData(GameAnimForce* owner = nullptr, bool realUnit = true);
    virtual ~GameAnimForceData();
    GameAnimForceData(const GameAnimForceData& other);
    GameAnimForceData& operator=(const GameAnimForceData& other);

    // Every field back to its empty value; the owner, icon, colours and
    // supply route stay, the groups are emptied.
    void Reset();
    // Fills the record from the model: an own unit or an intelligence picture.
    // A field a pass does not write keeps its value (a destroyed unit keeps
    // its last attributes). The caller holds the simulation's state lock or
    // runs on the simulation thread.
    // complete: the figures only the force data pane shows as well, the lead
    // times among them (HasPaneFigures); without, they keep their values.
    void CopyFromForce(ScenBaseForce& model, const Context& context, bool complete = true);
    // Unless forced, in a game a unit not on the map is left as it was.
    void CopyFromUnit(ScenBaseForce& model, const Context& context, bool forced, bool complete = true);
    // CopyFromUnit of the record's parts the model says changed since the
    // last copy (a bit for each ScenBaseForce::DisplayPart), for a record
    // that was copied whole from the same unit before. The unit's force
    // groups and the clock's fields are read each time. Same locking as
    // CopyFromForce.
    // storesKept: the caller knows every change of the unit since the last
    // copy was counted in a part (none a plain write), so the unit's stores
    // are as they were read unless the stores' part is among the parts: the
    // weapon share, the equipment and ammunition lists and the ammunition
    // total are kept.
    void CopyChangedParts(ScenBaseForce& model, const Context& context, bool forced, uint32_t parts,
                          bool storesKept = false);
    // Returns the model's status and copies a reinforcement outside the editor.
    int32_t CopyIfReinforcement(ScenBaseForce& model, const Context& context);
    // What changes with the clock alone, for a unit the model has not
    // changed since the last copy: the recent activity, a picture's age and
    // the copy's time. Same locking as CopyFromForce.
    void RefreshClock(const ScenBaseForce& model);
    // The first time at which RefreshClock could change the record (or what
    // it answers: how recent an action is), with the unit as it is now; unset
    // when only a change of the unit can. A refresh that leaves the record
    // alone before then misses nothing. Same locking as CopyFromForce.
    FPDateTime GetNextClockChange(const ScenBaseForce& model) const;
    // CopyFromUnit while holding the state lock (null: no game is running, so
    // nothing else changes the model).
    void SnapshotUnder(std::mutex* stateLock, ScenBaseForce& model, const Context& context, bool forced);
    // Training, fitness, aggression, stubbornness, staff quality, history and
    // the commander's texts and ratings. Same locking as CopyFromForce.
    void CopyUnitDetails(const ScenRealForce& unit);
    // The threats the own unit sees now whose pictures are current.
    void RefreshThreats(ScenRealForce& unit);
    // The ranges of the unit's range rings. Same locking as CopyFromForce.
    void RefreshRingRanges(ScenRealForce& unit, const Context& context);
    // The aggregate of the units: every selected unit's record, in selection
    // order (nothing selected: the empty record).
    void AggregateSelection(const std::vector<const GameAnimForceData*>& selected);

    // Whether the figures only the force data pane shows are as the model
    // has them: the lead times, the staff's capacity, the fire figures (mean
    // armour, anti-personnel, anti-armour, indirect range), the ratings, the
    // role in the formation and whether the unit can move mounted. A
    // complete copy reads them; any other leaves them as they were (the
    // capacity it reads only where the staff's load could pass it), since the
    // pane's record, held or selected, is copied complete at every minute's
    // refresh and at once when the pane or the selection first shows it
    // (GameAnimForceObject::CopyCompleteNow).
    bool HasPaneFigures() const { return m_paneFigures; }

    // Whether a copy recomputed the displayed tree's links since the last
    // call (the handler files its units again then).
    bool TakeLinksChanged()
    {
        const bool changed = m_linksChanged;
        m_linksChanged = false;
        return changed;
    }
    // The displayed tree's links, from the force groups (and, when asked
    // and the unit is the player's, the plan group built again). Same
    // locking as CopyFromForce.
    void RefreshSuperiors(ScenRealForce& unit, const Context& context, bool rebuildPlanGroup);
    // Fills the plan group: the unit's sub-tree in the player's plan.
    void BuildPlanGroup(const ScenRealForce& unit, const Context& context);
    // Stores the old tree depth and the new one, the length of the chain of
    // displayed parents.
    void GetLayerChange(int32_t& oldDepth, int32_t& newDepth);

    // The force groups by kind: 0 the plan's group of the unit's side (on or
    // off the map), 1 the plan's group of the player's orders (own side) or
    // the op plan's group (the other side), 2 plan, 3 op plan current, 4
    // mission, 5 task, 6 formation; null for any other kind or a group that
    // does not exist. The one-argument form answers kinds 2 to 6.
    ScenForceGroup* GetForceGroupByKind(int32_t kind) const;
    ScenForceGroup* GetForceGroupByKind(int32_t kind, bool onMap, const Context& context) const;
    // The group of the kind with a head; formation falls back to task, and
    // either to the plan's side group.
    ScenForceGroup* GetDisplayedGroup(int32_t kind, bool onMap, const Context& context) const;
    ScenForceGroup* GetPlanGroup() const { return m_planGroup.get(); }
    ScenForceGroup* GetOpPlanGroup() const { return m_opPlanGroup.get(); }
    ScenForceGroup* GetOpPlanCurrentGroup() const { return m_opPlanCurrentGroup.get(); }
    ScenForceGroup* GetMissionGroup() const { return m_missionGroup.get(); }
    ScenForceGroup* GetTaskGroup() const { return m_taskGroup.get(); }
    ScenForceGroup* GetFormationGroup() const { return m_formationGroup.get(); }
    // The superior shown for a group kind: 0 the plan's, 1 and 2 the one in
    // the player's orders, others the parent in that group, else the unit's
    // own superior. Null off the map.
    GameAnimForceObject* GetDisplaySuperior(int32_t kind, const Context& context) const;
    GameAnimForceObject* FindPlanSuperior(const Context& context) const;
    GameAnimForceObject* FindPlanSuperiorInPlayerGroup(const Context& context) const;
    // The unit's children in the group of the kind (on the map), as objects,
    // and whether that group holds the unit at all.
    std::vector<GameAnimForceObject*> GetSubordinatesOfKind(int32_t kind, const Context& context) const;
    bool HasGroupOfKind(int32_t kind, const Context& context) const;

    // ----- Texts -----
    static const char* GetActivityText(int32_t activity);
    static const char* GetPostureText(int32_t posture);
    const char* GetActivityText() const { return GetActivityText(m_activity); }
    const char* GetPostureText() const { return GetPostureText(m_posture); }
    // The task-type equivalent of an event type.
    static int32_t GetActionTypeOfEvent(int32_t eventType);

    // ----- Colours -----
    FPColor GetPrimaryColour() const { return m_primaryColour; }
    FPColor GetSecondaryColour() const { return m_secondaryColour; }
    // How the icon's colours are altered: the selected unit with yellow,
    // units below a selected one toward white, old pictures toward grey or
    // black. False: drawn as they are.
    bool GetColourFilter(ColourFilter& out) const;

    // ----- Links (null when the unit or its object is gone) -----
    GameAnimForceObject* GetBaseAnim() const { return m_baseAnim.Resolve(); }
    GameAnimForceObject* GetSuperiorAnim() const { return m_superiorAnim.Resolve(); }
    GameAnimForceObject* GetPlanSuperior() const { return m_planSuperior.Resolve(); }
    GameAnimForceObject* GetParentLink() const { return m_parentLink.Resolve(); }
    GameAnimForceObject* GetPrevSiblingLink() const { return m_prevSiblingLink.Resolve(); }
    GameAnimForceObject* GetNextSiblingLink() const { return m_nextSiblingLink.Resolve(); }
    GameAnimForceObject* GetFirstChildLink() const { return m_firstChildLink.Resolve(); }
    const Link& GetSuperiorLink() const { return m_superiorAnim; }
    const Link& GetParentLinkKey() const { return m_parentLink; }
    const Link& GetPlanSuperiorLink() const { return m_planSuperior; }
    // The first and last of the unit's siblings (the owner when none).
    GameAnimForceObject* GetFirstSibling() const;
    GameAnimForceObject* GetLastSibling() const;

    // ----- Readers -----
    GameAnimForceObject* GetOwnerObject() const;
    GameAnimForce* GetOwner() const { return m_owner; }
    void SetOwner(GameAnimForce* owner) { m_owner = owner; }
    bool IsRealUnit() const { return m_isRealUnit; }
    bool IsPlayerSide() const { return m_isPlayerSide; }
    bool HasPendingOrders() const { return m_hasPendingOrders; }
    bool GetMissionTaskFlag() const { return m_missionTaskFlag; }
    bool GetSubjectDetachedFlag() const { return m_subjectDetachedFlag; }
    bool IsInPlayerPlan() const { return m_isInPlayerPlan; }
    bool GetWeaponShareFlag() const { return m_weaponShareFlag; }
    const EstabForceIcon& GetIcon() const { return m_icon; }
    int32_t GetRecentActivity() const { return m_recentActivity; }
    const FPPoint<int32_t>& GetLocation() const { return m_location; }
    const std::string& GetLongName() const { return m_longName; }
    const std::string& GetShortName() const { return m_shortName; }
    int32_t GetMobilityClass() const { return m_mobilityClass; }
    int32_t GetMotionClass() const { return m_motionClass; }
    int32_t GetMovementGlyph() const { return m_movementGlyph; }
    int32_t GetActivity() const { return m_activity; }
    int32_t GetPosture() const { return m_posture; }
    int32_t GetStatus() const { return m_status; }
    void SetStatus(int32_t status) { m_status = status; }
    uint8_t GetCombatPowerClass() const { return m_combatPowerClass; }
    int32_t GetReactionStatus() const { return m_reactionStatus; }
    CPodFloat GetInitialStrength() const { return m_initialStrength; }
    CPodFloat GetInitialEquipment() const { return m_initialEquipment; }
    CPodFloat GetInitialMorale() const { return m_initialMorale; }
    CPodFloat GetStrength() const { return m_strength; }
    CPodFloat GetCohesion() const { return m_cohesion; }
    CPodFloat GetFatigue() const { return m_fatigue; }
    CPodFloat GetMorale() const { return m_morale; }
    int32_t GetRoutStatus() const { return m_routStatus; }
    CPodFloat GetFacing() const { return m_facing; }
    int32_t GetDeployment() const { return m_deployment; }
    int32_t GetFormation() const { return m_formation; }
    CPodFloat GetSuppression() const { return m_suppression; }
    int32_t GetMissionTaskType() const { return m_missionTaskType; }
    int32_t GetCurrentActionType() const { return m_currentActionType; }
    CPodFloat GetSupplyLevel() const { return m_supplyLevel; }
    CPodFloat GetAmmoLevel() const { return m_ammoLevel; }
    CPodFloat GetArtyAmmoLevel() const { return m_artyAmmoLevel; }
    CPodFloat GetFuelLevel() const { return m_fuelLevel; }
    CPodFloat GetBasicsLevel() const { return m_basicsLevel; }
    CPodFloat GetEquipmentRatio() const { return m_equipmentRatio; }
    int32_t GetSupplyRequestState() const { return m_supplyRequestState; }
    int32_t GetSupplyState() const { return m_supplyState; }
    const std::vector<FPPoint<int32_t>>& GetSupplyRoute() const { return m_supplyRoute; }
    bool HasMoveValue() const { return m_hasMoveValue; }
    int32_t GetBombardTarget() const { return m_bombardTarget; }
    // The fire status of its bombardment, as the unit's copy gave it.
    void SetBombardTarget(int32_t status) { m_bombardTarget = status; }
    bool CanMoveMounted() const { return m_canMoveMounted; }
    int32_t GetInitialPersonnel() const { return m_initialPersonnel; }
    int32_t GetInitialEquipmentCount() const { return m_initialEquipmentCount; }
    int32_t GetPersonnel() const { return m_personnel; }
    int32_t GetAFVCount() const { return m_afvCount; }
    int32_t GetHeavyWeaponCount() const { return m_heavyWeaponCount; }
    int16_t GetMeanArmour() const { return m_meanArmour; }
    int16_t GetAntiPersonnelValue() const { return m_antiPersonnelValue; }
    int16_t GetAntiArmourValue() const { return m_antiArmourValue; }
    int16_t GetIndirectRange() const { return m_indirectRange; }
    int32_t GetOtherVehicleCount() const { return m_otherVehicleCount; }
    int32_t GetFuelVehicleCount() const { return m_fuelVehicleCount; }
    int32_t GetBridgeCount() const { return m_bridgeCount; }
    int32_t GetScaledRating() const { return m_scaledRating; }
    int32_t GetScaledRating4() const { return m_scaledRating4; }
    int32_t GetScaledRating3() const { return m_scaledRating3; }
    int32_t GetTerrainMoveValue() const { return m_terrainMoveValue; }
    int32_t GetMoveType() const { return m_moveType; }
    const char* GetRoleText() const { return m_roleText; }
    const std::vector<Threat>& GetVisibleThreats() const { return m_visibleThreats; }
    int32_t GetInfoAgeClass() const { return m_infoAgeClass; }
    const std::string& GetInfoAgeText() const { return m_infoAgeText; }
    const std::string& GetInfoQualityText() const { return m_infoQualityText; }
    int32_t GetInfoAgeBand() const { return m_infoAgeBand; }
    CPodFloat GetInfoQuality() const { return m_infoQuality; }
    int32_t GetGroupsValid() const { return m_groupsValid; }
    int32_t GetBombardingCount() const { return m_bombardingCount; }
    EstabForce* GetEstab() const { return m_estab; }
    ScenSide* GetSide() const { return m_side; }
    int32_t GetFrontage() const { return m_frontage; }
    int32_t GetDepth() const { return m_depth; }
    int32_t GetTreeDepth() const { return m_treeDepth; }
    int32_t GetActionCount() const { return m_actionCount; }
    const std::array<Action, kActionCapacity>& GetActions() const { return m_actions; }
    CPodFloat GetExperience() const { return m_experience; }
    CPodFloat GetTraining() const { return m_training; }
    CPodFloat GetFitness() const { return m_fitness; }
    CPodFloat GetAggro() const { return m_aggro; }
    CPodFloat GetStubbornness() const { return m_stubbornness; }
    CPodFloat GetStaffQuality() const { return m_staffQuality; }
    CPodFloat GetEffectiveStaffQuality() const { return m_effectiveStaffQuality; }
    const std::string& GetUnitHistory() const { return m_unitHistory; }
    const std::string& GetCommanderName() const { return m_commanderName; }
    const std::string& GetCommanderRank() const { return m_commanderRank; }
    const std::string& GetCommanderBio() const { return m_commanderBio; }
    CPodFloat GetCommanderLeadership() const { return m_commanderRatings[0]; }
    CPodFloat GetCommanderAggression() const { return m_commanderRatings[1]; }
    CPodFloat GetCommanderDetermination() const { return m_commanderRatings[2]; }
    CPodFloat GetCommanderEfficiency() const { return m_commanderRatings[3]; }
    CPodFloat GetCommanderJudgement() const { return m_commanderRatings[4]; }
    int32_t GetTaskValueEstimate() const { return m_taskValueEstimate; }
    int32_t GetGroupValueEstimate() const { return m_groupValueEstimate; }
    FPDuration GetOrdersLeadTime() const { return m_ordersLeadTime; }
    FPDuration GetTaskLeadTime() const { return m_taskLeadTime; }
    bool IsBase() const { return m_isBase; }
    const std::vector<int32_t>& GetDrawingUnits() const { return m_drawingUnits; }
    bool IsAtEntryPoint() const { return m_atEntryPoint; }
    const FPPoint<int32_t>& GetEntryPointLocation() const { return m_entryPointLocation; }
    const ScenSupplyEntryPoint* GetEntryPoint() const { return m_entryPoint; }
    int32_t GetBridges() const { return m_bridges; }
    const std::vector<EquipmentEntry>& GetEquipment() const { return m_equipment; }
    const std::vector<AmmoEntry>& GetAmmunition() const { return m_ammunition; }
    CPodFloat GetAmmoQuantity() const { return m_ammoQuantity; }
    CPodFloat GetBasicsQuantity() const { return m_basicsQuantity; }
    CPodFloat GetFuelQuantity() const { return m_fuelQuantity; }
    const std::array<int32_t, kDepotSummarySize>& GetDepotSummary() const { return m_depotSummary; }
    bool GetCapacityFlag() const { return m_capacityFlag; }
    const RingRanges& GetRingRanges() const { return m_ringRanges; }
    void SetRingRanges(const RingRanges& rings) { m_ringRanges = rings; }

    // The unit filter's reads: whether the unit can bombard, an action
    // within the hour before the copy, and when the copy was made.
    bool CanBombard() const { return m_canBombard; }
    bool HasRecentAction() const;
    FPDateTime GetCopyTime() const { return m_copyTime; }

    // The establishment's firepower (table 0 anti-personnel, 1 anti-armour
    // with arg; 2 bombardment by band) times the strength; 0 without one.
    int16_t GetScaledFirepower(int32_t table, int32_t band, int32_t arg) const;
    // A headquarters of this echelon or a larger one.
    bool IsHQAtLeast(int32_t size) const;
    bool IsLowOnFuel(CPodFloat threshold) const;
    // Adds the count to the entry of the same item, or appends it.
    void AddEquipment(const EquipmentEntry& entry);
    void AddAmmunition(const AmmoEntry& entry);
    // The owner's displayed location (the last copied one without an owner).
    FPPoint<int32_t> GetDisplayLocation() const;

private:
    // Own unit and picture parts of CopyFromForce.
    void CopyOwnGroups(ScenRealForce& unit, bool& groupsChanged);
    // queue: the flags read from the unit's events and its task's plan too.
    // storesKept: every change of the unit since the last copy was counted in
    // a display part (CopyChangedParts), and so left its stores alone.
    // complete: a complete copy, which reads the pane's figures too
    // (HasPaneFigures).
    void CopyOwnHeader(ScenRealForce& unit, const Context& context, bool queue, bool storesKept, bool complete);
    void CopyOwnFlags(const ScenRealForce& unit, bool queue, bool storesKept, bool complete);
    void CopyCurrentAction(const ScenBaseForce& model);
    void CopyPictureHeader(const ScenIntelEnemyForce& picture, FPDateTime now);
    void CopyRecentActivity(const ScenRealForce& unit);
    void CopyColoursAndNames(ScenBaseForce& model, const Context& context);
    void CopyOwnMain(ScenRealForce& unit, const Context& context, bool& superiorChanged, bool complete);
    // What the copy reads of the unit itself beside its header: its posture
    // and activity classes, suppression and artillery ammunition.
    void CopyOwnConditions(const ScenRealForce& unit);
    void CopySupply(ScenRealForce& unit);
    void CopyDepotSummary(ScenRealForce& unit);
    void CopyCommon(ScenBaseForce& model, bool storesKept, bool complete);
    void CopyPaneFigures(ScenBaseForce& model, int32_t divisor);
    void DeriveActivityAndPosture(const ScenBaseForce& model);
    void CreateGroups();
    void ClearGroups();
    // What a group copy was last made from: the source, its ID and its
    // modification count (a source unchanged since is not compared again).
    struct GroupSource {
        const void* source = nullptr;
        int32_t id = 0;
        int32_t modification = -1;
    };
    bool CopyGroupIfChanged(const ScenForceGroup* source, ScenForceGroup& target, GroupSource& seen);
    // What the formation's layout was last made from: the task's force and
    // each sub-group (its object, ID, role and modification count), in the
    // formation's order. The formation changes in ways its layout does not
    // show, and a sub-group without the formation being told; the layout is
    // made again only when one of these moved.
    bool FormationLayoutKept(const ScenForceFormation& formation, const ScenTask& task);
    // What a staff's load was last worked out from: its op plan and the
    // plan's group (the group's modification count and children), the
    // unit's own establishment and status, and the count of changes to the
    // chains of command and establishments of all units. The load walks
    // every unit of the group up its chain; it is worked out again only when
    // one of these moved.
    struct StaffLoadSource {
        const void* opPlan = nullptr;
        const void* group = nullptr;
        int32_t groupID = 0;
        int32_t groupModification = -1;
        int32_t groupChildren = 0;
        const void* estab = nullptr;
        int32_t status = -1;
        uint32_t commandLinks = 0;
        bool valid = false;
        bool operator==(const StaffLoadSource&) const = default;
    };
    CPodFloat StaffLoadOf(const ScenRealForce& unit);
    // Whether the unit relies on weapons it must deploy: worked out again
    // only when its establishment or the items of its equipment list
    // changed, which is all it reads.
    bool WeaponShareOf(const ScenRealForce& unit, bool storesKept);
    // The model object ID of the owner's unit (0 without an owner).
    int32_t GetOwnID() const;

    GameAnimForce* m_owner;
    // Identity, flags and texts.
    bool m_isRealUnit = true;
    bool m_isPlayerSide = false;
    bool m_hasPendingOrders = false;
    bool m_missionTaskFlag = false;
    bool m_subjectDetachedFlag = false;
    bool m_isInPlayerPlan = false;
    bool m_weaponShareFlag = false;
    EstabForceIcon m_icon;
    int32_t m_recentActivity = 0;
    FPPoint<int32_t> m_location;
    std::string m_longName;
    FPColor m_primaryColour{0x00FFFFFFu};
    FPColor m_secondaryColour{0u};
    std::string m_shortName;
    // States.
    int32_t m_mobilityClass = 0;
    int32_t m_motionClass = 1;
    int32_t m_movementGlyph = 1;
    int32_t m_activity = 14;
    int32_t m_posture = 3;
    int32_t m_status = kInactive;
    uint8_t m_combatPowerClass = 0;
    int32_t m_reactionStatus = 0;
    // Attributes.
    CPodFloat m_initialStrength;
    CPodFloat m_initialEquipment;
    CPodFloat m_initialMorale;
    CPodFloat m_strength;
    CPodFloat m_cohesion;
    CPodFloat m_fatigue;
    CPodFloat m_morale;
    int32_t m_routStatus = 0;
    CPodFloat m_facing;
    int32_t m_deployment = 0;
    int32_t m_formation = 11;
    CPodFloat m_suppression;
    int32_t m_missionTaskType = kBlankTask;
    int32_t m_currentActionType = kBlankTask;
    CPodFloat m_supplyLevel;
    CPodFloat m_ammoLevel;
    CPodFloat m_artyAmmoLevel = CPodFloat(-1);
    CPodFloat m_fuelLevel = CPodFloat(-1);
    CPodFloat m_basicsLevel;
    CPodFloat m_equipmentRatio;
    // Supply.
    Link m_baseAnim;
    int32_t m_supplyRequestState = 3;
    int32_t m_supplyState = 0;
    std::vector<FPPoint<int32_t>> m_supplyRoute;
    // Counts and capabilities.
    bool m_hasMoveValue = false;
    int32_t m_bombardTarget = 0;
    bool m_canMoveMounted = false;
    int32_t m_initialPersonnel = 0;
    int32_t m_initialEquipmentCount = 0;
    int32_t m_personnel = 0;
    int32_t m_afvCount = 0;
    int32_t m_heavyWeaponCount = 0;
    int16_t m_meanArmour = 0;
    int16_t m_antiPersonnelValue = 0;
    int16_t m_antiArmourValue = 0;
    int16_t m_indirectRange = 0;
    int32_t m_otherVehicleCount = 0;
    int32_t m_fuelVehicleCount = 0;
    int32_t m_bridgeCount = 0;
    int32_t m_scaledRating = 0;
    int32_t m_scaledRating4 = 0;
    int32_t m_scaledRating3 = 0;
    int32_t m_terrainMoveValue = 0;
    int32_t m_moveType = 1;
    const char* m_roleText = "";
    std::vector<Threat> m_visibleThreats;
    // Intelligence.
    int32_t m_infoAgeClass = 0;
    std::string m_infoAgeText = "Current";
    std::string m_infoQualityText = "Actual";
    int32_t m_infoAgeBand = 2;
    CPodFloat m_infoQuality;
    // Links in the displayed command tree.
    Link m_planSuperior;
    Link m_superiorAnim;
    Link m_parentLink;
    Link m_prevSiblingLink;
    Link m_nextSiblingLink;
    Link m_firstChildLink;
    // The six force groups (own units only).
    std::unique_ptr<ScenForceGroup> m_planGroup;
    std::unique_ptr<ScenForceGroup> m_opPlanGroup;
    std::unique_ptr<ScenForceGroup> m_opPlanCurrentGroup;
    std::unique_ptr<ScenForceGroup> m_missionGroup;
    std::unique_ptr<ScenForceGroup> m_taskGroup;
    std::unique_ptr<ScenForceGroup> m_formationGroup;
    // The rest.
    int32_t m_groupsValid = 0;
    int32_t m_bombardingCount = 0;
    EstabForce* m_estab = nullptr;
    ScenSide* m_side = nullptr;
    int32_t m_frontage = 0;
    int32_t m_depth = 0;
    int32_t m_treeDepth = 12;
    int32_t m_actionCount = 0;
    std::array<Action, kActionCapacity> m_actions{};
    CPodFloat m_experience;
    CPodFloat m_training;
    CPodFloat m_fitness;
    CPodFloat m_aggro;
    CPodFloat m_stubbornness;
    CPodFloat m_staffQuality;
    CPodFloat m_effectiveStaffQuality;
    std::string m_unitHistory;
    std::string m_commanderName;
    std::string m_commanderRank;
    std::string m_commanderBio;
    std::array<CPodFloat, 5> m_commanderRatings{};
    int32_t m_taskValueEstimate = 0;
    int32_t m_groupValueEstimate = 0;
    FPDuration m_ordersLeadTime;
    FPDuration m_taskLeadTime;
    bool m_isBase = false;
    // The units drawing on the base's depot, by object ID.
    std::vector<int32_t> m_drawingUnits;
    bool m_atEntryPoint = false;
    FPPoint<int32_t> m_entryPointLocation;
    const ScenSupplyEntryPoint* m_entryPoint = nullptr;
    int32_t m_bridges = 0;
    std::vector<EquipmentEntry> m_equipment;
    std::vector<AmmoEntry> m_ammunition;
    CPodFloat m_ammoQuantity;
    CPodFloat m_basicsQuantity;
    CPodFloat m_fuelQuantity;
    std::array<int32_t, kDepotSummarySize> m_depotSummary{};
    bool m_capacityFlag = false;
    // Beside the fields above: the unit copied, what the unit filter and the
    // rings read.
    Link m_self;
    std::array<GroupSource, 4> m_groupSources{};
    std::vector<uint64_t> m_formationLayoutSource;
    StaffLoadSource m_staffLoadSource;
    // The establishment and equipment items the weapon share was worked out
    // from, each as its reference's class and object ID and loaded object.
    std::vector<uint64_t> m_weaponShareSource;
    // Whether the weapon share, and the equipment and ammunition lists with
    // the ammunition total, were read from the unit since the last whole copy
    // was asked for. An own unit's establishment, equipment and ammunition
    // change only through writes counted in no display part, which ask for a
    // whole copy; a copy of the parts the unit's changes name keeps them.
    bool m_weaponShareRead = false;
    bool m_storesRead = false;
    bool m_paneFigures = false;
    CPodFloat m_staffLoad;
    // The player's plan as the plan group was last built from it.
    std::vector<int32_t> m_planSignature;
    bool m_linksChanged = false;
    // Where the ground under the unit was last read.
    FPPoint<int32_t> m_terrainLocation{-1, -1};
    bool m_terrainStatic = false;
    bool m_canBombard = false;
    FPDateTime m_copyTime;
    RingRanges m_ringRanges;
};
