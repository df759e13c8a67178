#pragma once

#include "pod/CPtr.h"

#include <array>

class GameAnimSequence;

// Holds the explosion sequences: each set is asked of the program's factory
// on its first request and kept until the repository goes. One instance
// lives with the program (GetSequenceRepository). Interface thread only.
class GameAnimSequenceRepository
{
public:
    static constexpr int kKinds = 7;
    static constexpr int kSizes = 2;

    GameAnimSequenceRepository();
    virtual ~GameAnimSequenceRepository();

    GameAnimSequenceRepository(const GameAnimSequenceRepository&) = delete;
    GameAnimSequenceRepository& operator=(const GameAnimSequenceRepository&) = delete;

    // The set of kind 0..6 and size 0..1 (any other gives the small size 0
    // set), owned by the repository; null when there is no factory.
    GameAnimSequence* GetExplosionSequence(int kind, int size);
    // Forgets every set (the next request asks the factory again).
    void Clear();

private:
    std::array<CPtr<GameAnimSequence>, kKinds * kSizes> m_explosions;
};

GameAnimSequenceRepository& GetSequenceRepository();
