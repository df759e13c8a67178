#pragma once

// The supply roads of a side's bases from its entry points, searched all
// together as the daily supply run searches them and each alone, at one
// minute of a game: what both searches found, kept as plain values so that
// a test may check them after the game (the twelve-hour battle, played once
// per program, searches them for the test that checks them).

#include "allocation/ScenBasesToSEPsAllocation.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPPoint.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "pod/CPodPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "supply/ScenSupplyRouting.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct HeadlessSupplyRoadSearch
{
    // One road as each search found it.
    struct Found
    {
        bool found = false;
        std::vector<FPPoint<std::int32_t>> points;
        std::int32_t threatSum = 0;
        std::int32_t secondThreatSum = 0;
        FPPoint<std::int32_t> firstThreatPoint;
        std::int32_t moveLength = 0;
    };
    struct Road
    {
        Found together;
        Found alone;
    };
    // One side's roads: as many asked for as the search together answered
    // when it keeps its promise.
    struct Side
    {
        std::size_t requests = 0;
        std::size_t answeredTogether = 0;
        std::vector<Road> roads;
    };
    std::vector<Side> sides;
};

inline HeadlessSupplyRoadSearch::Found HeadlessSupplyRoadFound(bool found, const FPRouteOutput& route)
{
    return {found,
            std::vector<FPPoint<std::int32_t>>(route.GetPoints().begin(), route.GetPoints().end()),
            route.GetThreatSum(),
            route.GetSecondThreatSum(),
            route.GetFirstThreatPoint(),
            route.GetMoveLength()};
}

// Every base's road from every entry point of its side, as the bases-to-
// entry-points allocation asks for it, searched together and alone.
inline HeadlessSupplyRoadSearch HeadlessSearchSupplyRoads(ScenScenario& scenario)
{
    HeadlessSupplyRoadSearch search;
    for (const CPodIDPtr<ScenSide>& entry : scenario.GetSides()) {
        ScenSide* side = entry.Get();
        if (side == nullptr)
            continue;
        std::vector<CPodPtr<ScenRealForce>> bases;
        side->GetOnMapBases(bases);
        std::vector<FPRouteInput> requests;
        for (const CPodIDPtr<ScenSupplyEntryPoint>& pointEntry : side->GetEntryPoints()) {
            const ScenSupplyEntryPoint* point = pointEntry.Get();
            if (point == nullptr)
                continue;
            for (const CPodPtr<ScenRealForce>& base : bases) {
                // A base on the point takes its road from a cell beside it,
                // chosen by a draw the check must not make.
                if (base.Get() == nullptr || base->GetLocation() == point->GetLocation())
                    continue;
                const std::int32_t type = ScenBasesToSEPsAllocation::GetEntryMovementType(*point, base->GetMoveType());
                FPRouteInput& request = requests.emplace_back();
                base->GetDepot().PrepareSupplyRoute(request, point->GetLocation(), base->GetLocation(), type,
                                                    base->GetMoveType());
            }
        }
        std::vector<FPRouteOutput> together(requests.size());
        std::vector<bool> found;
        RunSupplyPathSearches(requests, together, found);
        HeadlessSupplyRoadSearch::Side& searched = search.sides.emplace_back();
        searched.requests = requests.size();
        searched.answeredTogether = found.size();
        if (found.size() != requests.size())
            continue;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            FPRouteOutput alone;
            const bool aloneFound = RunSupplyPathSearch(requests[i], alone);
            searched.roads.push_back({HeadlessSupplyRoadFound(found[i], together[i]),
                                      HeadlessSupplyRoadFound(aloneFound, alone)});
        }
    }
    return search;
}
