#pragma once

#include "shell/FGFloatingDialog.h"

class FGForceTreeTab;
class GameDocument;

// The order-of-battle dialog (type 4): the order-of-battle tab over a Close
// button. The tab exists only while the dialog is up, so a hidden dialog
// does not follow the selection.
class FGOrbatDialog final : public FGFloatingDialog
{
public:
    static constexpr int kDialogType = 4;
    static constexpr const char* kPositionKey = "Scenario Orbat Position";

    FGOrbatDialog(GameDocument* document, FGGameWindow* window);
    ~FGOrbatDialog() override;

    FGForceTreeTab* GetTab() const { return m_tab; }
    void ShowDialog(bool followSelection) override;
    void Hide(bool destroyControls) override;

private:
    GameDocument* m_document;
    QWidget* m_holder = nullptr;
    FGForceTreeTab* m_tab = nullptr;
};
