#pragma once

#include "shell/FGFloatingDialog.h"

#include <cstdint>

class FGGameSpeedControl;
class FGGameTimeControl;
class FGGameWindow;
class FGStratMapControl;
class FGVictoryMeterControl;
class FGWeatherControl;
class FGZoomLevelControl;
class GameDocument;
class QLabel;
class Win32MapView;

// The game controls box, the floating dialog of type 1: the overview map
// with the zoom below it, the weather, the victory meter, the clock and the
// speed buttons beside it, over a header with the scenario's name and its
// start and end times. The game window's dialog lists keep whether it is up
// and its place.
class FGGameControlsDialog final : public FGFloatingDialog
{
public:
    static constexpr int kDialogType = 1;
    static constexpr int kMargin = 4;
    static constexpr const char* kPositionKey = "Game Controls Box Position";

    FGGameControlsDialog(GameDocument& document, Win32MapView* mainView, FGGameWindow* gameWindow);
    ~FGGameControlsDialog() override;

    FGStratMapControl* GetStratMap() const { return m_stratMap; }
    FGZoomLevelControl* GetZoom() const { return m_zoom; }
    FGWeatherControl* GetWeather() const { return m_weather; }
    FGVictoryMeterControl* GetVictoryMeter() const { return m_victory; }
    FGGameTimeControl* GetClock() const { return m_clock; }
    FGGameSpeedControl* GetSpeed() const { return m_speed; }
    QLabel* GetStartTime() const { return m_start; }
    QLabel* GetEndTime() const { return m_end; }
    // The size the controls need.
    QSize GetExtent() const { return m_extent; }

private:
    void Grow(const QWidget* control);

    GameDocument& m_document;
    FGStratMapControl* m_stratMap = nullptr;
    FGZoomLevelControl* m_zoom = nullptr;
    FGWeatherControl* m_weather = nullptr;
    FGVictoryMeterControl* m_victory = nullptr;
    FGGameTimeControl* m_clock = nullptr;
    FGGameSpeedControl* m_speed = nullptr;
    QLabel* m_start = nullptr;
    QLabel* m_end = nullptr;
    QSize m_extent{0, 0};
};
