#pragma once

#include "shell/FGFloatingDialog.h"

class FGSupplyTab;
class GameDocument;

// The supply dialog (type 11): the supply tab over a Close button. The tab
// exists only while the dialog is up.
class FGScenSupplyDialog final : public FGFloatingDialog
{
public:
    static constexpr int kDialogType = 11;
    static constexpr const char* kPositionKey = "Scenario Supply Position";

    FGScenSupplyDialog(GameDocument* document, FGGameWindow* window);
    ~FGScenSupplyDialog() override;

    FGSupplyTab* GetTab() const { return m_tab; }
    void ShowDialog(bool followSelection) override;
    void Hide(bool destroyControls) override;

private:
    GameDocument* m_document;
    QWidget* m_holder = nullptr;
    FGSupplyTab* m_tab = nullptr;
};
