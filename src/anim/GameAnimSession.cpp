#include "anim/GameAnimSession.h"

#include "anim/GameAnimEffects.h"
#include "anim/GameAnimForceHandler.h"
#include "anim/GameAnimManager.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "pod/CPodFloat.h"

void StartGameAnimation(GameDocument& document)
{
    GameAnimManager& manager = GetGameAnimManager();
    std::mutex* stateLock = nullptr;
    if (GameEventThread* thread = document.GetEventThread()) {
        const std::int32_t ticks = thread->GetTicksPerMinute();
        if (ticks > 0)
            manager.SetStep(CPodFloat(1) / CPodFloat(ticks));
        stateLock = &thread->GetStateLock();
    }
    if (!document.IsAttached(&manager)) {
        // The layers are built once per game, with the notifications.
        BuildGameAnimLayers(manager, document.GetSide(), stateLock, &document.GetGamePlan());
        // Fire and bombardment reach the map through it while the layers last.
        manager.Add(new GameAnimEffects(), GameAnimManager::kBombardmentLayer);
        document.Attach(&manager);
    }
}

void EndGameAnimation(GameDocument& document)
{
    GameAnimManager& manager = GetGameAnimManager();
    document.Detach(&manager);
    ReleaseGameAnimManager();
}
