#pragma once

// The sample as the benchmarks that also play its scaled copies open it (for
// those built with the content folder's location).

#include "content/ContentBuilder.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessGame.h"

#include <filesystem>
#include <string>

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
} // namespace bench_sample
