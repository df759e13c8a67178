#ifndef TARVEX_FOUNDATION_FPDURATION_H
#define TARVEX_FOUNDATION_FPDURATION_H

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "pod/CPodFloat.h"
#include "pod/CPodStorable.h"

// A length of game time in whole minutes, held unsigned: arithmetic wraps,
// and a wrapped (negative) difference compares greater than every real one.
class FPDuration final : public CPodStorable {
public:
    constexpr FPDuration() = default;
    constexpr explicit FPDuration(int minutes) : minutes_(static_cast<uint32_t>(minutes)) {}
    constexpr FPDuration(int days, int hours, int minutes) : minutes_(Compose(days, hours, minutes)) {}

    constexpr void Set(int days, int hours, int minutes) { minutes_ = Compose(days, hours, minutes); }

    constexpr uint32_t GetDays() const { return minutes_ / 1440; }
    constexpr uint32_t GetHours() const { return minutes_ / 60; }   // total hours
    constexpr uint32_t GetMinutes() const { return minutes_; }      // total minutes

    friend constexpr FPDuration operator+(FPDuration a, FPDuration b) { return FromMinutes(a.minutes_ + b.minutes_); }
    friend constexpr FPDuration operator-(FPDuration a, FPDuration b) { return FromMinutes(a.minutes_ - b.minutes_); }
    constexpr FPDuration& operator+=(FPDuration b) { minutes_ += b.minutes_; return *this; }
    constexpr FPDuration& operator-=(FPDuration b) { minutes_ -= b.minutes_; return *this; }

    // Scaled by a factor, the fraction of a minute dropped toward minus
    // infinity (minutes x raw, shifted right by 12).
    friend constexpr FPDuration operator*(FPDuration a, CPodFloat factor) { return FromMinutes(Scale(a.minutes_, factor)); }
    constexpr FPDuration& operator*=(CPodFloat factor) { minutes_ = Scale(minutes_, factor); return *this; }
    // Divided by a factor, floored to whole minutes; a zero factor gives the
    // longest duration there is.
    friend constexpr FPDuration operator/(FPDuration a, CPodFloat factor) { return FromMinutes(Divide(a.minutes_, factor)); }

    friend constexpr bool operator==(FPDuration a, FPDuration b) { return a.minutes_ == b.minutes_; }
    friend constexpr std::strong_ordering operator<=>(FPDuration a, FPDuration b) { return a.minutes_ <=> b.minutes_; }

    // "2 days, 1 hour, 5 minutes"; the days are always there ("0 days").
    void GetText(std::string& text) const;
    // "dd:hh:mm", each field at least two digits: 90 minutes is "00:01:30".
    void GetClockText(std::string& text) const;
    // The same, in one per-thread string that the next call overwrites.
    const std::string& GetClockText() const;

    // Up to three numbers, any non-digit ending one: three are days, hours
    // and minutes; two hours and minutes; one minutes. Reads every text.
    void SetFromText(std::string_view text);

    static constexpr FPDuration FromMinutes(uint32_t minutes) { FPDuration d; d.minutes_ = minutes; return d; }

    // The minutes as one int32.
    void Serialize(CPodArchive& archive) override;

private:
    // Computed wide and kept to the low 32 bits, as 32-bit arithmetic gives.
    static constexpr uint32_t Compose(int days, int hours, int minutes)
    {
        return static_cast<uint32_t>(int64_t{days} * 1440 + int64_t{hours} * 60 + minutes);
    }

    static constexpr int64_t FloorDivide(int64_t num, int64_t den)
    {
        const int64_t quotient = num / den;
        return (num % den != 0 && ((num < 0) != (den < 0))) ? quotient - 1 : quotient;
    }

    static constexpr uint32_t Scale(uint32_t minutes, CPodFloat factor)
    {
        return static_cast<uint32_t>(FloorDivide(int64_t{minutes} * factor.GetRaw(), CPodFloat::kOne));
    }

    static constexpr uint32_t Divide(uint32_t minutes, CPodFloat factor)
    {
        if (factor.GetRaw() == 0)
            return UINT32_MAX;
        return static_cast<uint32_t>(FloorDivide(int64_t{minutes} * CPodFloat::kOne, factor.GetRaw()));
    }

    uint32_t minutes_ = 0;
};

// The longest duration the planners search from: 126 years of 365 days.
inline constexpr FPDuration FPMaximumDuration = FPDuration::FromMinutes(66225600);

#endif
