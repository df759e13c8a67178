/*
 * Keeps type-erased deleters in one vector, with adding and the final clean-up under the same
 * lock.
 */
#include "foundation/FPAutoCleanup.h"

#include <mutex>

FPAutoCleanup::~FPAutoCleanup()
{
    std::lock_guard<ThreadResource> lock(resource_);
    while (!deleters_.empty()) {
        // Destroying an ArrayDeleter does not free its array, so Delete has to come before the
        // pop.
        deleters_.back()->Delete();
        deleters_.pop_back();
    }
}

FPAutoCleanup& FPAutoCleanup::Get()
{
    static FPAutoCleanup processCleanup;
    return processCleanup;
}

void FPAutoCleanup::AddDeleter(std::unique_ptr<BaseDeleter> deleter)
{
    std::lock_guard<ThreadResource> lock(resource_);
    deleters_.push_back(std::move(deleter));
}
