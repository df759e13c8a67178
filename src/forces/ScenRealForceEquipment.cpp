// The equipment aggregate: counts, ratios, firepower tables and bombardment
// figures a unit derives from what it actually holds.

#include "estab/EstabAmmo.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabForce.h"
#include "estab/EstabSubEquipment.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenRealForce.h"
#include "pod/FPFixed64.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace
{
// One sample range for each band: element i is the range at which band i of the fire tables is
// read. An initialiser missing from the list would silently become 0, so a change of
// kRangeBandCount needs a matching range here.
constexpr std::array<std::int32_t, ScenBaseForce::kRangeBandCount> kEquipmentRangePoints = {0,    100,  250,  500,
                                                                                           1000, 1500, 2000, 3000};
// Bombard fire is read at this one range, or at the weapon's own maximum where that is shorter.
constexpr std::int32_t kEquipmentBombardSampleRange = 1000;
constexpr std::int64_t kEquipmentInt16Max = std::numeric_limits<std::int16_t>::max();

const EstabWeapon* EquipmentAsWeapon(const EstabEquipment* item)
{
    // The class test is what makes the static_cast valid. Null and items of another class both
    // come back as null, so a caller tests the result and nothing else.
    return item != nullptr && item->IsKindOf(EstabWeapon::GetStaticClassID()) ? static_cast<const EstabWeapon*>(item)
                                                                               : nullptr;
}

const EstabVehicle* EquipmentAsVehicle(const EstabEquipment* item)
{
    return item != nullptr && item->IsKindOf(EstabVehicle::GetStaticClassID())
               ? static_cast<const EstabVehicle*>(item)
               : nullptr;
}

// Tanks, tank destroyers, assault guns, armoured cars and other AFVs.
bool EquipmentIsAfvKind(std::int32_t kind)
{
    return kind == kEstabVehicleTank || kind == kEstabVehicleTankDestroyer || kind == kEstabVehicleAssaultGun ||
           kind == kEstabVehicleArmouredCar || kind == kEstabVehicleOther;
}

bool EquipmentIsHeavy(const EstabWeapon& weapon)
{
    const std::int32_t type = weapon.GetWeaponType();
    return type == kEstabWeaponMortar || type == kEstabWeaponGun || type == kEstabWeaponRocketLauncher;
}

bool EquipmentIsInfantry(const EstabWeapon& weapon)
{
    // A weapon type named neither here nor in EquipmentIsHeavy joins no weapon count, though its
    // fire and crew are still summed.
    const std::int32_t type = weapon.GetWeaponType();
    return type == kEstabWeaponSmallArm || type == kEstabWeaponRPG || type == kEstabWeaponOther;
}

bool EquipmentIsIndirect(const EstabWeapon& weapon)
{
    // Both halves are needed: the range shows that the weapon can bombard, and the ammunition is
    // what addIndirect later looks up in the unit and in the estab.
    return weapon.GetMaxRange(kEstabTableBombard) > 0 && weapon.GetTableAmmo(kEstabTableBombard) != nullptr;
}

std::int32_t EquipmentSaturate(std::int64_t value)
{
    // Clamped while still 64 bits wide, so a total of 3,000,000,000 is stored as 2,147,483,647 and
    // does not turn negative.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// value + 0.5, truncated and kept inside 0..32767.
std::int16_t EquipmentStoreFirepower(FPFixed64 value)
{
    const FPFixed64 rounded = value + FPFixed64(CPodFloat(0.5));
    // The low 16 bits hold the fraction, so the shift rounds down: 12.5 has become 13.0 and gives
    // 13, while 12.4 has become 12.9 and gives 12. A sum still below zero gives a negative whole,
    // which the clamp turns into 0.
    const std::int64_t whole = rounded.GetValue() >> 16;
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(whole, 0, kEquipmentInt16Max));
}

// a / b for two counts; 0 when either is 0.
CPodFloat EquipmentRatio(std::int32_t held, std::int32_t listed)
{
    // An empty estab column must not become a divisor. The price is that 0 means either "holds
    // none" or "none listed", and a caller cannot tell which.
    if (held == 0 || listed == 0)
        return CPodFloat();
    return CPodFloat::FromRatio(held, listed);
}

FPFixed64 EquipmentFixedRatio(std::int64_t held, std::int64_t listed)
{
    // Same zero rule as EquipmentRatio, for totals that may need 64 bits.
    if (held == 0 || listed == 0)
        return FPFixed64();
    return FPFixed64(held) / FPFixed64(listed);
}
} // namespace

// Working sums of one pass; 64-bit so that no count of a file can wrap them.
struct ScenRealForce::EquipmentSums
{
    using Table = std::array<std::array<FPFixed64, kRangeBandCount>, kFireRowCount>;
    // In each table row 1 sums all weapons and row 0 just those that can fire without deploying.
    // The sums keep their fractions until RecomputeEquipment rounds them into the stored tables.
    Table antiPersonnel{};
    Table antiArmour{};
    // Filled from the anti-aircraft fire table and stored in m_aairTable.
    Table third{};
    std::array<FPFixed64, kFireRowCount> bombard{};
    // Crew the held weapons call for; set against the personnel to find how far the anti-personnel
    // fire can be manned.
    std::int64_t weaponCrew = 0;
    // Weapons mounted on AFVs are kept out of the heavy and infantry counts and enter only the
    // overall weapon ratio.
    std::int64_t afvHeavy = 0;
    std::int64_t afvSmallArms = 0;
    std::int64_t afvCount = 0;
    std::int64_t otherVehicleCount = 0;
    std::int64_t fuelVehicleCount = 0;
    std::int64_t heavyWeaponCount = 0;
    std::int64_t infantryWeaponCount = 0;
    std::int64_t armour = 0;
    std::int64_t bombardWeaponCount = 0;
    // These four belong together: rounds held and weapons held give the stock per weapon, the two
    // estab sums give the standard to compare it with.
    std::int64_t indAmmoHeld = 0;
    std::int64_t indWeapons = 0;
    std::int64_t indAmmoStd = 0;
    std::int64_t indEstabWeapons = 0;
};

// Adds the fire of count pieces of one weapon to the sums. The bombard ranges go straight into the
// members as running maxima, so RecomputeEquipment has to clear them before the first call.
void ScenRealForce::AccumulateWeaponFire(const EstabWeapon& weapon, std::int32_t count, EquipmentSums& sums)
{
    const bool firesUndeployed = !weapon.MustDeployToFire();
    const FPFixed64 n(count);
    for (std::size_t band = 0; band < kEquipmentRangePoints.size(); ++band) {
        const std::int32_t range = kEquipmentRangePoints[band];
        // Widened before the product, so a large count cannot wrap it.
        const FPFixed64 personnel = FPFixed64(weapon.GetFireValue(kEstabTableAntiPersonnel, range, 1)) * n;
        const FPFixed64 armour = FPFixed64(weapon.GetFireValue(kEstabTableAntiArmour, range, 1)) * n;
        const FPFixed64 third = FPFixed64(weapon.GetFireValue(kEstabTableAntiAircraft, range, 1)) * n;
        sums.antiPersonnel[1][band] += personnel;
        sums.antiArmour[1][band] += armour;
        sums.third[1][band] += third;
        if (firesUndeployed) {
            sums.antiPersonnel[0][band] += personnel;
            sums.antiArmour[0][band] += armour;
            sums.third[0][band] += third;
        }
    }

    const std::int32_t maxRange = weapon.GetMaxRange(kEstabTableBombard);
    // Sampling beyond a weapon's reach would read no fire: one reaching 800 is read at 800, one
    // reaching 5000 at 1000.
    const CPodFloat value =
        weapon.GetFireValue(kEstabTableBombard, std::min(kEquipmentBombardSampleRange, maxRange), 1);
    // Without bombard fire at the sampled range the weapon must not widen the unit's ranges or add
    // to its bombard weapon count.
    if (value <= CPodFloat())
        return;
    const FPFixed64 bombard = FPFixed64(value) * n;
    if (firesUndeployed) {
        sums.bombard[0] += bombard;
        m_bombardMaxRange[0] = std::max(m_bombardMaxRange[0], maxRange);
    }
    sums.bombard[1] += bombard;
    // The largest minimum wins, so at the kept distance no counted weapon is inside its own
    // minimum: 100 and 300 give 300. The maximum is the reach of the longest weapon, so not all of
    // them need reach it.
    m_bombardMinRange[1] = std::max(m_bombardMinRange[1], weapon.GetMinRange(kEstabTableBombard));
    m_bombardMaxRange[1] = std::max(m_bombardMaxRange[1], maxRange);
    sums.bombardWeaponCount += count;
}

namespace
{
// A reference as the entry it names (class and object) and the object that
// entry holds now (null while none is loaded): nothing is read to compare it.
template <class Reference>
void EquipmentInputReference(std::vector<std::uint64_t>& inputs, const Reference& reference)
{
    // The casts to 32 bits unsigned keep a negative object ID from spreading its sign over the
    // class half: class 2 with object -1 gives 0x00000002FFFFFFFF.
    inputs.push_back((std::uint64_t{static_cast<std::uint32_t>(reference.GetClassID())} << 32) |
                     static_cast<std::uint32_t>(reference.GetObjectID()));
    // The address makes loading visible: an entry first seen unloaded changes this word once its
    // object is there, and the derived figures are then computed again.
    inputs.push_back(reinterpret_cast<std::uintptr_t>(reference.GetHandle().GetLoadedObject()));
}

template <class Reference>
bool EquipmentInputReferenceKept(const std::uint64_t* kept, const Reference& reference)
{
    // Must build its two words just as EquipmentInputReference does. It reads kept[0] and kept[1]
    // unchecked, so the caller has to prove the length first.
    return kept[0] == ((std::uint64_t{static_cast<std::uint32_t>(reference.GetClassID())} << 32) |
                       static_cast<std::uint32_t>(reference.GetObjectID())) &&
           kept[1] == reinterpret_cast<std::uintptr_t>(reference.GetHandle().GetLoadedObject());
}

std::uint64_t EquipmentInputCount(std::int32_t count)
{
    // Goes through 32 bits so that a negative count has one fixed form, -1 being 4294967295, both
    // when kept and when compared.
    return static_cast<std::uint32_t>(count);
}

// The estab's two words, the personnel and the list sizes, then three words
// per entry.
constexpr std::size_t kEquipmentInputHead = 5;
// Two words for the reference and one for the count or quantity.
constexpr std::size_t kEquipmentInputPerEntry = 3;
} // namespace

// Records everything the derived figures depend on. EquipmentInputsKept walks the same words in
// the same order, so a new input has to be added to both methods and to the size constants.
void ScenRealForce::KeepEquipmentInputs()
{
    std::vector<std::uint64_t>& inputs = m_equipmentInputs;
    inputs.clear();
    // Three equipment entries and two of ammunition take 5 + 3 * 5 = 20 words.
    inputs.reserve(kEquipmentInputHead + kEquipmentInputPerEntry * (m_equipment.size() + m_ammo.size()));
    EquipmentInputReference(inputs, GetEstabReference());
    inputs.push_back(EquipmentInputCount(GetPersonnel()));
    inputs.push_back(m_equipment.size());
    inputs.push_back(m_ammo.size());
    for (const ScenUnitEquipment& entry : m_equipment) {
        EquipmentInputReference(inputs, entry.GetReference());
        inputs.push_back(EquipmentInputCount(entry.GetCount()));
    }
    for (const ScenUnitAmmo& entry : m_ammo) {
        EquipmentInputReference(inputs, entry.GetReference());
        inputs.push_back(EquipmentInputCount(entry.GetQuantity()));
    }
}

// Compares entry by entry in list order, so the same holdings in another order count as changed.
// An estab object altered in place keeps its address and looks unchanged; that case needs a direct
// RecomputeEquipment.
bool ScenRealForce::EquipmentInputsKept() const
{
    const std::vector<std::uint64_t>& kept = m_equipmentInputs;
    // The total length is tested first because the later reads rely on it, and an empty record
    // fails here at once. The two list sizes are still needed: two equipment and one ammunition
    // entry make 14 words, and so do one and two.
    if (kept.size() != kEquipmentInputHead + kEquipmentInputPerEntry * (m_equipment.size() + m_ammo.size()) ||
        kept[3] != m_equipment.size() || kept[4] != m_ammo.size() ||
        !EquipmentInputReferenceKept(kept.data(), GetEstabReference()) ||
        kept[2] != EquipmentInputCount(GetPersonnel()))
        return false;
    const std::uint64_t* at = kept.data() + kEquipmentInputHead;
    for (const ScenUnitEquipment& entry : m_equipment) {
        if (!EquipmentInputReferenceKept(at, entry.GetReference()) || at[2] != EquipmentInputCount(entry.GetCount()))
            return false;
        at += kEquipmentInputPerEntry;
    }
    for (const ScenUnitAmmo& entry : m_ammo) {
        if (!EquipmentInputReferenceKept(at, entry.GetReference()) ||
            at[2] != EquipmentInputCount(entry.GetQuantity()))
            return false;
        at += kEquipmentInputPerEntry;
    }
    return true;
}

// Cheap to call often: the work is done only when an input differs, and the result tells the
// caller whether the figures were computed again.
bool ScenRealForce::RefreshEquipment()
{
    if (EquipmentInputsKept())
        return false;
    RecomputeEquipment();
    return true;
}

void ScenRealForce::RecomputeEquipment()
{
    // Recorded before anything else, so that the early return for a unit without an estab also
    // leaves a record and the next refresh does not repeat the work.
    KeepEquipmentInputs();
    m_afvCount = 0;
    m_otherVehicleCount = 0;
    m_fuelVehicleCount = 0;
    m_heavyWeaponCount = 0;
    m_infantryWeaponCount = 0;
    m_ammoTotal = 0;
    m_indirectAmmoHeld = 0;
    // -1 means that no indirect ratio applies, as distinct from 0, which means indirect weapons
    // with no ammunition or none of the weapons held.
    m_indirectAmmoRatio = CPodFloat(-1);
    m_apTable = {};
    m_aaTable = {};
    m_aairTable = {};
    m_bombardFirepower = {};
    m_bombardMinRange = {};
    m_bombardMaxRange = {};
    m_bombardWeaponCount = 0;
    m_afvArmour = 0;
    MarkModified(kDisplayStores);

    const EstabForce* estab = GetEstab();
    // Without an estab there is nothing to measure against: the counts and tables stay at the
    // zeros just set, whatever the lists hold.
    if (estab == nullptr) {
        SetAfvRatio(CPodFloat());
        SetOtherVehicleRatio(CPodFloat());
        SetHeavyWeaponRatio(CPodFloat());
        SetInfantryWeaponRatio(CPodFloat());
        SetAmmoLevel(CPodFloat());
        return;
    }
    const bool isArtillery = estab->GetArm() == kEstabArmArtillery;
    const bool canBombard = estab->GetCapability(kEstabTaskBombard).IsEnabled();
    const bool countsIndirect = isArtillery && canBombard;

    EquipmentSums sums;
    // Held and standard stock are looked up for the same ammunition, and weapons and estabWeapons
    // must be in the same unit, or the ratio built from them loses its meaning.
    const auto addIndirect = [&](const EstabWeapon& weapon, std::int64_t weapons, std::int64_t estabWeapons) {
        const EstabAmmo* ammo = weapon.GetTableAmmo(kEstabTableBombard);
        sums.indAmmoHeld += GetAmmoQuantity(ammo);
        sums.indWeapons += weapons;
        sums.indAmmoStd += estab->GetAmmoQuantity(ammo);
        sums.indEstabWeapons += estabWeapons;
    };

    for (const ScenUnitEquipment& entry : m_equipment) {
        const EstabEquipment* item = entry.GetItem();
        if (item == nullptr)
            continue;
        const std::int32_t n = entry.GetCount();
        const EstabVehicle* vehicle = EquipmentAsVehicle(item);
        const std::int32_t kind = vehicle != nullptr ? vehicle->GetVehicleType() : -1;
        if (vehicle != nullptr) {
            const bool armoured = EquipmentIsAfvKind(kind);
            if (armoured)
                sums.afvCount += n;
            else
                sums.otherVehicleCount += n;
            // SP artillery is no AFV, yet its armour counts.
            if (armoured || kind == kEstabVehicleSelfPropelledArtillery)
                sums.armour += (FPFixed64(vehicle->GetArmour(0)) * FPFixed64(n)).GetValue() >> 16;
            // Cuts across the two vehicle counts: a vehicle is in one of those and may be in this
            // one as well.
            if (vehicle->UsesFuel())
                sums.fuelVehicleCount += n;
        } else if (const EstabWeapon* weapon = EquipmentAsWeapon(item)) {
            // Reached only by items that are not vehicles. A vehicle's own guns come in through
            // its sub-equipment below.
            AccumulateWeaponFire(*weapon, n, sums);
            sums.weaponCrew += std::int64_t{weapon->GetCrew()} * n;
            if (EquipmentIsHeavy(*weapon))
                sums.heavyWeaponCount += n;
            if (EquipmentIsInfantry(*weapon))
                sums.infantryWeaponCount += n;
            if (countsIndirect && EquipmentIsIndirect(*weapon))
                addIndirect(*weapon, n, estab->CountItem(item, false));
        }

        // One level of mounted weapons: what they carry is not followed.
        for (const EstabSubEquipment& sub : item->GetSubEquipment()) {
            const EstabWeapon* weapon = EquipmentAsWeapon(sub.GetItem());
            if (weapon == nullptr)
                continue;
            // Four vehicles with two of a weapon each count as eight weapons here, while fire and
            // crew are added for four.
            const std::int64_t mounted = std::int64_t{n} * sub.GetCount();
            const bool heavy = EquipmentIsHeavy(*weapon);
            const bool smallArm = weapon->GetWeaponType() == kEstabWeaponSmallArm;
            // Each mounting fires as one piece of the parent's count.
            AccumulateWeaponFire(*weapon, n, sums);
            sums.weaponCrew += std::int64_t{weapon->GetCrew()} * n;
            if (vehicle != nullptr && EquipmentIsAfvKind(kind)) {
                if (heavy)
                    sums.afvHeavy += mounted;
                if (smallArm)
                    sums.afvSmallArms += mounted;
            } else if (vehicle != nullptr && kind == kEstabVehicleSelfPropelledArtillery) {
                if (heavy)
                    sums.heavyWeaponCount += mounted;
                // Both counts are multiplied by the mountings per vehicle: 6 held of 8 listed with
                // two pieces each gives 12 against 16.
                if (countsIndirect && EquipmentIsIndirect(*weapon))
                    addIndirect(*weapon, mounted, std::int64_t{estab->CountItem(item, false)} * sub.GetCount());
                if (smallArm)
                    sums.afvSmallArms += mounted;
            } else {
                if (heavy)
                    sums.heavyWeaponCount += mounted;
                if (smallArm)
                    sums.infantryWeaponCount += mounted;
                if (vehicle == nullptr && countsIndirect && EquipmentIsIndirect(*weapon))
                    addIndirect(*weapon, n, estab->CountItem(weapon, false));
            }
        }
    }

    m_afvCount = EquipmentSaturate(sums.afvCount);
    m_otherVehicleCount = EquipmentSaturate(sums.otherVehicleCount);
    m_fuelVehicleCount = EquipmentSaturate(sums.fuelVehicleCount);
    m_heavyWeaponCount = EquipmentSaturate(sums.heavyWeaponCount);
    m_infantryWeaponCount = EquipmentSaturate(sums.infantryWeaponCount);
    m_bombardWeaponCount = EquipmentSaturate(sums.bombardWeaponCount);

    // The armour sum is kept in 64 bits and only the scaled value is narrowed,
    // so many vehicles cannot wrap it to a negative armour.
    if (sums.armour != 0) {
        // A sum of 800 gives 100. A sum of 4 gives 0.5, which truncates to 0 and is raised to 1,
        // so that a little armour stays distinct from none; GetCombatPower tests for exactly that.
        const std::int64_t scaled = ((FPFixed64(sums.armour) / FPFixed64(80)) * FPFixed64(10)).GetValue() >> 16;
        m_afvArmour = static_cast<std::int16_t>(std::clamp<std::int64_t>(scaled, 1, kEquipmentInt16Max));
    }

    std::int64_t ammoTotal = 0;
    for (const ScenUnitAmmo& entry : m_ammo)
        ammoTotal += entry.GetQuantity();
    m_ammoTotal = EquipmentSaturate(ammoTotal);
    m_indirectAmmoHeld = EquipmentSaturate(sums.indAmmoHeld);

    // The quotients are not capped here: 12 held against 10 listed is passed on as 1.2.
    SetAfvRatio(EquipmentRatio(m_afvCount, estab->GetArmouredVehicleCount()));
    SetOtherVehicleRatio(EquipmentRatio(m_otherVehicleCount, estab->GetOtherVehicleCount()));
    SetHeavyWeaponRatio(EquipmentRatio(m_heavyWeaponCount, estab->GetHeavyWeaponCount()));
    SetInfantryWeaponRatio(EquipmentFixedRatio(m_infantryWeaponCount, estab->GetWeaponCount()).ToCPodFloat());
    // Held and listed each have four matching parts: heavy and infantry weapons carried by armour,
    // and the same two kinds outside it. Changing which sum a mounted weapon joins above shifts
    // this ratio.
    const std::int64_t weaponsHeld = sums.afvHeavy + sums.afvSmallArms + m_heavyWeaponCount + m_infantryWeaponCount;
    const std::int64_t weaponsListed = std::int64_t{estab->CountCarriedHeavyWeapons()} +
                                       estab->CountCarriedInfantryWeapons() + estab->GetHeavyWeaponCount() +
                                       estab->GetWeaponCount();
    const FPFixed64 weaponRatio = EquipmentFixedRatio(weaponsHeld, weaponsListed);
    SetWeaponRatio(weaponRatio.ToCPodFloat());

    const std::int32_t standardAmmo = estab->GetTotalAmmunition();
    // The standard stock is first scaled to the weapons still held: 300 rounds against a standard
    // of 600 is a full level when half the weapons remain, as 300 / (600 * 0.5) = 1. The weapon
    // ratio is a divisor here, so 0 must take the other branch.
    if (standardAmmo != 0 && weaponRatio > FPFixed64())
        SetAmmoLevel((FPFixed64(m_ammoTotal) / (FPFixed64(standardAmmo) * weaponRatio)).ToCPodFloat());
    else
        SetAmmoLevel(CPodFloat());

    if (countsIndirect && sums.indEstabWeapons != 0) {
        // Entries with a count of 0 lead here: the estab lists the weapon, the unit has none left,
        // and the division below would have no divisor.
        if (sums.indWeapons == 0) {
            m_indirectAmmoRatio = CPodFloat();
        } else if (sums.indAmmoStd == 0) {
            // No standard stock to measure against: any holding is a full one.
            m_indirectAmmoRatio = sums.indAmmoHeld > 0 ? CPodFloat(1) : CPodFloat();
        } else {
            // 200 rounds for 4 weapons are 50 each; a standard of 600 for 6 weapons is 100 each,
            // giving 0.5. A surplus is cut to 1.
            const FPFixed64 perWeapon = FPFixed64(sums.indAmmoHeld) / FPFixed64(sums.indWeapons);
            const FPFixed64 standardPerWeapon = FPFixed64(sums.indAmmoStd) / FPFixed64(sums.indEstabWeapons);
            m_indirectAmmoRatio = std::min(FPFixed64(1), perWeapon / standardPerWeapon).ToCPodFloat();
        }
    }

    // A unit short of crews mans its anti-personnel weapons in proportion.
    const bool shortOfCrews = sums.weaponCrew > GetPersonnel();
    // With 80 men for a crew need of 100 the factor is 0.8, and an anti-personnel sum of 50 is
    // stored as 40.
    const FPFixed64 manned = shortOfCrews ? FPFixed64(std::int64_t{GetPersonnel()}) / FPFixed64(sums.weaponCrew)
                                          : FPFixed64(1);
    for (std::size_t row = 0; row < kFireRowCount; ++row) {
        for (std::size_t band = 0; band < kRangeBandCount; ++band) {
            const FPFixed64 personnel = sums.antiPersonnel[row][band];
            // Rounded once, after all weapons are summed, so that many small fire values are not
            // lost one by one. Only the anti-personnel table takes the manning factor.
            m_apTable[row][band] = EquipmentStoreFirepower(shortOfCrews ? personnel * manned : personnel);
            m_aaTable[row][band] = EquipmentStoreFirepower(sums.antiArmour[row][band]);
            m_aairTable[row][band] = EquipmentStoreFirepower(sums.third[row][band]);
        }
        // The capability gates the firepower alone; the bombard ranges and the weapon count stay
        // as AccumulateWeaponFire gathered them.
        m_bombardFirepower[row] = canBombard ? EquipmentStoreFirepower(sums.bombard[row]) : std::int16_t{0};
    }
}

// Pools all pieces before dividing instead of averaging the four ratios, so the largest category
// dominates: 2 of 4 vehicles and 90 of 100 infantry weapons give 92 / 104, about 0.88. It reads
// the stored counts, which must have been refreshed after a change.
CPodFloat ScenRealForce::GetEquipmentRatio() const
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return CPodFloat();
    const std::int64_t held = std::int64_t{GetAFVCount()} + GetOtherVehicleCount() + GetHeavyWeaponCount() +
                              GetInfantryWeaponCount();
    const std::int64_t listed = std::int64_t{estab->GetArmouredVehicleCount()} + estab->GetOtherVehicleCount() +
                                estab->GetHeavyWeaponCount() + estab->GetWeaponCount();
    return EquipmentFixedRatio(held, listed).ToCPodFloat();
}

std::int32_t ScenRealForce::GetElementCount() const
{
    // Infantry weapons are left out: 100 men, 3 AFVs, 5 other vehicles and 4 heavy weapons make
    // 112 elements.
    return EquipmentSaturate(std::int64_t{GetPersonnel()} + GetAFVCount() + GetOtherVehicleCount() +
                             GetHeavyWeaponCount());
}
