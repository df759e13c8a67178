#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodStorable.h"

#include <cstdint>

class CPodArchive;

// Three quantities of supply, always in the order ammunition, basics, fuel,
// and where they lie. No quantity is ever negative. Stored inside its
// owner's record.
class ScenDump final : public CPodStorable
{
public:
    ScenDump() = default;
    ScenDump(const ScenDump&) = default;
    ScenDump& operator=(const ScenDump&) = default;
    ~ScenDump() = default;

    void Serialize(CPodArchive& archive) override;

    std::int32_t GetAmmo() const noexcept { return m_ammo; }
    std::int32_t GetBasics() const noexcept { return m_basics; }
    std::int32_t GetFuel() const noexcept { return m_fuel; }
    // Each stores max(0, value).
    void SetAmmo(std::int32_t value) noexcept;
    void SetBasics(std::int32_t value) noexcept;
    void SetFuel(std::int32_t value) noexcept;
    const FPPoint<std::int32_t>& GetLocation() const noexcept { return m_location; }
    void SetLocation(const FPPoint<std::int32_t>& location) noexcept { m_location = location; }

    // The three quantities to 0; the location stays.
    void Clear() noexcept;
    // Adds the other's quantities (held at the int32 maximum, so a sum of
    // stored quantities never wraps to a negative one); the location stays.
    void Add(const ScenDump& other) noexcept;
    // Takes the other's quantities away, leaving 0 where it held more; the
    // location stays.
    void Subtract(const ScenDump& other) noexcept;
    // Copies the three quantities into the destination, and the location too
    // when asked.
    void CopyTo(ScenDump& destination, bool withLocation) const noexcept;
    // Keeps the given share of each quantity (rounded down), while up to
    // fuelKept of the fuel is kept whole.
    void Scale(CPodFloat fraction, std::int32_t fuelKept) noexcept;
    // The three quantities summed (held at the int32 maximum).
    std::int32_t GetTotalStock() const noexcept;
    // What a column must carry for ammunition and basics; fuel travels in the
    // vehicles' own tanks.
    std::int32_t GetRawPayload() const noexcept;
    // Ammunition and basics plus the fuel above the column's own allowance.
    std::int32_t GetEffectivePayload(std::int32_t fuelAllowance) const noexcept;
    // Whether all three quantities are 0.
    bool IsEmpty() const noexcept { return m_ammo == 0 && m_basics == 0 && m_fuel == 0; }

    friend bool operator==(const ScenDump& a, const ScenDump& b)
    {
        return a.m_ammo == b.m_ammo && a.m_basics == b.m_basics && a.m_fuel == b.m_fuel &&
               a.m_location == b.m_location;
    }

private:
    std::int32_t m_ammo = 0;
    std::int32_t m_basics = 0;
    std::int32_t m_fuel = 0;
    FPPoint<std::int32_t> m_location;
};
