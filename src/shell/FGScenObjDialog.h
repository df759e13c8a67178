#pragma once

#include "foundation/FPObserver.h"
#include "shell/FGFloatingDialog.h"

class FGScenarioTab;
class GameDocument;

// The objectives dialog (type 9): the scenario tab with a close button. It
// follows the map: a marker of an objective picked there selects its row,
// and each game minute brings the points earned up to date.
class FGScenObjDialog final : public FGFloatingDialog, public FPObserver
{
public:
    static constexpr int kDialogType = 9;
    static constexpr const char* kPositionKey = "Scenario Objectives Position";
    static constexpr std::int32_t kMinuteCode = 9003;

    // document: the game whose objectives it shows (null in a bare test).
    FGScenObjDialog(GameDocument* document, FGGameWindow* window);
    ~FGScenObjDialog() override;

    FGScenarioTab* GetTab() const { return m_tab; }
    void ShowDialog(bool followSelection) override;
    void Update(std::int32_t code, void* data) override;

private:
    GameDocument* m_document;
    FGScenarioTab* m_tab = nullptr;
};
