#include "anim/Win32GameView.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "mapview/MapMessages.h"
#include "scenario/ScenScenario.h"

#include <mutex>

Win32GameView::Win32GameView(FPMapViewOptions* options) : Win32ScenarioView(options)
{
    // A new game's view starts without the last game's messages.
    MapMessages::Clear();
}

void Win32GameView::Draw(QPainter& painter)
{
    Win32ScenarioView::Draw(painter);
    // While the message log shows the reports, the chat (the other player's
    // lines and the one typed here) still shows over the map.
    if (m_showMessages)
        MapMessages::Draw(painter, width(), height());
    else
        MapMessages::DrawChat(painter, width(), height());
    MapMessages::Age();
}

Win32GameView::~Win32GameView() = default;

void Win32GameView::SetGameDocument(GameDocument* document, MapOffscreenCache* cache)
{
    m_game = document;
    SetDocument(document, cache);
}

int Win32GameView::GetImageryVariantForSun(std::int32_t sunState)
{
    switch (sunState) {
    case ScenWeatherConditions::kSunNone:
        return 2;
    case ScenWeatherConditions::kSunDawn:
    case ScenWeatherConditions::kSunDusk:
        return 1;
    default:
        return 0;
    }
}

std::int32_t Win32GameView::ReadSunState() const
{
    if (m_game == nullptr)
        return -1;
    // The weather is the simulation's: copied under its state lock.
    std::unique_lock<std::mutex> lock;
    if (GameEventThread* thread = m_game->GetEventThread())
        lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    ScenScenario* scenario = m_game->GetScenario();
    const ScenWeatherRegion* weather = scenario != nullptr ? scenario->GetWeatherRegion().Get() : nullptr;
    if (weather == nullptr)
        return -1;
    ScenWeatherConditions conditions;
    weather->GetCurrentWeather(conditions);
    return conditions.sunState;
}

void Win32GameView::PrepareDrawing()
{
    const std::int32_t sun = ReadSunState();
    if (sun < 0)
        return;
    // Only a change of light colours the tiles again (and asks for a frame).
    const int variant = GetImageryVariantForSun(sun);
    if (variant != m_variant) {
        m_variant = variant;
        SetImageryVariant(variant);
    }
}
