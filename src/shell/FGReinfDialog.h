/*
 * Declares a floating window that hands its type number and profile key to the base class and
 * refreshes its tab on each showing.
 */
#pragma once

#include "shell/FGFloatingDialog.h"

class FGReinforcementTab;
class GameDocument;

// The reinforcement dialog (type 10): the reinforcement tab with a close
// button.
class FGReinfDialog final : public FGFloatingDialog
{
public:
    static constexpr int kDialogType = 10;
    static constexpr const char* kPositionKey = "Scenario Reinforcements Position";

    FGReinfDialog(GameDocument* document, FGGameWindow* window);
    ~FGReinfDialog() override;

    FGReinforcementTab* GetTab() const { return m_tab; }
    void ShowDialog(bool followSelection) override;

private:
    // Qt's parent link owns the tab, so nothing here deletes it.
    FGReinforcementTab* m_tab = nullptr;
};
