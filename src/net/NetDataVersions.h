#pragma once

#include <cstdint>

// Data versions that network archives report to the Serialize operations they
// drive. Fields gated on a version are therefore always present in messages.
namespace NetDataVersion
{
// A connection attached to a client or accepted by a server.
inline constexpr std::int32_t kConnected = 999999;
// The memory archives that copy actions and write game recordings: the
// program's current data version.
inline constexpr std::int32_t kMemory = 189;
} // namespace NetDataVersion
