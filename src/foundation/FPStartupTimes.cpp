#include "foundation/FPStartupTimes.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
// The process's start in clock ticks after boot, field 22 of /proc/self/stat
// (counted after the parenthesised command name, which may hold spaces).
long long StartupTimesProcessStartTicks()
{
    std::ifstream file("/proc/self/stat");
    std::string text;
    std::getline(file, text);
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    // The fields after the name start at the third (the state).
    for (int index = 3; index <= 22 && (fields >> field); ++index)
        if (index == 22)
            return std::atoll(field.c_str());
    return -1;
}
} // namespace

bool FPStartupTimes::IsOn()
{
    static const bool on = std::getenv("TARVEX_STARTUP_TIMES") != nullptr;
    return on;
}

long long FPStartupTimes::GetElapsedMilliseconds()
{
    static const long long startTicks = StartupTimesProcessStartTicks();
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    timespec now{};
    if (startTicks < 0 || ticksPerSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const long long nowMilliseconds = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return nowMilliseconds - startTicks * 1000 / ticksPerSecond;
}

void FPStartupTimes::Mark(const char* what)
{
    if (!IsOn())
        return;
    std::fprintf(stderr, "startup %lld ms: %s\n", GetElapsedMilliseconds(), what != nullptr ? what : "");
    std::fflush(stderr);
}
