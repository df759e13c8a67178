#include "frontend/KXAllocateNotificationCode.h"

#include <atomic>

namespace
{
// Above every fixed code of the library (1001 to 1999) and of the program's
// notifications (up to the 569000s).
constexpr std::int32_t kFirstAllocatedCode = 0x100000;
} // namespace

std::int32_t KXAllocateNotificationCode()
{
    // Static initialisers of several files may ask in any order: each call
    // gets its own code whatever the thread.
    static std::atomic<std::int32_t> s_next{kFirstAllocatedCode};
    return s_next.fetch_add(1);
}
