#pragma once

// The sample scenario as the simulation benchmarks use it: built from its
// readable sources into a folder of its own under the temporary folder,
// opened for play and removed again when the benchmark ends.

#include "app/GameDocument.h"
#include "content/ContentBuilder.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessGame.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace bench_sample
{
class SampleGame
{
public:
    // The tag names the folder, so benchmarks running side by side never
    // share one.
    explicit SampleGame(const std::string& tag)
        : m_folder(std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_folder);
        ContentBuilder::Build(TARVEX_SAMPLE_SOURCE, m_folder / "content");
        FPContentFolders::SetContentRoot(m_folder / "content");
        FPContentFolders::SetUserDataRoot(m_folder / "data");
        document = std::make_unique<GameDocument>();
        document->OpenForPlay(m_folder / "content" / HeadlessGame::kSampleScenario);
        scenario = document->GetScenario();
    }
    SampleGame(const SampleGame&) = delete;
    SampleGame& operator=(const SampleGame&) = delete;
    ~SampleGame()
    {
        document.reset();
        FPContentFolders::SetContentRoot({});
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // The scenario's first side; null when it has none.
    ScenSide* FirstSide() const
    {
        for (const CPodIDPtr<ScenSide>& entry : scenario->GetSides())
            if (ScenSide* side = entry.Get())
                return side;
        return nullptr;
    }

    std::unique_ptr<GameDocument> document;
    ScenScenario* scenario = nullptr;

private:
    std::filesystem::path m_folder;
};
} // namespace bench_sample
