#pragma once

#include "scenario/ScenSide.h"

#include <mutex>

// Where the side keeps the copy of its sortie list that other threads read;
// the simulation thread replaces it under the lock.
struct ScenSide::AirSortieSnapshotStore
{
    mutable std::mutex mutex;
    AirSortieSnapshot snapshot;
};
