#pragma once

#include "frontend/KXWidgetDialog.h"

#include <cstdint>
#include <string>

class QLabel;
class QWidget;
class QTimer;

// The report of an ended game for the player's side: the commander, the
// result, the side's victory points, its closing message and its losses. One
// second after it opens the result is stamped over it, with a sound. OK
// leaves the game; closing it otherwise stays with the map to look the
// battle over.
class FGEndOfGameDialog final : public KXWidgetDialog
{
public:
    static constexpr std::int32_t kResourceID = 1960;
    static constexpr std::int32_t kHeading = 1961;
    static constexpr std::int32_t kResult = 1962;
    static constexpr std::int32_t kMessage = 1963;
    static constexpr std::int32_t kLosses = 1964;
    static constexpr std::int32_t kVictoryPoints = 1965;
    static constexpr std::int32_t kSummary = 1966;
    static constexpr std::int32_t kStamp = 1460;
    static constexpr std::int32_t kStampTimer = 1942;
    static constexpr std::int32_t kStampDelayMs = 1000;

    struct Report
    {
        std::string heading;
        std::string result;
        std::string message;
        std::string losses;
        // The settings of the battle and the sides' players and options.
        std::string summary;
        std::int32_t victoryPoints = 0;
    };

    FGEndOfGameDialog(const Report& report, QWidget* parent);
    ~FGEndOfGameDialog() override;
    // False when closed with OK (the player leaves the game).
    bool Run();

    // "1 victory point", "0 victory points".
    static std::string VictoryPointsText(std::int32_t points);
    // Starts the timer of that ID, made on first use; it stops with the window.
    void StartTimer(std::int32_t id, std::int32_t milliseconds);
    // A timer's tick: the stamp's shows the stamp with its sound, once.
    void OnTimer(std::int32_t id);
    QTimer* GetTimer() const { return m_timer; }
    QLabel* GetStamp() const { return m_stamp; }
    // How often the stamp was put on (0 or 1).
    int GetStampCount() const { return m_stampCount; }

private:
    QTimer* m_timer = nullptr;
    std::int32_t m_timerID = 0;
    QLabel* m_stamp = nullptr;
    // The empty place beside the buttons kept for the stamp.
    QWidget* m_stampPlace = nullptr;
    int m_stampCount = 0;
};
