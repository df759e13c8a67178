#pragma once

#include "foundation/FPDateTime.h"
#include "pod/CPodStorable.h"

#include <cstdint>
#include <string>

class CPodArchive;

// One entry of a unit's history of what it did or suffered: when, and what
// kind of action. The force pane lists the kind's text and the entry's time.
class UnitAction final : public CPodStorable
{
public:
    static constexpr std::int32_t kKindCount = 46;
    // The text of a kind outside the table.
    static constexpr const char* kUnknownKindText = "Unknown";

    UnitAction() = default;
    UnitAction(FPDateTime time, std::int32_t kind) : m_time(time), m_kind(kind) {}

    // The time's minutes, then the kind as one unsigned byte (a kind above
    // 255 keeps its low byte).
    void Serialize(CPodArchive& archive) override;

    std::int32_t GetKind() const noexcept { return m_kind; }
    void SetKind(std::int32_t kind) noexcept { m_kind = kind; }
    const char* GetKindText() const noexcept;
    FPDateTime GetTime() const noexcept { return m_time; }
    void SetTime(const FPDateTime& time) noexcept { m_time = time; }
    // "D<day>, HH:MM", the day counted from the current scenario's start day
    // (1 on the first day; the entry's own day is day 1 without a scenario).
    std::string GetTimeText() const;

    static const char* GetKindText(std::int32_t kind) noexcept;

private:
    FPDateTime m_time = FPZeroDateTime;
    std::int32_t m_kind = 0;
};
