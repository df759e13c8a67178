#pragma once

#include "frontend/KXWidgetDialog.h"

#include <cstdint>

class FGGameWindow;
class FGOptionsTab;

// The game's options, opened from the game menu: the options tab with a
// close button under it. The options take effect as the player changes
// them; closing only closes.
class FGGameOptionsDialog final : public KXWidgetDialog
{
public:
    static constexpr std::int32_t kResourceID = 2562;
    static constexpr int kHorizontalMargin = 6;
    static constexpr int kVerticalMargin = 4;
    static constexpr int kCaptionHeight = 22;

    FGGameOptionsDialog(QWidget* parent, FGGameWindow& window);
    ~FGGameOptionsDialog() override;

    void OnInitDialog() override;
    FGOptionsTab* GetOptionsTab() const noexcept { return m_tab; }

private:
    FGGameWindow& m_gameWindow;
    FGOptionsTab* m_tab = nullptr;
    bool m_controlsReady = false;
};
