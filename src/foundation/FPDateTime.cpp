/*
 * Turns game times into calendar fields and texts and back by handing the minute count to
 * whichever date service is in force at that moment. The setters ask the service first and store
 * minutes only when it gives a value, while the getters pass the count on as a signed number. The
 * installed pointer is shared by the whole process, and null in it selects the built-in service.
 */
#include "foundation/FPDateTime.h"

#include <atomic>

#include "foundation/Win32DateTime.h"
#include "pod/CPodArchive.h"

namespace {

std::atomic<const FPDateTimeImp*> installedService{nullptr};

} // namespace

void SetDateTimeService(const FPDateTimeImp* service)
{
    // The release pairs with the acquire in GetDateTimeService, so a thread that sees the new
    // pointer also sees what was written to the service before it was installed.
    installedService.store(service, std::memory_order_release);
}

const FPDateTimeImp& GetDateTimeService()
{
    if (const FPDateTimeImp* service = installedService.load(std::memory_order_acquire))
        return *service;
    // Built on first use rather than by a static initialiser, so dates work
    // from any other static initialiser and no link order can drop it.
    static const Win32DateTime desktopService;
    return desktopService;
}

FPDateTime FPDateTime::FromDateFields(const FPDateTimeFields& fields)
{
    FPDateTime time;
    // A refused set leaves the default value, so the caller gets an unset time and can test it
    // with IsSet.
    time.SetFields(fields);
    return time;
}

void FPDateTime::GetFields(FPDateTimeFields& fields) const
{
    GetDateTimeService().MinutesToFields(Signed(), fields);
}

int FPDateTime::GetHour() const
{
    FPDateTimeFields fields;
    GetFields(fields);
    return fields.hour;
}

bool FPDateTime::SetFields(const FPDateTimeFields& fields)
{
    const std::optional<uint32_t> minutes = GetDateTimeService().FieldsToMinutes(fields);
    if (!minutes)
        return false;
    minutes_ = *minutes;
    return true;
}

bool FPDateTime::SetFromText(std::string_view text)
{
    const std::optional<uint32_t> minutes = GetDateTimeService().ParseDateAndTime(text);
    if (!minutes)
        return false;
    minutes_ = *minutes;
    return true;
}

bool FPDateTime::IsValidText(std::string_view text)
{
    return GetDateTimeService().IsValidDateAndTime(text);
}

const std::string& FPDateTime::GetDateTimeText() const
{
    // Per thread, so that a caller off the interface thread cannot race it.
    thread_local std::string text;
    // All times on a thread share this string, so two results held at once both show the later
    // text.
    GetDateTimeText(text);
    return text;
}

void FPDateTime::GetDateTimeText(std::string& text) const
{
    GetDateTimeService().FormatDateAndTime(Signed(), text);
}

void FPDateTime::GetLongText(std::string& text) const
{
    text = GetDateTimeService().FormatLong(Signed());
}

void FPDateTime::GetTimeText(std::string& text) const
{
    GetDateTimeService().FormatTime(Signed(), text);
}

void FPDateTime::Serialize(CPodArchive& archive)
{
    archive.SerializeInt32(minutes_);
}
