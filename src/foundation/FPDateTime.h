#ifndef TARVEX_FOUNDATION_FPDATETIME_H
#define TARVEX_FOUNDATION_FPDATETIME_H

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/FPDateTimeImp.h"
#include "foundation/FPDuration.h"
#include "pod/CPodStorable.h"

// A moment of game time: minutes since 1 January 1904 00:00, held unsigned.
// All bits set means "not set"; because comparisons are unsigned, an unset
// time sorts after every set one. Calendar fields and texts come from the
// process-wide date service.
class FPDateTime final : public CPodStorable {
public:
    static constexpr uint32_t kNotSet = UINT32_MAX;

    constexpr FPDateTime() = default;
    constexpr explicit FPDateTime(int minutes) : minutes_(static_cast<uint32_t>(minutes)) {}

    // The moment of the fields; not set when the fields name no moment.
    static FPDateTime FromDateFields(const FPDateTimeFields& fields);
    static constexpr FPDateTime FromMinutes(uint32_t minutes) { FPDateTime t; t.minutes_ = minutes; return t; }

    constexpr uint32_t GetMinutes() const { return minutes_; }
    constexpr bool IsSet() const { return minutes_ != kNotSet; }

    friend constexpr FPDateTime operator+(FPDateTime t, FPDuration d) { return FromMinutes(t.minutes_ + d.GetMinutes()); }
    friend constexpr FPDateTime operator-(FPDateTime t, FPDuration d) { return FromMinutes(t.minutes_ - d.GetMinutes()); }
    constexpr FPDateTime& operator+=(FPDuration d) { minutes_ += d.GetMinutes(); return *this; }
    constexpr FPDateTime& operator-=(FPDuration d) { minutes_ -= d.GetMinutes(); return *this; }
    // Wraps when b is later than a.
    friend constexpr FPDuration operator-(FPDateTime a, FPDateTime b) { return FPDuration::FromMinutes(a.minutes_ - b.minutes_); }

    friend constexpr bool operator==(FPDateTime a, FPDateTime b) { return a.minutes_ == b.minutes_; }
    friend constexpr std::strong_ordering operator<=>(FPDateTime a, FPDateTime b) { return a.minutes_ <=> b.minutes_; }

    void GetFields(FPDateTimeFields& fields) const;
    int GetHour() const;
    // False, with the time unchanged, when the fields name no moment.
    bool SetFields(const FPDateTimeFields& fields);

    // False, with the time unchanged, when the text is no date and time.
    bool SetFromText(std::string_view text);
    // A date and time whose year lies in 1904..2030.
    static bool IsValidText(std::string_view text);

    // "06 Jun 1944 06:30", in one per-thread string the next call overwrites.
    const std::string& GetDateTimeText() const;
    void GetDateTimeText(std::string& text) const;
    void GetLongText(std::string& text) const; // "06:30, Tuesday 06 June 1944"
    void GetTimeText(std::string& text) const; // "06:30"

    // The minutes as one int32.
    void Serialize(CPodArchive& archive) override;

private:
    // The service takes the minutes as a signed count.
    constexpr int32_t Signed() const { return static_cast<int32_t>(minutes_); }

    uint32_t minutes_ = kNotSet;
};

// 1 January 1904 00:00, the earliest time there is.
inline constexpr FPDateTime FPZeroDateTime = FPDateTime::FromMinutes(0);

// Installs the process-wide date service; null goes back to the built-in
// desktop service. The service must outlive every use of dates.
void SetDateTimeService(const FPDateTimeImp* service);
// The installed service, or the built-in desktop service when none is.
const FPDateTimeImp& GetDateTimeService();

#endif
