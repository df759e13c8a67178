/*
 * Numbers each set of marks from 1; MapOffscreenCache uses 0 for none.
 */
#include "mapview/MapGroundMarks.h"

#include <atomic>

namespace
{
std::atomic<std::uint64_t> g_groundMarksSerial{0};
} // namespace

MapGroundMarks::MapGroundMarks() : m_serial(++g_groundMarksSerial) {}

MapGroundMarks::~MapGroundMarks() = default;
