#pragma once

#include "events/ScenWeatherConditions.h"
#include "foundation/FPObserver.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class GameDocument;
class ScenDailyWeather;

// The weather of the hour as a picture of sky, ground and precipitation, with
// a tool tip of the conditions, the visibility and the day's sun and
// temperatures. Refreshed at every new game minute; it changes only when the
// hour's conditions do.
class FGWeatherControl final : public QWidget, public FPObserver
{
public:
    static constexpr int kSize = 64;
    static constexpr std::int32_t kMinuteCode = 9003;

    FGWeatherControl(GameDocument& document, QWidget* parent);
    ~FGWeatherControl() override;

    // Reads the current weather; true when it changed.
    bool Refresh();
    const std::optional<ScenWeatherConditions>& GetConditions() const noexcept { return m_conditions; }
    std::int32_t GetVisibility() const noexcept { return m_visibility; }
    // Called when the ground changed from one kind to another (not at the first refresh).
    void SetGroundChangedHandler(std::function<void(std::int32_t)> handler) { m_onGround = std::move(handler); }

    // The tool tip for conditions, visibility and the day's record (may be null).
    static std::string ComposeToolTip(const ScenWeatherConditions& conditions, std::int32_t visibility,
                                      std::int32_t moonPhase, const ScenDailyWeather* day);
    // The picture's layers: the sky file, and the precipitation file or "".
    static std::string SkyLayer(const ScenWeatherConditions& conditions);
    static std::string GroundLayer(const ScenWeatherConditions& conditions);
    static std::string PrecipitationLayer(const ScenWeatherConditions& conditions);

    void Update(std::int32_t code, void* data) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GameDocument& m_document;
    std::optional<ScenWeatherConditions> m_conditions;
    std::int32_t m_visibility = 0;
    bool m_observing = false;
    std::function<void(std::int32_t)> m_onGround;
};
