#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class FGDataSummaryControl;
class FGGameSpeedControl;
class FGGameTimeControl;
class FGStratMapControl;
class FGToolPalette;
class FGVictoryMeterControl;
class FGWeatherControl;
class FGZoomLevelControl;
class FPObserver;
class GameDocument;
class Win32MapView;

// The panel at the game window's left edge in the older form of the
// interface: the overview map with the zoom under it, the weather, the
// victory meter, the clock and the speed buttons beside it, then the orders
// and tools palette and the summary pane, in one fixed layout. It hands the
// speed the player asks for to the game document and the commands of its
// children's buttons to the game window. Interface thread only.
class FGSideBar final : public QWidget
{
public:
    // The game window gives the bar this width and the window's height.
    static constexpr int kWidth = 238;
    static constexpr int kMargin = 4;
    // A button was triggered.
    static constexpr std::int32_t kButtonCode = 1001;
    // What a right click on the bar sends the game window (which does nothing with it).
    static constexpr std::int32_t kRightClickCommand = 1465;

    // What the game window does with a command of the bar.
    using CommandSink = std::function<void(std::int32_t command)>;

    // window: who also hears the order-of-battle tree's notices (the game
    // window; null for none).
    FGSideBar(GameDocument& document, Win32MapView* mainView, FPObserver* window, CommandSink commands);
    ~FGSideBar() override;

    // Makes the bar in the parent at the rectangle and builds its contents;
    // false when a control could not be made.
    bool Create(QWidget* parent, const QRect& rect);

    // A notification of a child control: its buttons' commands go to the
    // game window, except those of ids 1 and 2 (a dialog's OK and Cancel,
    // which are no commands); false when not taken.
    bool ReceiveNotification(std::int32_t code, std::int32_t controlId);

    FGStratMapControl* GetStratMap() const { return m_stratMap; }
    FGZoomLevelControl* GetZoom() const { return m_zoom; }
    FGVictoryMeterControl* GetVictoryMeter() const { return m_victory; }
    FGGameTimeControl* GetClock() const { return m_clock; }
    FGGameSpeedControl* GetSpeed() const { return m_speed; }
    FGToolPalette* GetToolPalette() const { return m_toolPalette; }
    FGWeatherControl* GetWeather() const { return m_weather; }
    FGDataSummaryControl* GetDataSummary() const { return m_dataSummary; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool BuildContents();
    void FitDataSummary();

    GameDocument& m_document;
    Win32MapView* m_mainView;
    FPObserver* m_window;
    CommandSink m_commands;
    FGStratMapControl* m_stratMap = nullptr;
    FGZoomLevelControl* m_zoom = nullptr;
    FGVictoryMeterControl* m_victory = nullptr;
    FGGameTimeControl* m_clock = nullptr;
    FGGameSpeedControl* m_speed = nullptr;
    FGToolPalette* m_toolPalette = nullptr;
    FGWeatherControl* m_weather = nullptr;
    FGDataSummaryControl* m_dataSummary = nullptr;
};
