#ifndef TARVEX_FOUNDATION_FPDATETIMEIMP_H
#define TARVEX_FOUNDATION_FPDATETIMEIMP_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Calendar fields of a moment. The day of week (1 = Sunday .. 7 = Saturday)
// is filled on output only and ignored on input.
struct FPDateTimeFields {
    int16_t year = 0;
    int16_t month = 0;     // 1..12
    int16_t day = 0;       // 1..31
    int16_t hour = 0;      // 0..23
    int16_t minute = 0;    // 0..59
    int16_t dayOfWeek = 0; // 1 = Sunday .. 7 = Saturday

    friend bool operator==(const FPDateTimeFields&, const FPDateTimeFields&) = default;
};

// Everything calendar-related about game time: minutes since 1 January 1904
// 00:00 to calendar fields and texts, and the player's typed texts back to
// minutes. The minutes are handed in as a signed 32-bit count, so the unset
// time (all bits set) is one minute before the base date.
//
// Conversions into minutes give no value (an empty optional) for fields or
// texts that do not name a moment from the base date onward that fits in a
// signed 32-bit count of minutes.
class FPDateTimeImp {
public:
    virtual ~FPDateTimeImp() = default;

    virtual std::optional<uint32_t> FieldsToMinutes(const FPDateTimeFields& fields) const = 0;
    // Fills every field with -1 when the minutes give no calendar date.
    virtual void MinutesToFields(int32_t minutes, FPDateTimeFields& fields) const = 0;

    virtual void FormatDate(int32_t minutes, std::string& text) const = 0;        // "06 Jun 1944"
    virtual void FormatTime(int32_t minutes, std::string& text) const = 0;        // "06:30"
    virtual void FormatDateAndTime(int32_t minutes, std::string& text) const = 0; // "06 Jun 1944 06:30"
    virtual std::string FormatLong(int32_t minutes) const = 0; // "06:30, Tuesday 06 June 1944"

    // The date of the text at 00:00; a time in the text is ignored.
    virtual std::optional<uint32_t> ParseDate(std::string_view text) const = 0;
    // Minutes since midnight; a date in the text is ignored.
    virtual std::optional<uint32_t> ParseTime(std::string_view text) const = 0;
    // The date and time of the text; without a time, 00:00.
    virtual std::optional<uint32_t> ParseDateAndTime(std::string_view text) const = 0;

    // The validity tests also hold the year to the span the game's
    // scenarios may use.
    virtual bool IsValidDate(std::string_view text) const = 0;
    virtual bool IsValidTime(std::string_view text) const = 0;
    virtual bool IsValidDateAndTime(std::string_view text) const = 0;
};

#endif
