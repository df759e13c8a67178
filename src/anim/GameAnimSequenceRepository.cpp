/*
 * Serves explosion sequences from a flat table with one slot per kind and size.
 */
#include "anim/GameAnimSequenceRepository.h"

#include "anim/GameAnimSequence.h"
#include "anim/GameAnimSequenceFactory.h"

GameAnimSequenceRepository::GameAnimSequenceRepository() = default;
GameAnimSequenceRepository::~GameAnimSequenceRepository() = default;

GameAnimSequence* GameAnimSequenceRepository::GetExplosionSequence(int kind, int size)
{
    if (kind < 0 || kind >= kKinds || size < 0 || size >= kSizes) {
        kind = 2;
        size = 0;
    }
    // A kind's sizes lie side by side: kind 2, size 1 is slot 2 * 2 + 1 = 5.
    CPtr<GameAnimSequence>& entry = m_explosions[static_cast<std::size_t>(kind * kSizes + size)];
    // Without a factory the slot stays empty, so a later request tries again.
    if (!entry) {
        if (GameAnimSequenceFactory* factory = GetSequenceFactory())
            entry = factory->CreateExplosionSequence(kind, size);
    }
    return entry.Get();
}

void GameAnimSequenceRepository::Clear()
{
    for (auto& entry : m_explosions)
        entry = nullptr;
}

GameAnimSequenceRepository& GetSequenceRepository()
{
    static GameAnimSequenceRepository repository;
    return repository;
}
