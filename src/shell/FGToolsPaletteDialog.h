#pragma once

#include "shell/FGFloatingDialog.h"

class FGToolsTab;

// The tools palette, the game window's floating dialog of type 2: the tools
// tab over a Close button. Each showing builds a fresh tab; a hide stops it
// hearing the tools and deletes it.
class FGToolsPaletteDialog final : public FGFloatingDialog
{
public:
    static constexpr int kDialogType = 2;
    static constexpr const char* kPositionKey = "Tools Palette Position";

    explicit FGToolsPaletteDialog(FGGameWindow* gameWindow);
    ~FGToolsPaletteDialog() override;

    FGToolsTab* GetTab() const { return m_tab; }
    QPoint GetSavedPlacement() const noexcept { return m_savedPlacement; }
    void ShowDialog(bool followSelection) override;
    void Hide(bool destroyControls) override;

private:
    void DeleteControls();

    FGToolsTab* m_tab = nullptr;
    QPoint m_savedPlacement;
};
