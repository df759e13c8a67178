#pragma once

#include "shell/FGFloatingDialog.h"

class Win32ToolPalette;

// The tools palette as the game window's floating dialog of type 2: the
// palette of map tools inside it, its showing and place kept by the dialog
// lists like every other dialog's.
class FGToolsDialog final : public FGFloatingDialog
{
public:
    static constexpr int kDialogType = 2;
    static constexpr const char* kPositionKey = "Tools Dialog Position";

    explicit FGToolsDialog(FGGameWindow* gameWindow);

    Win32ToolPalette* GetPalette() const { return m_palette; }

private:
    Win32ToolPalette* m_palette = nullptr;
};
