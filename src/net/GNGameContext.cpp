/*
 * Holds the process-wide pointer to the current game context, which is atomic so that threads can
 * read it without a lock.
 */
#include "net/GNGameContext.h"

#include "pod/CPodObjectStore.h"
#include "scenario/ScenClassIds.h"

#include <atomic>

namespace
{
std::atomic<GNGameContext*> g_gnCurrentGameContext{nullptr};
} // namespace

GNGameContext::~GNGameContext()
{
    GNGameContext* self = this;
    // Clears the pointer only if it still names this context, so destroying an old one leaves its
    // successor current.
    g_gnCurrentGameContext.compare_exchange_strong(self, nullptr);
}

GNGameContext* GNGameContext::GetCurrent() noexcept
{
    return g_gnCurrentGameContext.load();
}

void GNGameContext::SetCurrent(GNGameContext* context) noexcept
{
    g_gnCurrentGameContext.store(context);
}

CPodPersistent* GNGameContext::ResolvePlayer(std::int32_t objectID)
{
    CPodObjectStore* database = GetScenarioDatabase();
    return database != nullptr ? database->GetObject(ScenClassId::kScenHumanPlayer, objectID) : nullptr;
}
