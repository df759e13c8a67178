// The merge that rebuilds a player's force picture after every edit of the
// orders: every force of a command tree merged one by one into a group that
// holds only its head. The tree is one headquarters with many direct
// subordinates, each with two of its own, so that a merge that looked at every
// sibling already merged would grow with the square of the forces.
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPtr.h"
#include "scenario/ScenPodDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
struct PlanGroupsBenchTree
{
    explicit PlanGroupsBenchTree(std::int32_t subordinates)
    {
        head = AddForce(nullptr);
        for (std::int32_t i = 0; i < subordinates; ++i) {
            ScenRealForce* subordinate = AddForce(head);
            AddForce(subordinate);
            AddForce(subordinate);
        }
        whole.SetRootForceAndSubordinates(head);
    }

    ScenRealForce* AddForce(ScenRealForce* superior)
    {
        auto* force = new ScenRealForce();
        database.AddObject(force);
        force->SetStatus(kScenForceOnMap);
        if (superior != nullptr) {
            force->SetSuperior(superior);
            force->SetSecondSuperior(superior);
            superior->AddSubordinate(force);
        }
        return force;
    }

    ScenPodDatabase database;
    ScenRealForce* head = nullptr;
    ScenForceGroup whole;
};

void PlanGroupsBenchMergeEachForce(benchmark::State& state)
{
    PlanGroupsBenchTree tree(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        ScenForceGroup picture;
        picture.SetRootForce(tree.head);
        picture.AddEachIndexedForce(tree.whole);
        benchmark::DoNotOptimize(picture.GetHead());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PlanGroupsBenchMergeEachForce)->RangeMultiplier(4)->Range(64, 4096)->Complexity();
} // namespace
