#include "anim/GameAnimSession.h"

#include "anim/GameAnimManager.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "pod/CPodFloat.h"

void StartGameAnimation(GameDocument& document)
{
    GameAnimManager& manager = GetGameAnimManager();
    if (GameEventThread* thread = document.GetEventThread()) {
        const std::int32_t ticks = thread->GetTicksPerMinute();
        if (ticks > 0)
            manager.SetStep(CPodFloat(1) / CPodFloat(ticks));
    }
    if (!document.IsAttached(&manager))
        document.Attach(&manager);
}

void EndGameAnimation(GameDocument& document)
{
    GameAnimManager& manager = GetGameAnimManager();
    document.Detach(&manager);
    ReleaseGameAnimManager();
}
