// The order-of-battle tree over a side of 1,000 units: made anew, and given
// the same listing with another unit marked (what following a selection
// costs once the group is read). The live tab over the sample's copy
// sixteen times over (its own side: about 380 units) adds the read of the
// group under the locks: a full rebuild, and following a selection that
// moves to another unit of the same listing, which makes no item anew.
// Goals: following a selection in under 2 ms; a full rebuild in under 50 ms,
// on one core.

#include "anim/GameAnimForceData.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectBuilder.h"
#include "anim/GameAnimRealForceHandler.h"
#include "app/GameDocument.h"
#include "app/GamePlan.h"
#include "forcegroups/ScenForceGroup.h"
#include "foundation/FPContentFolders.h"
#include "net/GNSinglePlayerGameLink.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "shell/FGForceTreeTab.h"
#include "shell/FGForceTreeView.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The scaled sample open for play with its units' map objects built.
class ForceTreeBenchSetup
{
public:
    static ForceTreeBenchSetup& Get()
    {
        static ForceTreeBenchSetup setup;
        return setup;
    }

    std::vector<GameAnimForceObject*> units;
    std::unique_ptr<GameDocument> document;
    std::string error;

private:
    ForceTreeBenchSetup()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "shell_bench_force_tree";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("shell-bench-tree-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        FPContentFolders::SetContentRoot(TARVEX_CONTENT_ROOT);
        FPContentFolders::SetUserDataRoot(folder / "data");
        GNSinglePlayerGameLink::Install();
        document = std::make_unique<GameDocument>();
        document->OpenForPlay(std::filesystem::path(TARVEX_CONTENT_ROOT) / "Scenarios" / "Sample-16x.tvs");
        ScenSide* side = nullptr;
        if (ScenScenario* scenario = document->GetScenario())
            for (const CPodIDPtr<ScenSide>& entry : scenario->GetSides())
                if (side == nullptr)
                    side = entry.Get();
        if (side == nullptr) {
            error = "the scaled sample did not open";
            return;
        }
        // The plan's copy of the side's tree, as a game's start makes it.
        side->RebuildForceGroup(false);
        side->DetermineOnMapForceGroup();
        GamePlan& plan = document->GetGamePlan();
        plan.SetSide(side);
        if (ScenForceGroup* full = side->GetForceGroup().Get())
            full->CopyTo(plan.GetOwnForces());
        if (ScenForceGroup* onMap = side->GetOnMapForceGroup().Get())
            onMap->CopyTo(plan.GetOwnOnMapForces());
        GameAnimForceData::Context context;
        context.plan = &plan;
        context.playerSide = side;
        m_manager = std::make_unique<GameAnimManager>();
        GameAnimObjectBuilder builder(side, nullptr, context);
        builder.Build(*m_manager);
        if (GameAnimRealForceHandler* own = builder.GetPlayerForces())
            own->ForEachObject([this](GameAnimForceObject& object) {
                if (object.GetData().GetStatus() == GameAnimForceData::kOnMap)
                    units.push_back(&object);
            });
        if (units.size() < 100)
            error = "fewer than 100 own units on the map";
    }

    std::unique_ptr<GameAnimManager> m_manager;
};

// The tab with the first unit selected, its tree listed once.
struct ForceTreeBenchTab
{
    ForceTreeBenchTab()
    {
        ForceTreeBenchSetup& setup = ForceTreeBenchSetup::Get();
        ToolSelections& selections = GetToolSelections();
        selections.ClearSelection(ToolSelectionKind::kAll);
        selections.Select(ToolSelectedForce(setup.units.front(), ToolSelectionKind::kForce));
        tab = FGForceTreeTab::CreateInDialog(4, 4, setup.document.get(), &host, nullptr);
    }
    ~ForceTreeBenchTab() { GetToolSelections().ClearSelection(ToolSelectionKind::kAll); }
    QWidget host;
    FGForceTreeTab* tab = nullptr;
};

// A side of 1,000 units as the walk reads it: a head, 10 divisions, 10
// brigades each, 9 battalions each (the rest of the thousand at the top).
std::vector<FGForceTreeView::Row> ThousandUnits()
{
    std::vector<FGForceTreeView::Row> rows;
    const auto add = [&rows](std::int32_t id, std::int32_t superior) {
        FGForceTreeView::Row row;
        row.unit = GameAnimForceData::Link{3, id};
        if (superior != 0)
            row.superior = GameAnimForceData::Link{3, superior};
        row.name = "Unit " + std::to_string(id);
        rows.push_back(std::move(row));
    };
    std::int32_t id = 1;
    add(id++, 0);
    for (int division = 0; division < 10; ++division) {
        const std::int32_t d = id++;
        add(d, 1);
        for (int brigade = 0; brigade < 9; ++brigade) {
            const std::int32_t b = id++;
            add(b, d);
            for (int battalion = 0; battalion < 10 && id <= 1000; ++battalion)
                add(id++, b);
        }
    }
    while (id <= 1000)
        add(id++, 1);
    return rows;
}

// The tree made anew for a listing of 1,000 units.
void BM_ForceTreePopulateThousand(benchmark::State& state)
{
    ForceTreeBenchSetup::Get();
    const std::vector<FGForceTreeView::Row> rows = ThousandUnits();
    FGForceTreeView tree(nullptr);
    for (auto _ : state) {
        tree.ClearAll();
        tree.Populate(rows, FGForceTreeView::Filter{});
    }
    state.counters["listed"] = static_cast<double>(tree.GetEntries().size());
}
BENCHMARK(BM_ForceTreePopulateThousand)->Unit(benchmark::kMillisecond);

// The same listing again with another unit marked: nothing is made anew.
void BM_ForceTreeSameListingOtherUnit(benchmark::State& state)
{
    ForceTreeBenchSetup::Get();
    const std::vector<FGForceTreeView::Row> rows = ThousandUnits();
    FGForceTreeView tree(nullptr);
    tree.Populate(rows, FGForceTreeView::Filter{});
    std::int32_t next = 1;
    for (auto _ : state) {
        tree.Populate(rows, FGForceTreeView::Filter{});
        tree.SelectUnit(GameAnimForceData::Link{3, next});
        next = next < 1000 ? next + 1 : 1;
    }
    state.counters["madeAnew"] = static_cast<double>(tree.GetPopulateCount() - 1);
}
BENCHMARK(BM_ForceTreeSameListingOtherUnit)->Unit(benchmark::kMillisecond);

// The live tab over the scaled sample's own side: a full rebuild reads the
// group under the locks and makes every item.
void BM_ForceTreeFullRebuild(benchmark::State& state)
{
    ForceTreeBenchSetup& setup = ForceTreeBenchSetup::Get();
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    ForceTreeBenchTab bench;
    for (auto _ : state) {
        bench.tab->GetTree()->ClearAll();
        bench.tab->Rebuild();
    }
    state.counters["listed"] = static_cast<double>(bench.tab->GetUnitCount());
    if (bench.tab->GetUnitCount() < 100)
        state.SkipWithError("the tree listed fewer than 100 units");
}
BENCHMARK(BM_ForceTreeFullRebuild)->Unit(benchmark::kMillisecond);

void BM_ForceTreeFollowSelection(benchmark::State& state)
{
    ForceTreeBenchSetup& setup = ForceTreeBenchSetup::Get();
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    ForceTreeBenchTab bench;
    ToolSelections& selections = GetToolSelections();
    const int made = bench.tab->GetTree()->GetPopulateCount();
    std::size_t next = 1;
    for (auto _ : state) {
        selections.ClearSelection(ToolSelectionKind::kAll);
        selections.Select(ToolSelectedForce(setup.units[next], ToolSelectionKind::kForce));
        bench.tab->Update(ToolSelections::kChangedCode, nullptr);
        next = next + 1 < setup.units.size() ? next + 1 : 1;
    }
    state.counters["listed"] = static_cast<double>(bench.tab->GetUnitCount());
    state.counters["madeAnew"] = static_cast<double>(bench.tab->GetTree()->GetPopulateCount() - made);
}
BENCHMARK(BM_ForceTreeFollowSelection)->Unit(benchmark::kMillisecond);
} // namespace
