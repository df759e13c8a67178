#pragma once

#include "frontend/KXWidgetDialog.h"

#include <cstdint>

// Asks the player to confirm surrender: the offer of the player's own side
// (mode 0), or the acceptance of the enemy's offer (mode 1).
class FGSurrenderDialog final : public KXWidgetDialog
{
public:
    static constexpr std::int32_t kResourceID = 1933;
    static constexpr std::int32_t kQuestion = 1252;
    enum Mode : std::int32_t
    {
        kOffer = 0,
        kAccept = 1,
    };

    FGSurrenderDialog(std::int32_t mode, QWidget* parent);
    void OnInitDialog() override;
    std::int32_t GetMode() const noexcept { return m_mode; }

private:
    std::int32_t m_mode;
};
