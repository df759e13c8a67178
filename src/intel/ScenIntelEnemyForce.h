#pragma once

#include "forces/ScenBaseForce.h"
#include "foundation/FPDuration.h"

#include <cstdint>
#include <string>

class ScenRealForce;

// One side's picture of an enemy unit: what the side believes of it. It
// answers the unit operations from its own estimates and, for the
// equipment-derived values, from the establishment scaled by its ratios, so
// that every part of the game that asks a unit can ask a picture instead.
// An observation refreshes it with a quality of information; every time the
// side adds it to its influence map it ages, losing quality while the unit
// goes unseen and being forgotten when its report grows too old.
class ScenIntelEnemyForce : public ScenBaseForce
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenIntelEnemyForce; }
    static constexpr const char* GetStaticClassName() { return "ScenIntelEnemyForce"; }

    // Information at or above these qualities shows the service, the command.
    static constexpr CPodFloat kServiceQuality = CPodFloat(0.4);
    static constexpr CPodFloat kCommandQuality = CPodFloat(0.8);
    // The task type a picture believes its unit carries out, when new.
    static constexpr std::int32_t kDefaultKind = 13;

    ScenIntelEnemyForce() = default;
    ~ScenIntelEnemyForce() override;

    // The base part, then real unit, owner side, identified, kind, quality,
    // error, last seen, reporting interval, last known location.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    bool IsIntelForce() const override { return true; }
    char* CopyName(std::span<char> buffer) const override;
    std::string GetName() const override;
    std::string GetSecondName() const override;
    std::string GetHistory() const override;
    ScenCommander* GetCommander() const override;
    EstabService* GetService() const override;
    EstabNation* GetNation() const override;
    ScenSide* GetSide() const override;
    ScenCommand* GetCommand() const override;
    std::int32_t GetTaskType() const override { return m_kind; }
    CPodFloat GetPositionFactor() const override;
    std::int32_t GetEquipmentCount(const EstabEquipment* item) const override;
    void ForEachEquipment(const EquipmentVisitor& visitor) const override;
    std::int32_t GetAFVCount() const override;
    std::int32_t GetOtherVehicleCount() const override;
    std::int32_t GetHeavyWeaponCount() const override;
    std::int32_t GetInfantryWeaponCount() const override;
    std::int32_t GetAmmoTotal() const override;
    std::int32_t GetAmmoQuantity(const EstabAmmo* ammo) const override;
    void ForEachAmmo(const AmmoVisitor& visitor) const override;
    CPodFloat GetBasicsQuantity() const override;
    CPodFloat GetFuelQuantity() const override;
    std::int32_t GetActivityClass() const override;
    FPPoint<std::int32_t> GetDisplayLocation() const override { return GetLocation(); }
    FPPoint<std::int32_t> GetHeadingPoint() const override { return GetLocation(); }
    std::int32_t GetHeadingOctant() const override;
    std::int32_t GetMissionTaskType() const override { return m_kind; }
    std::int32_t GetLastActivityTaskType() const override;
    CPodFloat GetFuelLevelIfUsed() const override { return GetFuelLevel(); }

    // ----- Refreshing -----
    // An observation of the real unit with the quality (0..1): where it is,
    // what it seems to do, its state and strength as estimated with the
    // picture's error. A quality of 0 or less forgets the unit. force takes
    // the quality even where a better or similar report stands. Draws once
    // for the error while the quality stays below 1.
    void RefreshFromRealForce(CPodFloat quality, bool force);
    // The ageing at each fill of the influence map: the last known location
    // catches up, the quality decays while the unit is not seen (never below
    // 0.1), and a report too old is forgotten.
    void UpdateAge();
    // The picture shows the real unit exactly as it is.
    void RevealFully();
    // Forgets the unit: not identified, no quality, never seen, and off the
    // map (Inactive) unless already Inactive or Destroyed.
    void Reset();

    ScenRealForce* GetRealForce() const;
    void SetRealForce(ScenRealForce* force);
    ScenSide* GetOwnerSide() const;
    void SetOwnerSide(ScenSide* side);
    bool IsIdentified() const noexcept { return m_identified; }
    // Identifying the unit also takes its establishment.
    void SetIdentified(bool identified);
    std::int32_t GetKind() const noexcept { return m_kind; }
    void SetKind(std::int32_t kind);
    CPodFloat GetIntelQuality() const noexcept { return m_quality; }
    void SetQuality(CPodFloat quality);
    CPodFloat GetError() const noexcept { return m_error; }
    FPDateTime GetLastSeenTime() const noexcept { return m_lastSeen; }
    void SetLastSeenTime(FPDateTime time);
    FPDuration GetReportingInterval() const noexcept { return m_reportingInterval; }
    void SetReportingInterval(FPDuration interval);
    const FPPoint<std::int32_t>& GetLastKnownLocation() const noexcept { return m_lastKnownLocation; }
    void SetLastKnownLocation(const FPPoint<std::int32_t>& location);

    // --- How fresh the picture is and how far its fire reaches ---
    // 0 when the unit was seen within its reporting interval, 1 within twice
    // that, else 2; the interval counts double except in high sun at the
    // real unit's place.
    std::int32_t GetInfoAgeBand() const;
    // How old the picture is as the map shows it: 0 when the unit was seen
    // at most 5 minutes ago, 1 less than an hour ago, 2 longer ago.
    std::int32_t GetInfoAgeDisplayBand() const;
    // The same as a text: "Current", "Recent", "1 Hour", "N Hours" under a
    // day, then "1 Day" or "N Days".
    std::string GetInfoAgeText() const;
    // "Excellent" for a picture shown exactly, else "Good" at quality 0.8 or
    // more, "Poor" at 0.4 or more, else "Vague".
    std::string GetInfoQualityText() const;
    // How far the side believes the unit's anti-personnel fire reaches, in
    // metres, at the fraction of its strongest band (0.33 for a fraction of
    // 1 or more); four footprint radii while the unit has not been seen firing.
    std::int32_t EstimateFireRange(CPodFloat fraction) const;

private:
    // Frontage and depth take one step toward the formation's size for the
    // men the picture shows, spaced out unless it shows a base.
    void AdjustPictureFootprint(std::int32_t formation);
    // The establishment's count x ratio, integer part, at least 1 when both
    // are above 0.
    static std::int32_t EstimateCount(std::int32_t estabCount, CPodFloat ratio);
    // The estimate of one listed item: its count x the ratio of its kind.
    std::int32_t EstimateItem(const EstabEquipment* item, std::int32_t estabCount) const;

    CPodIDPtr<ScenRealForce> m_realForce;
    CPodIDPtr<ScenSide> m_ownerSide;
    bool m_identified = false;
    std::int32_t m_kind = kDefaultKind;
    CPodFloat m_quality;
    CPodFloat m_error;
    FPDateTime m_lastSeen;
    FPDuration m_reportingInterval;
    FPPoint<std::int32_t> m_lastKnownLocation;
};
