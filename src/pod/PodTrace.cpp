/*
 * Formats printf-style trace text and passes it to one process-wide sink, which is swapped
 * atomically.
 */
#include "pod/PodTrace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

std::atomic<PodTraceSink> g_sink{nullptr};

}  // namespace

void PodTrace(const char* format, ...)
{
    const PodTraceSink sink = g_sink.load();
    if (sink == nullptr) {
        return;  // formatting costs nothing when nobody listens
    }
    va_list args;
    va_start(args, format);
    // Measuring uses up one argument list, so the writing pass needs another. For "ab" the length
    // is 2, and a third byte holds the terminator until the last resize.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        line.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<size_t>(length));
    }
    va_end(args);
    sink(line);
}

PodTraceSink PodTraceSetSink(PodTraceSink sink)
{
    return g_sink.exchange(sink);
}
