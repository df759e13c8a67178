/*
 * Cuts a batch of route requests into legs, keeps a job for each leg that could be searched, and
 * groups the jobs by start cell and then by step costs. A group of two or more goes to one
 * distance field. The ordinary finder then runs for each request in turn, taking answered legs
 * through a KnownLegs object and handling the rest itself. Answers are passed on by pointers into
 * the job and answer vectors, so neither may change size once those pointers are taken.
 */
#include "intel/MapSharedRouteSearch.h"

#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapAStarSearchParams.h"
#include "intel/MapRouteDistanceField.h"
#include "intel/MapRouteFinder.h"
#include "intel/MapSearchCostGrid.h"

#include <algorithm>
#include <array>
#include <utility>

// One leg of one request, its search's ends as the search would take them.
struct MapSharedRouteSearch::Job
{
    std::size_t request = 0;
    int leg = 0;
    std::unique_ptr<MapAStarSearchParams> params;
    std::int32_t startCell = 0;
    std::int32_t goalCell = 0;
    // Says that a field settled the leg either way; found then holds the result, so a leg can be
    // answered and still have no route.
    bool answered = false;
    bool found = false;
    FPRouteOutput output;
};

namespace
{
// A leg's result worked out by a shared field.
struct SharedRouteAnswer
{
    bool found = false;
    const FPRouteOutput* output = nullptr;
};

// The legs of one request that a shared field answered, for its search.
class SharedRouteKnownLegs final : public MapRouteFinder::KnownLegs
{
public:
    // Keeps only a reference, so the array must outlive this object; FindRoutes passes known[i],
    // which does.
    explicit SharedRouteKnownLegs(const std::array<const SharedRouteAnswer*, 3>& legs) : m_legs(legs) {}

    bool TakeLeg(int leg, FPRouteOutput& legOutput, bool& found) override
    {
        // A null entry means there is no shared answer; returning false leaves legOutput and found
        // untouched.
        if (leg < 0 || leg >= 3 || m_legs[static_cast<std::size_t>(leg)] == nullptr)
            return false;
        const SharedRouteAnswer& answer = *m_legs[static_cast<std::size_t>(leg)];
        legOutput = *answer.output;
        found = answer.found;
        return true;
    }

private:
    const std::array<const SharedRouteAnswer*, 3>& m_legs;
};
} // namespace

MapSharedRouteSearch::MapSharedRouteSearch(MapTerrainTable& terrain) : m_terrain(&terrain) {}

MapSharedRouteSearch::~MapSharedRouteSearch() = default;

void MapSharedRouteSearch::FindRoutes(std::span<const FPRouteInput> requests, std::span<FPRouteOutput> outputs,
                                      std::vector<bool>& found)
{
    m_sharedLegs = 0;
    m_searchedLegs = 0;
    m_fields = 0;
    const std::size_t count = std::min(requests.size(), outputs.size());
    found.assign(count, false);

    // Every leg whose search could start, with the cells it would search between.
    MapSearchCostGrid unusedGrid;
    std::vector<Job> jobs;
    std::int64_t legTotal = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const FPRouteInput& request = requests[i];
        if (!request.AreLegsConnected())
            continue;
        std::array<MapRouteFinder::Leg, 3> legs{};
        const int legCount = MapRouteFinder::GetLegs(request, legs);
        // Counted before legs are dropped below, so that legs without a job still show up in the
        // searched count.
        legTotal += legCount;
        for (int k = 0; k < legCount; ++k) {
            Job job;
            job.request = i;
            job.leg = k;
            job.params = std::make_unique<MapAStarSearchParams>(
                *m_terrain, MapRouteFinder::MakeLegRequest(request, legs[static_cast<std::size_t>(k)]), unusedGrid);
            // Comes before FindEndCells so that jobs are grouped by the start cell their search
            // would use.
            job.params->SwapEndsByThreat();
            if (job.params->IsCovered() || !job.params->FindEndCells(job.startCell, job.goalCell))
                continue;
            jobs.push_back(std::move(job));
        }
    }

    // Legs from one cell under the same step costs share a field; a leg
    // alone is searched as it is.
    std::vector<std::size_t> order(jobs.size());
    for (std::size_t j = 0; j < order.size(); ++j)
        order[j] = j;
    // Sorting indices leaves the jobs in place; start cells 7, 3, 7 give the order 1, 0, 2, and
    // the equal cells form one run.
    std::stable_sort(order.begin(), order.end(),
                     [&jobs](std::size_t a, std::size_t b) { return jobs[a].startCell < jobs[b].startCell; });
    MapRouteDistanceField field;
    // The step costs of each set of searches that share them: each cell's
    // worked out once, when a field first steps into it.
    std::vector<std::pair<const MapAStarSearchParams*, MapRouteDistanceField::StepCosts>> stepCosts;
    std::vector<bool> grouped(jobs.size(), false);
    std::vector<std::size_t> group;
    std::vector<std::int32_t> goals;
    for (std::size_t first = 0; first < order.size();) {
        std::size_t end = first;
        while (end < order.size() && jobs[order[end]].startCell == jobs[order[first]].startCell)
            ++end;
        // The leader's pass takes every later leg in the run with its step costs; legs with other
        // costs wait for a later pass to lead their own group.
        for (std::size_t lead = first; lead < end; ++lead) {
            const std::size_t leader = order[lead];
            if (grouped[leader])
                continue;
            group.clear();
            goals.clear();
            for (std::size_t other = lead; other < end; ++other) {
                const std::size_t member = order[other];
                if (grouped[member] || !jobs[leader].params->HasSameStepCosts(*jobs[member].params))
                    continue;
                grouped[member] = true;
                group.push_back(member);
                goals.push_back(jobs[member].goalCell);
            }
            if (group.size() < 2)
                continue;
            const MapAStarSearchParams& params = *jobs[leader].params;
            // Looks across the groups handled so far, so runs with different start cells can reuse
            // one table. The stored params pointers stay valid because the jobs own them until the
            // end of the call.
            auto known = std::find_if(stepCosts.begin(), stepCosts.end(),
                                      [&params](const auto& entry) { return entry.first->HasSameStepCosts(params); });
            if (known == stepCosts.end()) {
                stepCosts.emplace_back(&params, MapRouteDistanceField::StepCosts());
                MapRouteDistanceField::PrepareStepCosts(params, stepCosts.back().second);
                // emplace_back may move the entries and invalidate the iterator, so it is taken
                // again.
                known = stepCosts.end() - 1;
            }
            field.Build(params, known->second, jobs[leader].startCell, goals);
            ++m_fields;
            for (std::size_t member : group) {
                Job& job = jobs[member];
                job.answered = field.AnswerLeg(*job.params, job.goalCell, job.output, job.found);
            }
        }
        first = end;
    }

    std::vector<std::array<const SharedRouteAnswer*, 3>> known(count);
    for (std::array<const SharedRouteAnswer*, 3>& legs : known)
        legs.fill(nullptr);
    // Sized once, so the addresses stored in known stay good while the finder runs.
    std::vector<SharedRouteAnswer> answers(jobs.size());
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        const Job& job = jobs[j];
        if (!job.answered)
            continue;
        answers[j] = SharedRouteAnswer{job.found, &job.output};
        known[job.request][static_cast<std::size_t>(job.leg)] = &answers[j];
        ++m_sharedLegs;
    }

    MapRouteFinder finder(*m_terrain);
    for (std::size_t i = 0; i < count; ++i) {
        SharedRouteKnownLegs legs(known[i]);
        found[i] = finder.FindAStarRouteWithKnownLegs(requests[i], outputs[i], legs);
    }
    // A difference rather than a tally: 5 legs with 3 shared give 2, including any covered legs
    // and any whose end cells were not found.
    m_searchedLegs = legTotal - m_sharedLegs;
}
