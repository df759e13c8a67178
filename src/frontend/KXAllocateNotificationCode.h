#pragma once

#include <cstdint>

// A notification code no other caller has: the program's own codes are taken
// from here by static initialisers, above the library's fixed codes.
std::int32_t KXAllocateNotificationCode();
