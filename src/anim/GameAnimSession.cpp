#include "anim/GameAnimSession.h"

#include "anim/GameAnimEffects.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectBuilder.h"
#include "anim/GameAnimRealForceHandler.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/ScenarioDocument.h"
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
        GameAnimForceData::Context context;
        context.plan = &document.GetGamePlan();
        context.game = true;
        context.editor = false;
        GameAnimObjectBuilder builder(document.GetSide(), stateLock, context);
        builder.Build(manager);
        // The view tool bar's change of command level reaches the player's units.
        if (GameAnimRealForceHandler* forces = builder.GetPlayerForces())
            document.Attach(forces);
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
