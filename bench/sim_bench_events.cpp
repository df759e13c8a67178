// The scenario's event list against a plain std::multimap keyed by (time,
// ordering value) doing the same work: posting a million events spread over a
// simulated day and executing them front first, and cancelling (and posting
// again) events out of ten thousand pending ones. The list must not be slower.
#include "events/ScenEvent.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenEventList.h"
#include "scenario/ScenPodDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Times two ways of keeping pending events in order, each run on the same pool of events. The pool
// is built once, on first use, and shared by the four benchmarks, which read the events' times but
// never change them, so every run sorts the same data. One pair of benchmarks fills a container
// and drains it from the front. The other keeps a container at a fixed size while taking out and
// putting back events in a repeatable order. Containers hold plain pointers, so emptying one
// leaves the pool ready for the next pass.
class BenchTimedEvent : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 199; }
    static constexpr const char* GetStaticClassName() { return "BenchTimedEvent"; }
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return 1; }
    void Execute() override {}
};
// A namespace-scope object, so the class is registered before main runs and before an event is
// created; GetClass hands out this same object.
const CPodClassImp<BenchTimedEvent, CPodFactoryImp<BenchTimedEvent>> s_benchTimedEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());
const CPodClass& BenchTimedEvent::GetClass() const
{
    return s_benchTimedEventClass;
}

constexpr std::int32_t kPostedEvents = 1000000;
constexpr std::int32_t kPendingEvents = 10000;
constexpr std::int32_t kCancels = 100000;
// Event times run from 23136840 to 23138279 minutes, the start plus 0 to 1439.
constexpr std::uint32_t kDayStart = 23136840;
constexpr std::uint32_t kMinutesPerDay = 1440;

// A million events at random minutes of one day, in a database of their own.
struct BenchEvents
{
    BenchEvents()
    {
        std::uint32_t seed = 2024;
        events.reserve(kPostedEvents);
        for (std::int32_t i = 0; i < kPostedEvents; ++i) {
            auto* event = new BenchTimedEvent();
            database.AddObject(event);
            seed = seed * 1664525u + 1013904223u;
            // The shift drops the generator's low bits, which repeat with short periods. The first
            // step from 2024 gives 87935527, shifted 343498, remainder 778, so the first event
            // falls at minute 23137618. A million events over 1440 minutes put about 694 on each,
            // so ties on time are common.
            event->SetTime(FPDateTime::FromMinutes(kDayStart + (seed >> 8) % kMinutesPerDay));
            events.push_back(event);
        }
    }
    ScenPodDatabase database;
    std::vector<ScenEvent*> events;
};

BenchEvents& Events()
{
    // Never deleted, so no teardown of a million events runs at exit. Callers fetch it ahead of
    // their timed loop, which keeps the building out of the figures.
    static BenchEvents* events = new BenchEvents();
    return *events;
}

using PlainKey = std::pair<std::uint32_t, std::int32_t>;
using PlainList = std::multimap<PlainKey, ScenEvent*>;

PlainKey KeyOf(const ScenEvent* event)
{
    // Pairs compare by minutes first, and the ordering value decides only between events of the
    // same minute.
    return {event->GetTime().GetMinutes(), event->GetOrderingValue().GetRaw()};
}

void BM_EventListPostAndExecute(benchmark::State& state)
{
    const std::vector<ScenEvent*>& events = Events().events;
    for (auto _ : state) {
        // Made inside the loop, so each pass starts empty and its construction and destruction are
        // timed too.
        ScenEventList list;
        for (ScenEvent* event : events)
            list.Post(event);
        std::int64_t executed = 0;
        while (ScenEvent* front = list.GetFront()) {
            benchmark::DoNotOptimize(front->GetTime());
            // Removing the front is what moves the loop on; it ends when GetFront returns null.
            list.Cancel(front);
            ++executed;
        }
        benchmark::DoNotOptimize(executed);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPostedEvents);
}
BENCHMARK(BM_EventListPostAndExecute)->Unit(benchmark::kMillisecond);

void BM_MultimapPostAndExecute(benchmark::State& state)
{
    const std::vector<ScenEvent*>& events = Events().events;
    for (auto _ : state) {
        PlainList list;
        for (ScenEvent* event : events)
            list.emplace(KeyOf(event), event);
        std::int64_t executed = 0;
        while (!list.empty()) {
            ScenEvent* front = list.begin()->second;
            benchmark::DoNotOptimize(front->GetTime());
            // Erasing by iterator needs no search by key.
            list.erase(list.begin());
            ++executed;
        }
        benchmark::DoNotOptimize(executed);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPostedEvents);
}
BENCHMARK(BM_MultimapPostAndExecute)->Unit(benchmark::kMillisecond);

// Which pending event each cancel takes, the same for both containers.
std::vector<std::int32_t> CancelOrder()
{
    std::vector<std::int32_t> order;
    order.reserve(kCancels);
    std::uint32_t seed = 77;
    for (std::int32_t i = 0; i < kCancels; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // From 77 the first step gives 1142072648, shifted 4461221, so index 1221. Indexes repeat,
        // about ten draws for each event.
        order.push_back(static_cast<std::int32_t>((seed >> 8) % kPendingEvents));
    }
    return order;
}

void BM_EventListCancelAtTenThousand(benchmark::State& state)
{
    const std::vector<ScenEvent*>& events = Events().events;
    const std::vector<std::int32_t> order = CancelOrder();
    ScenEventList list;
    // Filled before timing starts, with the pool's first ten thousand events.
    for (std::int32_t i = 0; i < kPendingEvents; ++i)
        list.Post(events[static_cast<std::size_t>(i)]);
    for (auto _ : state) {
        for (const std::int32_t index : order) {
            ScenEvent* event = events[static_cast<std::size_t>(index)];
            list.Cancel(event);
            // Posting straight back keeps the count at ten thousand and lets a later repeat of the
            // index find its event pending.
            list.Post(event);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCancels);
}
BENCHMARK(BM_EventListCancelAtTenThousand)->Unit(benchmark::kMillisecond);

void BM_MultimapCancelAtTenThousand(benchmark::State& state)
{
    const std::vector<ScenEvent*>& events = Events().events;
    const std::vector<std::int32_t> order = CancelOrder();
    PlainList list;
    for (std::int32_t i = 0; i < kPendingEvents; ++i) {
        ScenEvent* event = events[static_cast<std::size_t>(i)];
        list.emplace(KeyOf(event), event);
    }
    for (auto _ : state) {
        for (const std::int32_t index : order) {
            ScenEvent* event = events[static_cast<std::size_t>(index)];
            // A plain container finds an event through its key, then among
            // the events sharing it.
            auto [first, last] = list.equal_range(KeyOf(event));
            for (; first != last; ++first)
                if (first->second == event) {
                    // The erase invalidates the iterator, so the loop must stop before advancing
                    // it.
                    list.erase(first);
                    break;
                }
            list.emplace(KeyOf(event), event);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCancels);
}
BENCHMARK(BM_MultimapCancelAtTenThousand)->Unit(benchmark::kMillisecond);

} // namespace
