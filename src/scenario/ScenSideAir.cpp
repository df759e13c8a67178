// The side's air support: close-air-support sorties arriving through the day
// and waiting in the sortie lists, the daily allowance of strikes, and the
// strike requests that draw on both.

#include "scenario/ScenSide.h"
#include "app/TestFileRecorder.h"

#include "events/ScenAirAvailability.h"
#include "events/ScenCASArrivalEvent.h"
#include "events/ScenReportComposers.h"
#include "events/ScenStrikeEvent.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "map/Map.h"
#include "plandoctrine/ScenStrikeRequest.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSideAirSortieStore.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>

namespace
{
// A sortie that has arrived waits this long for a strike request.
constexpr FPDuration kSortieWaitTime(30);
// A human side's unused sortie stays with the computer's list this long.
constexpr FPDuration kLapsedSortieTime(5);
// Neither sortie list grows beyond this.
constexpr std::int32_t kSortieListLimit = 20;
// The arrival closes this long before the window does.
constexpr std::uint32_t kArrivalLeadMinutes = 30;
// A day's close-air-support count comes from the file; more arrivals than
// minutes in a day would only be dropped by the full lists.
constexpr std::int32_t kDailyArrivalLimit = 1440;
// Weather visibility levels that bound the chance of losing a sortie.
constexpr int kLowVisibilityLevel = 2;
constexpr int kHighVisibilityLevel = 1;

// The day's record of the air availability, or null for a day outside it.
ScenAirAvailability* AirAvailabilityOfDay(CPodVector<ScenAirAvailability>& records, std::int32_t day)
{
    if (day < 1 || day > records.GetSize())
        return nullptr;
    return &records[static_cast<std::size_t>(day - 1)];
}

// Whether the weather now loses an arriving sortie: always below the low
// visibility bound, never from the high one up, and in between by a chance
// that falls from 1 at the low bound toward 0 at a visibility of 1.0.
bool IsSortieLostToWeather(const ScenScenario& scenario)
{
    const Map* map = scenario.GetMap();
    if (map == nullptr)
        return false;
    CPodFloat visibility;
    scenario.GetVisibilityFactor(visibility);
    const CPodFloat low = map->GetWeatherVisibilityFactor(kLowVisibilityLevel);
    const CPodFloat high = map->GetWeatherVisibilityFactor(kHighVisibilityLevel);
    if (visibility < low)
        return true;
    if (visibility >= high)
        return false;
    const CPodFloat span = CPodFloat(1) - low;
    if (span <= CPodFloat(0))
        return Random() < CPodFloat(1);
    const CPodFloat progress = (visibility - low) * (CPodFloat(1) / span);
    const CPodFloat chanceOfLoss = CPodFloatLerp(progress, CPodFloat(0), CPodFloat(1), 1);
    return Random() < chanceOfLoss;
}
} // namespace

void ScenSide::UpdateAirSorties()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    // A human side's sortie nobody called for passes to the computer for a
    // few minutes more.
    while (!m_airSorties.empty() && m_airSorties.front() < now) {
        m_airSorties.pop_front();
        m_airSorties2.push_back(now + kLapsedSortieTime);
        if (m_airSorties2.size() > 1)
            m_airSorties2.sort();
    }
    while (!m_airSorties2.empty() && m_airSorties2.front() < now)
        m_airSorties2.pop_front();
    MarkModified();
    PublishAirSortieSnapshot();
    Notify(kAirSortiesChangedCode, this);
}

void ScenSide::OnAirSupportArrival(ScenCASArrivalEvent* event)
{
    (void)event;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    const FPDateTime until = std::min(scenario->GetEndTime(), scenario->GetCurrentTime() + kSortieWaitTime);
    if (IsSortieLostToWeather(*scenario)) {
        ReportAirstrikeAborted(this, false, FPNullPoint);
        return;
    }
    const ScenRealForce* top = GetTopForce();
    if (top != nullptr && top->IsHumanControlled()) {
        if (m_airSorties.GetSize() >= kSortieListLimit)
            return;
        m_airSorties.push_back(until);
        MarkModified();
        PublishAirSortieSnapshot();
        ReportAirstrikeAvailable(this);
        Notify(kAirSortiesChangedCode, this);
        return;
    }
    if (m_airSorties2.GetSize() >= kSortieListLimit)
        return;
    m_airSorties2.push_back(until);
    MarkModified();
}

void ScenSide::ScheduleDailyAir()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    const FPDateTime end = scenario->GetEndTime();
    if (!(scenario->GetCurrentTime() < end - FPDuration(1)))
        return;
    FPDateTime phase3;
    FPDateTime phase4;
    scenario->GetTodayPhase3Time(phase3);
    scenario->GetTodayPhase4Time(phase4);
    const FPDateTime from = std::max(phase3, scenario->GetStartTime());
    const FPDateTime to = std::min(phase4, end);
    if (!(from < to))
        return;
    const ScenAirAvailability* record = AirAvailabilityOfDay(m_airAvailability, scenario->GetDay());
    if (record == nullptr)
        return;
    const std::int32_t arrivals = std::min(record->types[0].counts[3], kDailyArrivalLimit);
    for (std::int32_t i = 0; i < arrivals; ++i)
        ScheduleCasArrival(from, to);
}

ScenCASArrivalEvent* ScenSide::ScheduleCasArrival(FPDateTime from, FPDateTime to)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    CPodDatabase* database = GetDatabase();
    // An empty or reversed window has no time to draw from.
    if (scenario == nullptr || database == nullptr || !(from < to))
        return nullptr;
    auto* event = dynamic_cast<ScenCASArrivalEvent*>(
        CPodClassRegistry::Get()->Create(ScenCASArrivalEvent::GetStaticClassID()));
    if (event == nullptr)
        return nullptr;
    database->AddObject(event);
    if (event->GetDatabase() != database) {
        delete event;
        return nullptr;
    }
    const std::uint32_t window = to.GetMinutes() - from.GetMinutes();
    const int drawn = RandomUpTo(static_cast<int>(std::min<std::uint32_t>(window, INT32_MAX)));
    // The arrival leaves half an hour of the window to use it; a window
    // shorter than that gets its sortie at its opening.
    const FPDateTime latest = window >= kArrivalLeadMinutes ? to - FPDuration(kArrivalLeadMinutes) : from;
    event->SetTime(std::min(from + FPDuration(drawn), latest));
    event->SetSide(this);
    scenario->PostEvent(event);
    return event;
}

void ScenSide::HandleStrikeRequest(ScenStrikeRequest& request)
{
    const std::int32_t kind = request.GetKind();
    const std::int32_t type = request.GetAircraftType();
    const bool secondPool = request.GetPoolFlag();
    // A strike of no known aircraft type, or for fewer than no aircraft,
    // cannot be flown from either source.
    if (type < 0 || type >= ScenAirAvailability::kAircraftTypeCount || request.GetAircraftCount() < 0)
        return;
    if (kind == ScenStrikeRequest::kKindSorties) {
        CPodList<FPDateTime>& sorties = secondPool ? m_airSorties2 : m_airSorties;
        const std::int32_t aircraft = std::min(sorties.GetSize(), request.GetAircraftCount());
        if (aircraft <= 0)
            return;
        PostStrikeEvent(&request, request.GetTime(), request.GetTarget(), type, kind, aircraft, FPDuration(0));
        for (std::int32_t i = 0; i < aircraft; ++i) {
            // The usage statistics count the player's own sorties flown.
            if (!secondPool)
                GetTestFileRecorder().CountEvent(TestFileRecorder::kStrikeSortieEvent);
            sorties.pop_front();
        }
        MarkModified();
        if (!secondPool) {
            PublishAirSortieSnapshot();
            Notify(kAirSortiesChangedCode, this);
        }
        return;
    }
    if (kind != ScenStrikeRequest::kKindDailyAllowance)
        return;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr || type < 0 || type >= ScenAirAvailability::kAircraftTypeCount)
        return;
    ScenAirAvailability* record = AirAvailabilityOfDay(m_airAvailability, scenario->GetDay());
    if (record == nullptr)
        return;
    ScenAirAvailability::TypeRecord& typeRecord = record->types[static_cast<std::size_t>(type)];
    // Each pool has half the day's sorties of the type; the used counters
    // are the third and fourth of the record's last four fields.
    std::int32_t& used = typeRecord.used[secondPool ? 3 : 2];
    const CPodFloat left = CPodFloat(typeRecord.counts[4]) * CPodFloat::FromRaw(CPodFloat::kOne / 2) - CPodFloat(used);
    const std::int32_t aircraft = std::min(left.ToInt(), request.GetAircraftCount());
    // More used than the pool holds leaves a negative count: no strike.
    if (aircraft <= 0)
        return;
    PostStrikeEvent(&request, request.GetTime(), request.GetTarget(), type, kind, aircraft, FPDuration(0));
    // The stored record keeps the use, so the allowance is spent once.
    used += aircraft;
    MarkModified();
}

ScenStrikeEvent* ScenSide::PostStrikeEvent(ScenStrikeRequest* request, FPDateTime time,
                                           const FPPoint<std::int32_t>& point, std::int32_t type, std::int32_t kind,
                                           std::int32_t aircraft, FPDuration duration)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    CPodDatabase* database = GetDatabase();
    if (scenario == nullptr || database == nullptr)
        return nullptr;
    auto* event =
        dynamic_cast<ScenStrikeEvent*>(CPodClassRegistry::Get()->Create(ScenStrikeEvent::GetStaticClassID()));
    if (event == nullptr)
        return nullptr;
    database->AddObject(event);
    if (event->GetDatabase() != database) {
        delete event;
        return nullptr;
    }
    event->SetRequest(request);
    event->SetTime(time);
    event->SetSide(this);
    event->SetTarget(point);
    event->SetAircraftType(type);
    event->SetKind(kind);
    event->SetAircraftCount(aircraft);
    event->SetDuration(duration);
    scenario->PostEvent(event);
    return event;
}

void ScenSide::PublishAirSortieSnapshot()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    AirSortieSnapshot snapshot;
    snapshot.sorties.assign(m_airSorties.begin(), m_airSorties.end());
    if (scenario != nullptr) {
        snapshot.now = scenario->GetCurrentTime();
        snapshot.end = scenario->GetEndTime();
    }
    const std::lock_guard<std::mutex> lock(m_airSortieSnapshot->mutex);
    m_airSortieSnapshot->snapshot = std::move(snapshot);
}

ScenSide::AirSortieSnapshot ScenSide::GetAirSortieSnapshot() const
{
    const std::lock_guard<std::mutex> lock(m_airSortieSnapshot->mutex);
    return m_airSortieSnapshot->snapshot;
}

FPDuration ScenSide::GetTimeToLastSortie() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return FPDuration(0);
    AirSortieSnapshot live;
    live.sorties.assign(m_airSorties.begin(), m_airSorties.end());
    live.now = scenario->GetCurrentTime();
    live.end = scenario->GetEndTime();
    return GetTimeToLastSortie(live);
}

FPDuration ScenSide::GetTimeToNextSortie() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return FPDuration(0);
    AirSortieSnapshot live;
    live.sorties.assign(m_airSorties.begin(), m_airSorties.end());
    live.now = scenario->GetCurrentTime();
    live.end = scenario->GetEndTime();
    return GetTimeToNextSortie(live);
}

FPDuration ScenSide::GetTimeToLastSortie(const AirSortieSnapshot& snapshot)
{
    bool found = false;
    FPDateTime latest;
    for (const FPDateTime& sortie : snapshot.sorties)
        if (snapshot.now - FPDuration(1) < sortie && (!found || latest < sortie)) {
            latest = sortie;
            found = true;
        }
    return found && snapshot.now < latest ? latest - snapshot.now : FPDuration(0);
}

FPDuration ScenSide::GetTimeToNextSortie(const AirSortieSnapshot& snapshot)
{
    bool found = false;
    FPDateTime earliest;
    for (const FPDateTime& sortie : snapshot.sorties)
        if (sortie < snapshot.end + FPDuration(1) && (!found || sortie < earliest)) {
            earliest = sortie;
            found = true;
        }
    return found && snapshot.now < earliest ? earliest - snapshot.now : FPDuration(0);
}
