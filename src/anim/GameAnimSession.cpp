#include "anim/GameAnimSession.h"

#include "anim/GameAnimEffects.h"
#include "anim/GameAnimEnemyForceHandler.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectBuilder.h"
#include "anim/GameAnimObjectVisitor.h"
#include "anim/GameAnimRealForceHandler.h"
#include "anim/sound/Win32DirectXAnimation.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/ScenarioDocument.h"
#include "pod/CPodFloat.h"

#include <vector>

namespace
{
// Finds the handlers of one side's pictures of the enemy, as its own view shows them.
class SidePicturesFinder final : public GameAnimObjectVisitor
{
public:
    explicit SidePicturesFinder(const ScenSide* side) : m_side(side) {}

    bool Visit(GameAnimObject&) override { return false; }
    bool Enter(GameAnimObject& handler) override
    {
        auto* pictures = dynamic_cast<GameAnimEnemyForceHandler*>(&handler);
        if (pictures != nullptr && pictures->GetSide() == m_side &&
            pictures->GetViewCode() == GameAnimEnemyForceHandler::kPlayerSideView)
            found.push_back(pictures);
        return false;
    }

    std::vector<GameAnimEnemyForceHandler*> found;

private:
    const ScenSide* m_side;
};
} // namespace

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
        // The game's samples are read now, on the interface thread, so no
        // tick of the battle waits for a file.
        if (auto* player = dynamic_cast<Win32DirectXAnimation*>(&GetFPAnimation()))
            player->PreloadSamples();
    }
}

void EndGameAnimation(GameDocument& document)
{
    GameAnimManager& manager = GetGameAnimManager();
    document.Detach(&manager);
    ReleaseGameAnimManager();
}

void RevealTrueEnemyPositions(GameDocument& document)
{
    ScenSide* side = document.GetSide();
    if (side == nullptr)
        return;
    // The layers are found through the manager rather than the side, which
    // keeps no notice of a handler that has gone.
    SidePicturesFinder finder(side);
    GetGameAnimManager().Visit(finder, false);
    for (GameAnimEnemyForceHandler* pictures : finder.found)
        pictures->ShowTruePositions();
}
