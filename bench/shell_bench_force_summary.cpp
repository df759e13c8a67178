// The force data dialog's minute refresh: the force summary pane brought up
// to date for 1 and for 100 selected units of the sample's copy sixteen
// times over (about 1,000 units). The pane combines the units' display
// records and fills its six tabs; it never reads the model.
// Goal: 100 units refresh in under 5 ms on one core.

#include "anim/GameAnimForceData.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectBuilder.h"
#include "anim/GameAnimRealForceHandler.h"
#include "app/GameDocument.h"
#include "app/GamePlan.h"
#include "foundation/FPContentFolders.h"
#include "net/GNSinglePlayerGameLink.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "shell/FGForceSummaryDlgPane.h"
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
class SummaryBenchSetup
{
public:
    // Built on the first call and shared by every later one, so the 1-unit and 100-unit runs work
    // on one game and one set of map objects.
    static SummaryBenchSetup& Get()
    {
        static SummaryBenchSetup setup;
        return setup;
    }

    std::vector<GameAnimForceObject*> units;
    // Empty when the setup is usable. The constructor records a failure here, and the benchmark
    // must read it before touching units.
    std::string error;

private:
    SummaryBenchSetup()
    {
        // Must come before the QApplication below, which picks its platform plugin as it is
        // constructed; offscreen lets the widgets work without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv, so they are static like the application
        // itself.
        static int argc = 1;
        static char name[] = "shell_bench_force_summary";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
        // The process id in the name keeps two runs at the same time out of each other's user
        // data.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("shell-bench-summary-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        FPContentFolders::SetContentRoot(TARVEX_CONTENT_ROOT);
        FPContentFolders::SetUserDataRoot(folder / "data");
        GNSinglePlayerGameLink::Install();
        m_document = std::make_unique<GameDocument>();
        m_document->OpenForPlay(std::filesystem::path(TARVEX_CONTENT_ROOT) / "Scenarios" / "Sample-16x.tvs");
        ScenSide* side = nullptr;
        // The first side that resolves is taken; with no scenario, side stays null and the check
        // below reports it.
        if (ScenScenario* scenario = m_document->GetScenario())
            for (const CPodIDPtr<ScenSide>& entry : scenario->GetSides())
                if (side == nullptr)
                    side = entry.Get();
        if (side == nullptr) {
            error = "the scaled sample did not open";
            return;
        }
        GameAnimForceData::Context context;
        context.plan = &m_document->GetGamePlan();
        context.playerSide = side;
        m_manager = std::make_unique<GameAnimManager>();
        GameAnimObjectBuilder builder(side, nullptr, context);
        builder.Build(*m_manager);
        if (GameAnimRealForceHandler* own = builder.GetPlayerForces())
            own->ForEachObject([this](GameAnimForceObject& object) { units.push_back(&object); });
        // The larger run indexes units[0] to units[99] without a bounds check, so a shorter list
        // has to count as an error.
        if (units.size() < 100)
            error = "fewer than 100 own units";
    }

    // Declared before the manager, so it is destroyed after it: the context handed to the builder
    // points at this document's plan.
    std::unique_ptr<GameDocument> m_document;
    std::unique_ptr<GameAnimManager> m_manager;
};

void BM_ForceSummaryMinuteRefresh(benchmark::State& state)
{
    SummaryBenchSetup& setup = SummaryBenchSetup::Get();
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    const auto count = static_cast<std::size_t>(state.range(0));
    ToolSelections& selections = GetToolSelections();
    // The selections are global and outlast a run, so leftovers would add to the count being
    // measured.
    selections.ClearSelection(ToolSelectionKind::kAll);
    for (std::size_t i = 0; i < count; ++i)
        selections.Select(ToolSelectedForce(setup.units[i], ToolSelectionKind::kForce));
    QWidget host;
    auto* pane = new FGForceSummaryDlgPane(&host);
    pane->CreateControls(4, 4, nullptr);
    bool shown = true;
    // UpdatePane stands left of the &&, so it runs on every pass even after one has returned
    // false, and a single false is kept to the end.
    for (auto _ : state)
        shown = pane->UpdatePane() && shown;
    if (!shown)
        state.SkipWithError("the pane emptied itself");
    state.counters["units"] = static_cast<double>(count);
    state.counters["of"] = static_cast<double>(setup.units.size());
    // The pane goes while its selection still stands, so the clearing below happens without it and
    // stays outside the timed loop.
    delete pane;
    selections.ClearSelection(ToolSelectionKind::kAll);
}
BENCHMARK(BM_ForceSummaryMinuteRefresh)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
} // namespace
