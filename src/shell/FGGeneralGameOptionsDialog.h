#pragma once

#include "frontend/KXWidgetDialog.h"

#include <cstdint>

class QCheckBox;

// The two combat options of the start screen, stored in the profile when the
// player presses OK and read by the next game at its start.
class FGGeneralGameOptionsDialog final : public KXWidgetDialog
{
public:
    static constexpr std::int32_t kResourceID = 2589;
    static constexpr std::int32_t kReduceAccuraciesBox = 1517;
    static constexpr std::int32_t kEnfiladeFireBox = 6823;
    static constexpr std::int32_t kCheckBoxCode = 1501;
    static constexpr const char* kGameplaySection = "Gameplay Options";
    static constexpr const char* kReduceAccuraciesKey = "Reduce Estab Weapon Accuracies";
    static constexpr const char* kEnfiladeFireKey = "Activate Enfilade Effects in APer fires";

    explicit FGGeneralGameOptionsDialog(QWidget* parent);
    ~FGGeneralGameOptionsDialog() override;

    void OnInitDialog() override;
    // A box toggled: its state becomes the option's.
    void OnCheckBox(std::int32_t id);
    void EndDialog(bool ok) override;

    bool GetReduceAccuracies() const noexcept { return m_reduceAccuracies; }
    bool GetEnfiladeFire() const noexcept { return m_enfiladeFire; }
    QCheckBox* GetCheckBox(std::int32_t id) const;

private:
    void Load();

    bool m_reduceAccuracies = false;
    bool m_enfiladeFire = false;
    QCheckBox* m_reduceBox = nullptr;
    QCheckBox* m_enfiladeBox = nullptr;
};
