#pragma once

#include "foundation/FPObserver.h"

#include <QWidget>

#include <cstdint>
#include <map>

class FGFootprintStyleControl;
class FGGameWindow;
class FGIconStyleControl;
class FGSoundLevelControl;
class FPMapViewOptions;
class QCheckBox;
class Win32MapView;

// The content of the in-game options dialog: check boxes for the map's
// behaviour, unit symbols, gameplay defaults, auto-save and the game
// controls box, the sound volume, and the footprint and icon style buttons.
// Every change takes effect at once; there is no OK step. The tab reads every
// setting when it is made and afterwards follows the view's display options
// for the three boxes that the view's keys and tool bars also change.
class FGOptionsTab final : public QWidget, public FPObserver
{
public:
    // Check boxes.
    static constexpr std::int32_t kEdgeScrollingBox = 1246;
    static constexpr std::int32_t kReverseZoomBox = 2432;
    static constexpr std::int32_t kMilitarySymbolsBox = 1225;
    static constexpr std::int32_t kAutoscaleIconsBox = 1449;
    static constexpr std::int32_t kExtendedIconInfoBox = 6818;
    static constexpr std::int32_t kRestAfterBombardBox = 1247;
    static constexpr std::int32_t kNoRestByDefaultBox = 6819;
    static constexpr std::int32_t kDefendRetakesBox = 6820;
    static constexpr std::int32_t kAutoSaveBox = 1249;
    static constexpr std::int32_t kAntialiasBox = 1251;
    static constexpr std::int32_t kHideControlsBox = 6821;
    static constexpr std::int32_t kCheckBoxCode = 1501;
    static constexpr std::int32_t kViewOptionChangedCode = 569005;
    // The document's notifications that start and stop auto-saving.
    static constexpr std::int32_t kAutoSaveOnCode = 9012;
    static constexpr std::int32_t kAutoSaveOffCode = 9013;

    // Made at (x, y) in the dialog for the game window's game.
    static FGOptionsTab* Create(int x, int y, QWidget* dialog, FGGameWindow& window);
    ~FGOptionsTab() override;

    void ReceiveNotification(std::int32_t code, std::int32_t controlId);
    void Update(std::int32_t code, void* data) override;
    void RefreshViewChecks(const Win32MapView* view);

    QCheckBox* GetCheckBox(std::int32_t id) const;
    FGFootprintStyleControl* GetFootprintStyleButton() const noexcept { return m_footprintStyleButton; }
    FGIconStyleControl* GetIconStyleButton() const noexcept { return m_iconStyleButton; }
    FGSoundLevelControl* GetVolumeControl() const noexcept { return m_volume; }

private:
    FGOptionsTab(QWidget* dialog, FGGameWindow& window);
    void Build();
    void ReadSettings();
    void OnCheckBox(std::int32_t id, bool state);
    Win32MapView* GetMapView() const;
    FPMapViewOptions* GetViewOptions() const;

    FGGameWindow& m_window;
    std::map<std::int32_t, QCheckBox*> m_boxes;
    FGIconStyleControl* m_iconStyleButton = nullptr;
    FGFootprintStyleControl* m_footprintStyleButton = nullptr;
    FGSoundLevelControl* m_volume = nullptr;
    bool m_reading = false;
};
