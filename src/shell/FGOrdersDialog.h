#pragma once

#include "shell/FGFloatingDialog.h"

class FGOrdersTab;

// The orders palette, the game window's floating dialog of type 3: the
// orders tab over a Close button. Each showing builds a fresh tab, and a
// hide deletes it, so a hidden palette follows nothing.
class FGOrdersDialog final : public FGFloatingDialog
{
public:
    static constexpr int kDialogType = 3;
    static constexpr const char* kPositionKey = "Orders Palette Position";
    static constexpr int kMargin = 4;

    explicit FGOrdersDialog(FGGameWindow* gameWindow);
    ~FGOrdersDialog() override;

    // The tab while the dialog is up, else null.
    FGOrdersTab* GetTab() const { return m_tab; }
    // The place read from the profile when the dialog was made.
    QPoint GetSavedPlacement() const noexcept { return m_savedPlacement; }
    void ShowDialog(bool followSelection) override;
    void Hide(bool destroyControls) override;

private:
    void CreateControls();
    void DeleteControls();

    FGOrdersTab* m_tab = nullptr;
    QWidget* m_close = nullptr;
    QPoint m_savedPlacement;
};
