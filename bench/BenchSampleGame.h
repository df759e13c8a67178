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
// Readies the folder for a benchmark that opens the sample for play: copies
// 1 builds the sample from its sources into the folder, more copies take the
// build's scaled copy; the content and data roots are set for it and the
// scenario is copied to the folder. Answers the copy to open.
inline std::filesystem::path PrepareSampleCopy(const std::filesystem::path& folder, int copies)
{
    std::filesystem::create_directories(folder);
    std::filesystem::path scenario;
    if (copies == 1) {
        ContentBuilder::Build(TARVEX_SAMPLE_SOURCE, folder / "content");
        FPContentFolders::SetContentRoot(folder / "content");
        scenario = folder / "content" / HeadlessGame::kSampleScenario;
    } else {
        FPContentFolders::SetContentRoot(TARVEX_CONTENT_ROOT);
        scenario = std::filesystem::path(TARVEX_CONTENT_ROOT) / "Scenarios" /
                   ("Sample-" + std::to_string(copies) + "x.tvs");
    }
    FPContentFolders::SetUserDataRoot(folder / "data");
    const std::filesystem::path copy = folder / "bench.tvs";
    std::filesystem::copy_file(scenario, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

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
