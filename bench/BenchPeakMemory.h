#pragma once

// The process's peak resident memory as the game benchmarks report it: a
// fresh peak started before the measured run where the kernel allows it,
// else the peak of the whole process.

#include <sys/resource.h>

#include <fstream>
#include <sstream>
#include <string>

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
