#pragma once

#include "foundation/FPObserver.h"
#include "shell/FGFloatingDialog.h"

class FGScenPlanTab;
class GameDocument;

// The player plan dialog (type 5): the plan tab with a close button. Up, it
// also brings the list up to date each game minute, as orders end.
class FGScenPlanDialog final : public FGFloatingDialog, public FPObserver
{
public:
    static constexpr int kDialogType = 5;
    static constexpr const char* kPositionKey = "Player Plan Position";
    static constexpr std::int32_t kMinuteCode = 9003;

    FGScenPlanDialog(GameDocument* document, FGGameWindow* window);
    ~FGScenPlanDialog() override;

    FGScenPlanTab* GetTab() const { return m_tab; }
    void ShowDialog(bool followSelection) override;
    void Update(std::int32_t code, void* data) override;

private:
    GameDocument* m_document;
    FGScenPlanTab* m_tab = nullptr;
};
