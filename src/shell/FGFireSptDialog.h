#pragma once

#include "shell/FGFloatingDialog.h"

class FGArtyTab;
class GameDocument;

// The fire support dialog (type 7): the fire support tab over a Close
// button. The tab exists only while the dialog is up.
class FGFireSptDialog final : public FGFloatingDialog
{
public:
    static constexpr int kDialogType = 7;
    static constexpr const char* kPositionKey = "Scenario Fire Support Position";

    FGFireSptDialog(GameDocument* document, FGGameWindow* window);
    ~FGFireSptDialog() override;

    FGArtyTab* GetTab() const { return m_tab; }
    void ShowDialog(bool followSelection) override;
    void Hide(bool destroyControls) override;

private:
    GameDocument* m_document;
    QWidget* m_holder = nullptr;
    FGArtyTab* m_tab = nullptr;
};
