/*
 * Holds a map object's own snapshot of a unit's record and answers display questions from it, such
 * as texts, colour filter, recent action and low fuel. Reset gives the blank state, operator=
 * copies field by field, and AggregateSelection builds on both: it resets, copies the first
 * selected record and then totals all of them. Relations to other units are kept as IDs in Link
 * values and looked up when needed. The six force groups are objects of the record's own, so they
 * are copied by content and have to exist before a copy can fill them.
 */
#include "anim/GameAnimForceData.h"

#include "anim/GameAnimForceObject.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenBaseForce.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenScenario.h"

#include <algorithm>

namespace {

// Indexed by the activity number, so the order matters and a new text belongs at the end. Two
// texts occur twice: 6 and 16 both read "Resting", 7 and 17 both read "Reorging", so a text cannot
// be turned back into its number.
constexpr const char* kForceDataActivityTexts[GameAnimForceData::kActivityTextCount] = {
    "Routing",  "Rout Recovery", "Retreating", "Retreat Recovery", "Halted",      "Bunkering Down",
    "Resting",  "Reorging",      "Withdrawing", "Moving",          "Assaulting",  "Bombarding",
    "On Call",  "Firing",        "Waiting",    "Defending",        "Resting",     "Reorging",
    "In Reserve", "In Garrison", "Constructing Bridge", "Refueling"};

constexpr const char* kForceDataPostureTexts[GameAnimForceData::kPostureTextCount] = {
    "Firing", "Bombarding", "Moving", "Stopped", "Taking Cover", "Deployed", "Dug In", "Entrenched", "Fortified"};

constexpr FPColor kFilterYellow(0x0000FFFFu);
constexpr FPColor kFilterWhite(0x00FFFFFFu);
constexpr FPColor kFilterGrey(0x00808080u);
constexpr FPColor kFilterBlack(0u);

// A group copied by content, when both exist.
void ForceDataCopyGroupContent(const std::unique_ptr<ScenForceGroup>& from, std::unique_ptr<ScenForceGroup>& to)
{
    // Nothing is created or cleared here: without a source group the target keeps what it had, and
    // without a target group the source's content is not taken over.
    if (!from || !to)
        return;
    from->CopyTo(*to);
    // Fresh values come along; stale ones are worked out again by whoever
    // reads them (under the state lock).
    if (const ScenForceGroupValues* values = from->PeekValues(); values == nullptr || !to->AdoptValues(*values))
        to->ResetValues();
}

}  // namespace

// ----- Links -----

GameAnimForceData::Link GameAnimForceData::Link::Of(const ScenBaseForce* unit)
{
    // No unit gives the blank link, which Resolve answers with null without a lookup.
    if (unit == nullptr)
        return {};
    return Link{unit->GetClassID(), unit->GetObjectID()};
}

GameAnimForceObject* GameAnimForceData::Link::Resolve() const
{
    // Looked up afresh on each call, because the object may have gone since the link was made.
    // Callers must expect null and should not keep the pointer.
    return IsNull() ? nullptr : GameAnimForceObject::FindLive(classID, objectID);
}

// ----- Construction and copies -----

GameAnimForceData::GameAnimForceData(GameAnimForce* owner, bool realUnit) : m_owner(owner)
{
    if (realUnit)
        CreateGroups();
    Reset();
    // These three must follow Reset, which sets m_isRealUnit to true and m_groupsValid to 0
    // whatever kind of record is being built.
    m_isRealUnit = realUnit;
    m_groupsValid = 1;
    m_bombardingCount = 0;
}

GameAnimForceData::~GameAnimForceData() = default;

GameAnimForceData::GameAnimForceData(const GameAnimForceData& other) : m_owner(other.m_owner)
{
    // The assignment fills only groups that already exist, so they are made first. m_planGroup can
    // speak for all six because CreateGroups makes them together.
    if (other.m_planGroup)
        CreateGroups();
    *this = other;
}

// Fields are listed by hand because the groups cannot be copied as pointers and the read flags
// must not be copied at all. A field added to the class has to be added here too, or copies and
// selection totals silently keep their old value. Assigning a record to itself returns early and
// so leaves its read flags alone.
GameAnimForceData& GameAnimForceData::operator=(const GameAnimForceData& other)
{
    if (this == &other)
        return *this;
    // The owner comes along, so the copy's GetDisplayLocation and its selection colours follow the
    // source's map object.
    m_owner = other.m_owner;
    m_isRealUnit = other.m_isRealUnit;
    m_isPlayerSide = other.m_isPlayerSide;
    m_hasPendingOrders = other.m_hasPendingOrders;
    m_missionTaskFlag = other.m_missionTaskFlag;
    m_subjectDetachedFlag = other.m_subjectDetachedFlag;
    m_isInPlayerPlan = other.m_isInPlayerPlan;
    m_weaponShareFlag = other.m_weaponShareFlag;
    m_icon = other.m_icon;
    m_recentActivity = other.m_recentActivity;
    m_location = other.m_location;
    m_longName = other.m_longName;
    m_primaryColour = other.m_primaryColour;
    m_secondaryColour = other.m_secondaryColour;
    m_shortName = other.m_shortName;
    m_mobilityClass = other.m_mobilityClass;
    m_motionClass = other.m_motionClass;
    m_movementGlyph = other.m_movementGlyph;
    m_activity = other.m_activity;
    m_posture = other.m_posture;
    m_status = other.m_status;
    m_combatPowerClass = other.m_combatPowerClass;
    m_reactionStatus = other.m_reactionStatus;
    m_initialStrength = other.m_initialStrength;
    m_initialEquipment = other.m_initialEquipment;
    m_initialMorale = other.m_initialMorale;
    m_strength = other.m_strength;
    m_cohesion = other.m_cohesion;
    m_fatigue = other.m_fatigue;
    m_morale = other.m_morale;
    m_routStatus = other.m_routStatus;
    m_facing = other.m_facing;
    m_deployment = other.m_deployment;
    m_formation = other.m_formation;
    m_suppression = other.m_suppression;
    m_missionTaskType = other.m_missionTaskType;
    m_currentActionType = other.m_currentActionType;
    m_supplyLevel = other.m_supplyLevel;
    m_ammoLevel = other.m_ammoLevel;
    m_artyAmmoLevel = other.m_artyAmmoLevel;
    m_fuelLevel = other.m_fuelLevel;
    m_basicsLevel = other.m_basicsLevel;
    m_equipmentRatio = other.m_equipmentRatio;
    m_baseAnim = other.m_baseAnim;
    m_supplyRequestState = other.m_supplyRequestState;
    m_supplyState = other.m_supplyState;
    m_supplyRoute = other.m_supplyRoute;
    m_hasMoveValue = other.m_hasMoveValue;
    m_bombardTarget = other.m_bombardTarget;
    m_canMoveMounted = other.m_canMoveMounted;
    m_initialPersonnel = other.m_initialPersonnel;
    m_initialEquipmentCount = other.m_initialEquipmentCount;
    m_personnel = other.m_personnel;
    m_afvCount = other.m_afvCount;
    m_heavyWeaponCount = other.m_heavyWeaponCount;
    m_meanArmour = other.m_meanArmour;
    m_antiPersonnelValue = other.m_antiPersonnelValue;
    m_antiArmourValue = other.m_antiArmourValue;
    m_indirectRange = other.m_indirectRange;
    m_otherVehicleCount = other.m_otherVehicleCount;
    m_fuelVehicleCount = other.m_fuelVehicleCount;
    m_bridgeCount = other.m_bridgeCount;
    m_scaledRating = other.m_scaledRating;
    m_scaledRating4 = other.m_scaledRating4;
    m_scaledRating3 = other.m_scaledRating3;
    m_terrainMoveValue = other.m_terrainMoveValue;
    m_moveType = other.m_moveType;
    m_roleText = other.m_roleText;
    m_visibleThreats = other.m_visibleThreats;
    m_infoAgeClass = other.m_infoAgeClass;
    m_infoAgeText = other.m_infoAgeText;
    m_infoQualityText = other.m_infoQualityText;
    m_infoAgeBand = other.m_infoAgeBand;
    m_infoQuality = other.m_infoQuality;
    m_planSuperior = other.m_planSuperior;
    m_superiorAnim = other.m_superiorAnim;
    m_parentLink = other.m_parentLink;
    m_prevSiblingLink = other.m_prevSiblingLink;
    m_nextSiblingLink = other.m_nextSiblingLink;
    m_firstChildLink = other.m_firstChildLink;
    // Content goes into this record's own groups, so later changes to either record's groups do
    // not reach the other. A record built without groups stays without them after an assignment.
    ForceDataCopyGroupContent(other.m_planGroup, m_planGroup);
    ForceDataCopyGroupContent(other.m_opPlanGroup, m_opPlanGroup);
    ForceDataCopyGroupContent(other.m_opPlanCurrentGroup, m_opPlanCurrentGroup);
    ForceDataCopyGroupContent(other.m_missionGroup, m_missionGroup);
    ForceDataCopyGroupContent(other.m_taskGroup, m_taskGroup);
    ForceDataCopyGroupContent(other.m_formationGroup, m_formationGroup);
    m_groupsValid = other.m_groupsValid;
    m_bombardingCount = other.m_bombardingCount;
    m_estab = other.m_estab;
    m_side = other.m_side;
    m_frontage = other.m_frontage;
    m_depth = other.m_depth;
    m_treeDepth = other.m_treeDepth;
    m_actionCount = other.m_actionCount;
    m_actions = other.m_actions;
    m_experience = other.m_experience;
    m_training = other.m_training;
    m_fitness = other.m_fitness;
    m_aggro = other.m_aggro;
    m_stubbornness = other.m_stubbornness;
    m_staffQuality = other.m_staffQuality;
    m_effectiveStaffQuality = other.m_effectiveStaffQuality;
    m_unitHistory = other.m_unitHistory;
    m_commanderName = other.m_commanderName;
    m_commanderRank = other.m_commanderRank;
    m_commanderBio = other.m_commanderBio;
    m_commanderRatings = other.m_commanderRatings;
    m_taskValueEstimate = other.m_taskValueEstimate;
    m_groupValueEstimate = other.m_groupValueEstimate;
    m_ordersLeadTime = other.m_ordersLeadTime;
    m_taskLeadTime = other.m_taskLeadTime;
    m_isBase = other.m_isBase;
    m_drawingUnits = other.m_drawingUnits;
    m_atEntryPoint = other.m_atEntryPoint;
    m_entryPointLocation = other.m_entryPointLocation;
    m_entryPoint = other.m_entryPoint;
    m_bridges = other.m_bridges;
    m_equipment = other.m_equipment;
    m_ammunition = other.m_ammunition;
    m_ammoQuantity = other.m_ammoQuantity;
    m_basicsQuantity = other.m_basicsQuantity;
    m_fuelQuantity = other.m_fuelQuantity;
    m_depotSummary = other.m_depotSummary;
    m_capacityFlag = other.m_capacityFlag;
    m_self = other.m_self;
    m_groupSources = other.m_groupSources;
    m_staffLoadSource = other.m_staffLoadSource;
    m_weaponShareSource = other.m_weaponShareSource;
    // A record copied from another is read afresh from its own unit.
    m_weaponShareRead = false;
    m_storesRead = false;
    m_formationLayoutSource = other.m_formationLayoutSource;
    m_staffLoad = other.m_staffLoad;
    m_planSignature = other.m_planSignature;
    m_linksChanged = other.m_linksChanged;
    m_terrainLocation = other.m_terrainLocation;
    m_terrainStatic = other.m_terrainStatic;
    m_canBombard = other.m_canBombard;
    m_copyTime = other.m_copyTime;
    m_ringRanges = other.m_ringRanges;
    return *this;
}

void GameAnimForceData::CreateGroups()
{
    // Replaces any groups already held, together with their content. The same six are listed in
    // ClearGroups; a new group belongs in both lists and in operator=.
    for (std::unique_ptr<ScenForceGroup>* group : {&m_planGroup, &m_opPlanGroup, &m_opPlanCurrentGroup, &m_missionGroup,
                                                   &m_taskGroup, &m_formationGroup})
        *group = std::make_unique<ScenForceGroup>();
}

void GameAnimForceData::ClearGroups()
{
    // Empties the groups but keeps the objects, so that a reset record can still take in group
    // content by assignment. A record without groups passes through untouched.
    for (std::unique_ptr<ScenForceGroup>* group : {&m_planGroup, &m_opPlanGroup, &m_opPlanCurrentGroup, &m_missionGroup,
                                                   &m_taskGroup, &m_formationGroup})
        if (*group)
            (*group)->Clear();
}

// Gives the blank record that the constructor and AggregateSelection start from. Blank is not zero
// throughout: several fields start at a number that other methods read as a proper state. m_owner
// is left alone, so the record stays tied to its map object.
void GameAnimForceData::Reset()
{
    m_isRealUnit = true;
    m_isPlayerSide = false;
    m_hasPendingOrders = false;
    m_missionTaskFlag = false;
    m_subjectDetachedFlag = false;
    m_isInPlayerPlan = false;
    m_weaponShareFlag = false;
    m_recentActivity = 0;
    m_location = FPPoint<int32_t>();
    m_longName.clear();
    m_shortName.clear();
    m_mobilityClass = 0;
    m_motionClass = 1;
    m_movementGlyph = 1;
    // Read through the text tables, activity 14 is "Waiting" and posture 3 below is "Stopped", so
    // a blank record still shows sensible words.
    m_activity = 14;
    m_posture = 3;
    m_status = kInactive;
    m_combatPowerClass = 0;
    m_reactionStatus = 0;
    m_initialStrength = CPodFloat();
    m_initialEquipment = CPodFloat();
    m_initialMorale = CPodFloat();
    m_strength = CPodFloat();
    m_cohesion = CPodFloat();
    m_fatigue = CPodFloat();
    m_morale = CPodFloat();
    m_routStatus = 0;
    m_facing = CPodFloat();
    m_deployment = 0;
    m_formation = 11;
    m_suppression = CPodFloat();
    m_missionTaskType = kBlankTask;
    m_currentActionType = kBlankTask;
    m_supplyLevel = CPodFloat();
    m_ammoLevel = CPodFloat();
    m_artyAmmoLevel = CPodFloat(-1);
    // The -1 does not make a blank record low on fuel: m_fuelVehicleCount is 0 as well, and
    // IsLowOnFuel answers false on that before it looks at the level.
    m_fuelLevel = CPodFloat(-1);
    m_basicsLevel = CPodFloat();
    m_equipmentRatio = CPodFloat();
    m_baseAnim = Link();
    m_supplyRequestState = 3;
    m_supplyState = 0;
    m_hasMoveValue = false;
    m_bombardTarget = 0;
    m_canMoveMounted = false;
    m_initialPersonnel = 0;
    m_initialEquipmentCount = 0;
    m_personnel = 0;
    m_afvCount = 0;
    m_heavyWeaponCount = 0;
    m_meanArmour = 0;
    m_antiPersonnelValue = 0;
    m_antiArmourValue = 0;
    m_indirectRange = 0;
    m_otherVehicleCount = 0;
    m_fuelVehicleCount = 0;
    m_bridgeCount = 0;
    m_scaledRating = 0;
    m_scaledRating4 = 0;
    m_scaledRating3 = 0;
    m_terrainMoveValue = 0;
    m_moveType = 1;
    m_terrainLocation = FPPoint<int32_t>(-1, -1);
    m_roleText = "";
    m_visibleThreats.clear();
    m_infoAgeClass = 0;
    m_infoAgeText = "Current";
    m_infoQualityText = "Actual";
    // Matters only while m_isRealUnit is false. A record just constructed for a picture therefore
    // gets the black filter from GetColourFilter until its band is set, unless it or a unit above
    // it is selected.
    m_infoAgeBand = 2;
    m_infoQuality = CPodFloat();
    m_planSuperior = Link();
    m_superiorAnim = Link();
    m_parentLink = Link();
    m_prevSiblingLink = Link();
    m_nextSiblingLink = Link();
    m_firstChildLink = Link();
    ClearGroups();
    m_groupSources = {};
    m_staffLoadSource = {};
    m_weaponShareSource.clear();
    m_weaponShareRead = false;
    m_storesRead = false;
    m_formationLayoutSource.clear();
    m_staffLoad = CPodFloat();
    m_planSignature.clear();
    // Counts the records behind the values: 0 for a blank one, 1 once constructed, and the number
    // of units for a selection of several.
    m_groupsValid = 0;
    m_bombardingCount = 0;
    m_estab = nullptr;
    m_side = nullptr;
    m_frontage = 0;
    m_depth = 0;
    m_treeDepth = 12;
    // With the count at 0, HasRecentAction looks neither at the entries nor at the blank
    // m_copyTime.
    m_actionCount = 0;
    m_actions = {};
    m_experience = CPodFloat();
    m_training = CPodFloat();
    m_fitness = CPodFloat();
    m_aggro = CPodFloat();
    m_stubbornness = CPodFloat();
    m_staffQuality = CPodFloat();
    m_effectiveStaffQuality = CPodFloat();
    m_unitHistory.clear();
    m_commanderName.clear();
    m_commanderRank.clear();
    m_commanderBio.clear();
    m_commanderRatings = {};
    m_taskValueEstimate = 0;
    m_groupValueEstimate = 0;
    m_ordersLeadTime = FPDuration();
    m_taskLeadTime = FPDuration();
    m_isBase = false;
    m_drawingUnits.clear();
    m_atEntryPoint = false;
    m_entryPointLocation = FPPoint<int32_t>();
    m_entryPoint = nullptr;
    m_bridges = 0;
    m_equipment.clear();
    m_ammunition.clear();
    m_ammoQuantity = CPodFloat();
    m_basicsQuantity = CPodFloat();
    m_fuelQuantity = CPodFloat();
    m_depotSummary = {};
    m_capacityFlag = false;
    m_canBombard = false;
    m_copyTime = FPDateTime();
    m_ringRanges = RingRanges();
}

// ----- Texts -----

const char* GameAnimForceData::GetActivityText(int32_t activity)
{
    // Numbers outside the table, negative ones included, give an empty text, so the result is
    // never null. GetPostureText keeps the same rule.
    return activity >= 0 && activity < kActivityTextCount ? kForceDataActivityTexts[activity] : "";
}

const char* GameAnimForceData::GetPostureText(int32_t posture)
{
    return posture >= 0 && posture < kPostureTextCount ? kForceDataPostureTexts[posture] : "";
}

int32_t GameAnimForceData::GetActionTypeOfEvent(int32_t eventType)
{
    // Some events share a type: 0 and 7 both give 11, 21 and 22 both give 15. An event without a
    // case gives kBlankTask, the value Reset puts into m_currentActionType.
    switch (eventType) {
    case 0:
    case 7:
        return 11;
    case 3:
        return 9;
    case 5:
        return 13;
    case 9:
        return 0;
    case 19:
        return 17;
    case 20:
        return 19;
    case 21:
    case 22:
        return 15;
    default:
        return kBlankTask;
    }
}

// ----- Colours -----

FPColor GameAnimForceData::ColourFilter::Apply(FPColor colour) const
{
    return BlendColours(colour, target, amount);
}

// The first rule that fits wins: the unit's own selection, then a selected unit above it, then the
// age of a picture. A picture of band 1 whose parent is selected is thus tinted white, not grey.
// When the result is false, out is left as it was, so the caller must test the result before
// applying the filter.
bool GameAnimForceData::GetColourFilter(ColourFilter& out) const
{
    const GameAnimForceObject* owner = GetOwnerObject();
    if (owner != nullptr && owner->IsSelected()) {
        out = {kFilterYellow, CPodFloat(0.5)};
        return true;
    }
    // A chain longer than any real tree is a loop: stop there.
    int32_t steps = 0;
    // Looks at up to 64 units above this one. The walk also ends where a parent link yields no
    // object, so a selection above such a gap does not show.
    for (const GameAnimForceObject* up = GetParentLink(); up != nullptr && steps < 64;
         up = up->GetData().GetParentLink(), ++steps) {
        if (up->IsSelected()) {
            out = {kFilterWhite, CPodFloat(0.35)};
            return true;
        }
    }
    // Ages belong to pictures, so a real unit stops here whatever its band holds.
    if (m_isRealUnit)
        return false;
    if (m_infoAgeBand == 1) {
        out = {kFilterGrey, CPodFloat(0.5)};
        return true;
    }
    if (m_infoAgeBand == 2) {
        out = {kFilterBlack, CPodFloat(0.7)};
        return true;
    }
    return false;
}

// ----- Readers -----

GameAnimForceObject* GameAnimForceData::GetOwnerObject() const
{
    // Null when there is no owner or when the owner is not a GameAnimForceObject; the methods that
    // call this handle both in the same way.
    return dynamic_cast<GameAnimForceObject*>(m_owner);
}

FPPoint<int32_t> GameAnimForceData::GetDisplayLocation() const
{
    // Prefers the place where the map object is shown, which can differ from the recorded one, and
    // falls back on the record when no object owns it.
    if (const GameAnimForceObject* owner = GetOwnerObject())
        return owner->GetDisplayLocation();
    return m_location;
}

bool GameAnimForceData::HasRecentAction() const
{
    for (int32_t i = 0; i < m_actionCount; ++i) {
        const FPDateTime logged = m_actions[static_cast<std::size_t>(i)].time;
        // Age is measured to the moment of the copy, not to the present clock, so the answer stays
        // the same until the next copy. With a copy at 12:00, an action of 11:01 is 59 minutes old
        // and counts, while one of 11:00 does not. A time after the copy is accepted first, so the
        // subtraction is left to times not later than the copy.
        if (logged > m_copyTime || (m_copyTime - logged).GetMinutes() < 60)
            return true;
    }
    return false;
}

int16_t GameAnimForceData::GetScaledFirepower(int32_t table, int32_t band, int32_t arg) const
{
    // Without an establishment there is nothing to scale.
    if (m_estab == nullptr)
        return 0;
    int32_t value = 0;
    // Tables 0 and 1 use arg and ignore band; any other table number means bombardment, which uses
    // band and ignores arg.
    switch (table) {
    case 0:
        value = m_estab->GetAPerFirepower(1, arg);
        break;
    case 1:
        value = m_estab->GetAArmFirepower(1, arg);
        break;
    default:
        value = m_estab->GetBombardFirepower(band);
        break;
    }
    // Scaled by present strength: a value of 80 at strength 0.5 gives 40. The result must fit in
    // 16 bits.
    return static_cast<int16_t>((CPodFloat(value) * m_strength).ToInt());
}

bool GameAnimForceData::IsHQAtLeast(int32_t size) const
{
    // Passes for size numbers up to and including the argument: with 4, a headquarters of size 3
    // passes and one of size 5 does not. A unit without an establishment never passes.
    return m_estab != nullptr && m_estab->GetRole() == kEstabRoleHQ && m_estab->GetSize() <= size;
}

bool GameAnimForceData::IsLowOnFuel(CPodFloat threshold) const
{
    // Without fuel vehicles a unit is never low on fuel, whatever its level says.
    if (m_fuelVehicleCount == 0)
        return false;
    CPodFloat level = m_fuelLevel;
    // The level is restated for the vehicles now held: with 10 in the establishment and 5 left, a
    // level of 0.4 becomes 0.4 * 10 / 5 = 0.8, which is not low against a threshold of 0.5. The
    // test for a count above 0 also keeps the divisor valid.
    if (m_fuelVehicleCount > 0 && m_estab != nullptr)
        level = level * CPodFloat::FromRatio(m_estab->GetFuelVehicleCount(), m_fuelVehicleCount);
    return level <= threshold;
}

void GameAnimForceData::AddEquipment(const EquipmentEntry& entry)
{
    // One entry per item: a repeated item adds only its count, and the other fields stay those of
    // the entry that came first. New items go to the end, so the list keeps the order of first
    // appearance.
    for (EquipmentEntry& held : m_equipment)
        if (held.item == entry.item) {
            held.count += entry.count;
            return;
        }
    m_equipment.push_back(entry);
}

void GameAnimForceData::AddAmmunition(const AmmoEntry& entry)
{
    // Merged in the same way, with the ammo as the key.
    for (AmmoEntry& held : m_ammunition)
        if (held.ammo == entry.ammo) {
            held.count += entry.count;
            return;
        }
    m_ammunition.push_back(entry);
}

// ----- The aggregate of a selection -----

void GameAnimForceData::AggregateSelection(const std::vector<const GameAnimForceData*>& selected)
{
    // Clears this record before any input is read, so it must not be one of the selected records
    // itself. An empty selection leaves it blank.
    Reset();
    if (selected.empty())
        return;
    *this = *selected.front();
    // A single unit keeps its own record exactly as copied, free of the rounding that the division
    // below brings.
    if (selected.size() == 1)
        return;
    // Whatever is not totalled below, such as names, location, links and groups, stays that of the
    // first unit selected.
    m_groupsValid = static_cast<int32_t>(selected.size());
    // Ratios become sums weighted by what they are a share of, in 64 bits:
    // many units of many men would overflow the raw values' 32.
    enum { kStrength, kCohesion, kFatigue, kMorale, kSupply, kAmmo, kFuel, kBasics, kEquipment, kRatioCount };
    std::array<int64_t, kRatioCount> sums{};
    int64_t initialStrength = 0;
    int64_t initialEquipment = 0;
    int64_t initialMorale = 0;
    int64_t men = 0;
    int64_t initialMen = 0;
    int64_t initialItems = 0;
    // The copy brought in the first unit's figures and the loop below visits that unit again, so
    // every total has to start from zero or the first unit would count twice. A new total needs
    // its line here as well.
    m_bombardingCount = 0;
    m_bombardTarget = 0;
    m_personnel = 0;
    m_initialPersonnel = 0;
    m_initialEquipmentCount = 0;
    m_afvCount = 0;
    m_heavyWeaponCount = 0;
    m_meanArmour = 0;
    m_antiPersonnelValue = 0;
    m_antiArmourValue = 0;
    m_indirectRange = 0;
    m_otherVehicleCount = 0;
    m_fuelVehicleCount = 0;
    m_bridgeCount = 0;
    m_scaledRating = 0;
    m_scaledRating4 = 0;
    m_scaledRating3 = 0;
    m_equipment.clear();
    m_ammunition.clear();
    for (const GameAnimForceData* entry : selected) {
        const GameAnimForceData& unit = *entry;
        // Overwritten on each round, so the last unit selected decides.
        m_isRealUnit = unit.m_isRealUnit;
        // Initial ratios are weighted by initial numbers, men or items of equipment, so losses
        // since then do not shift them.
        initialStrength += int64_t{unit.m_initialStrength.GetRaw()} * unit.m_initialPersonnel;
        initialEquipment += int64_t{unit.m_initialEquipment.GetRaw()} * unit.m_initialEquipmentCount;
        initialMorale += int64_t{unit.m_initialMorale.GetRaw()} * unit.m_initialPersonnel;
        initialMen += unit.m_initialPersonnel;
        initialItems += unit.m_initialEquipmentCount;
        // The order must match the enum above and the list of pointers below: one index ties a
        // unit's ratio to its sum and to the field that receives the mean.
        const CPodFloat ratios[kRatioCount] = {unit.m_strength,  unit.m_cohesion,   unit.m_fatigue,
                                               unit.m_morale,    unit.m_supplyLevel, unit.m_ammoLevel,
                                               unit.m_fuelLevel, unit.m_basicsLevel, unit.m_equipmentRatio};
        // All nine present ratios are weighted by the men now in the unit, so a unit without men
        // adds nothing to them.
        for (int i = 0; i < kRatioCount; ++i)
            sums[static_cast<std::size_t>(i)] += int64_t{ratios[i].GetRaw()} * unit.m_personnel;
        men += unit.m_personnel;
        m_initialPersonnel += unit.m_initialPersonnel;
        m_initialEquipmentCount += unit.m_initialEquipmentCount;
        m_personnel += unit.m_personnel;
        m_afvCount += unit.m_afvCount;
        m_heavyWeaponCount += unit.m_heavyWeaponCount;
        m_meanArmour = static_cast<int16_t>(m_meanArmour + unit.m_meanArmour);
        m_antiPersonnelValue = static_cast<int16_t>(m_antiPersonnelValue + unit.m_antiPersonnelValue);
        m_antiArmourValue = static_cast<int16_t>(m_antiArmourValue + unit.m_antiArmourValue);
        m_indirectRange = static_cast<int16_t>(m_indirectRange + unit.m_indirectRange);
        m_otherVehicleCount += unit.m_otherVehicleCount;
        m_fuelVehicleCount += unit.m_fuelVehicleCount;
        m_bridgeCount += unit.m_bridgeCount;
        m_scaledRating += unit.m_scaledRating;
        m_scaledRating4 += unit.m_scaledRating4;
        m_scaledRating3 += unit.m_scaledRating3;
        // Counts the units that have a target and keeps the highest target value: 0, 7 and 12 give
        // a count of 2 and the target 12.
        if (unit.m_bombardTarget != 0) {
            ++m_bombardingCount;
            m_bombardTarget = std::max(m_bombardTarget, unit.m_bombardTarget);
        }
        for (const EquipmentEntry& item : unit.m_equipment)
            AddEquipment(item);
        for (const AmmoEntry& ammo : unit.m_ammunition)
            AddAmmunition(ammo);
    }
    // The weight must not be 0, which each caller tests first. The division drops the remainder. A
    // mean of 32-bit values with weights of 0 or more lies between the smallest and the largest of
    // them, so it fits in 32 bits again.
    const auto divide = [](int64_t sum, int64_t weight) {
        return CPodFloat::FromRaw(static_cast<int32_t>(sum / weight));
    };
    m_initialStrength = initialMen > 0 ? divide(initialStrength, initialMen) : CPodFloat();
    m_initialMorale = initialMen > 0 ? divide(initialMorale, initialMen) : CPodFloat();
    m_initialEquipment = initialItems > 0 ? divide(initialEquipment, initialItems) : CPodFloat();
    // Without men every weight is 0 and so is every sum: nothing to divide.
    CPodFloat* const ratios[kRatioCount] = {&m_strength,  &m_cohesion,  &m_fatigue,
                                            &m_morale,    &m_supplyLevel, &m_ammoLevel,
                                            &m_fuelLevel, &m_basicsLevel, &m_equipmentRatio};
    // For example, 100 men at strength 0.5 and 300 at 1.0 sum to 2048 * 100 + 4096 * 300 =
    // 1433600; divided by 400 men that is raw 3584, or 0.875.
    for (int i = 0; i < kRatioCount; ++i)
        *ratios[i] = men > 0 ? divide(sums[static_cast<std::size_t>(i)], men) : CPodFloat();
}
