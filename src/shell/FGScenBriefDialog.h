#pragma once

#include "shell/FGFloatingDialog.h"

class FGBriefingTab;
class GameDocument;

// The briefing dialog (type 8): the briefing tab, 60 characters wide and 25
// lines high, with a close button. Its text is built each time it comes up.
class FGScenBriefDialog final : public FGFloatingDialog
{
public:
    static constexpr int kDialogType = 8;
    static constexpr const char* kPositionKey = "Scenario Briefing Position";

    FGScenBriefDialog(GameDocument* document, FGGameWindow* window);
    ~FGScenBriefDialog() override;

    FGBriefingTab* GetTab() const { return m_tab; }
    void ShowDialog(bool followSelection) override;

private:
    FGBriefingTab* m_tab = nullptr;
};
