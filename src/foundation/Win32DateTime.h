#ifndef TARVEX_FOUNDATION_WIN32DATETIME_H
#define TARVEX_FOUNDATION_WIN32DATETIME_H

#include "foundation/FPDateTimeImp.h"

// The desktop date service: the proleptic Gregorian calendar in exact integer
// arithmetic (no floating-point day counts, no locale), English month and day
// names, and texts read day first.
//
// Texts it reads, blanks being spaces or tabs, letters in any case:
//
//   text      = blank* item [ item-sep item ] blank*     (at most one date, one time)
//   item-sep  = blank+ | blank* "," blank*
//   item      = date | time
//   date      = [ weekday ( blank+ | "," blank* ) ] ( dmy | ymd )
//   dmy       = day sep month sep year
//   ymd       = year4 sep month-number sep day            (a four-digit first field)
//   sep       = "/" | "-" | "." | blank+                   (the same kind both times)
//   day       = 1-2 digits, 1 .. length of the month
//   month     = month-number | month-name
//   month-number = 1-2 digits, 1 .. 12
//   month-name   = English name, its first three letters, or "Sept"
//   year      = year4 | 2 digits (00-29 are 2000-2029, 30-99 are 1930-1999)
//   year4     = 4 digits
//   weekday   = English day name or its first three letters; it must match the date
//   time      = hour ":" minute [ ":" second ] [ blank* ampm ] | hour blank* ampm
//   hour      = 1-2 digits, 0 .. 23; 1 .. 12 before am or pm
//   minute, second = 2 digits, 00 .. 59 (seconds are read and dropped)
//   ampm      = "am" | "pm"
//
// Nothing else is accepted: no field is ever swapped or carried over to make
// a bad text fit.
class Win32DateTime final : public FPDateTimeImp {
public:
    std::optional<uint32_t> FieldsToMinutes(const FPDateTimeFields& fields) const override;
    void MinutesToFields(int32_t minutes, FPDateTimeFields& fields) const override;

    void FormatDate(int32_t minutes, std::string& text) const override;
    void FormatTime(int32_t minutes, std::string& text) const override;
    void FormatDateAndTime(int32_t minutes, std::string& text) const override;
    std::string FormatLong(int32_t minutes) const override;

    std::optional<uint32_t> ParseDate(std::string_view text) const override;
    std::optional<uint32_t> ParseTime(std::string_view text) const override;
    std::optional<uint32_t> ParseDateAndTime(std::string_view text) const override;

    bool IsValidDate(std::string_view text) const override;
    bool IsValidTime(std::string_view text) const override;
    bool IsValidDateAndTime(std::string_view text) const override;
};

#endif
