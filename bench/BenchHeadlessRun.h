#pragma once

// What the benchmarks that play the headless game share: the sample
// scenario or its scaled copy, a run folder of their own with the game's
// content and data folders set, the units the scenario holds, and the
// process's peak resident memory (a fresh peak started before the measured
// run where the kernel allows it, else the peak of the whole process).

#include "content/ContentJson.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPPoint.h"
#include "forces/ScenRealForce.h"
#include "net/GNSinglePlayerGameLink.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenPodDatabase.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The built sample scenario, or its copy with every unit set out N times.
inline std::filesystem::path BenchSampleScenario(const std::filesystem::path& contentRoot, int copies) {
  return contentRoot / "Scenarios" /
         (copies == 1 ? std::string("Sample.tvs") : "Sample-" + std::to_string(copies) + "x.tvs");
}

// A folder of the run's own under the temporary folder (named by the
// benchmark and the process), the game's content root and the player's data
// in it, and the game played on the network as the program plays it.
inline std::filesystem::path BenchPrepareRun(const std::filesystem::path& contentRoot, const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  FPContentFolders::SetContentRoot(contentRoot);
  FPContentFolders::SetUserDataRoot(folder / "data");
  GNSinglePlayerGameLink::Install();
  return folder;
}

// Where copy k (from 1) of the scaled scenario stands from the first, read
// from the scaled source the build wrote ("copyColumns", "copySpacing").
inline FPPoint<std::int32_t> BenchCopyShift(int copies, int copy) {
  if (copies == 1) return {0, 0};
  const ContentJson scenario = ContentJson::Load(std::filesystem::path(TARVEX_SCALED_SOURCES) /
                                                 ("sample-" + std::to_string(copies) + "x") / "scenario.json");
  const std::int32_t columns = scenario.Int("copyColumns", 1, copies, copies);
  FPPoint<std::int32_t> spacing{0, 0};
  if (scenario.Has("copySpacing")) spacing = scenario.Point("copySpacing", 100000, 100000);
  const std::int32_t index = copy - 1;
  return {index % columns * spacing.x, index / columns * spacing.y};
}

// The units the scenario file holds; 0 when it cannot be read.
inline std::int64_t BenchCountUnits(const std::filesystem::path& scenario) {
  ScenPodDatabase database;
  std::string message;
  if (!database.OpenScenario(scenario.string(), CPodDatabase::kModeReadOnly, message)) return 0;
  return database.CountEntries(ScenRealForce::GetStaticClassID());
}

// Starts a fresh peak of the resident memory; false where the kernel cannot.
inline bool BenchResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// The peak since the reset when there was one, else the process's whole peak.
inline double BenchPeakMegabytes(bool sinceReset) {
  if (sinceReset) {
    std::ifstream in("/proc/self/status");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string status = text.str();
    const std::size_t at = status.find("VmHWM:");
    if (at != std::string::npos) return static_cast<double>(std::stoll(status.substr(at + 6))) / 1024.0;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}
