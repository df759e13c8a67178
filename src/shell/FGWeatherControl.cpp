/*
 * Shows the current weather as layered pictures with a tool tip. The document's minute notice
 * reaches Update, which calls Refresh; that reads the scenario under the event thread's state
 * lock, stores the result, rewrites the tool tip and asks for a repaint. paintEvent works from the
 * stored conditions alone, so it needs no lock. The static methods turn conditions into text or
 * file names without touching the widget.
 */
#include "shell/FGWeatherControl.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "events/ScenDailyWeather.h"
#include "events/ScenWeatherRegion.h"
#include "map/Map.h"
#include "scenario/ScenScenario.h"
#include "shell/FGControlArt.h"

#include <QPainter>

#include <array>
#include <cstdio>
#include <mutex>

namespace
{
constexpr std::array<const char*, 6> kSunTexts = {"Night", "Sunrise", "Dawn", "Day", "Dusk", "Sunset"};
constexpr std::array<const char*, 8> kMoonTexts = {"Full Moon",          "Three Quarter Waning Moon",
                                                   "Half Waning Moon",   "Quarter Waning Moon",
                                                   "New Moon",           "Quarter Waxing Moon",
                                                   "Half Waxing Moon",   "Three Quarter Waxing Moon"};
constexpr std::array<const char*, 3> kStrengthTexts = {"Light", "Moderate", "Heavy"};
constexpr std::array<const char*, 4> kBaseTexts = {"cloud", "rain", "fog", "snow"};
constexpr std::array<const char*, 5> kGroundTexts = {"Normal", "Mud", "Quagmire", "Snow", "Ice"};
constexpr std::array<const char*, 5> kGroundFiles = {"GndFine", "GndMud", "GndFld", "GndSnow", "GndIce"};
constexpr std::array<const char*, 5> kPatternTexts = {"Clear Pattern", "Rain Pattern", "Fog Pattern",
                                                      "Late Rain Pattern", "Snow Pattern"};
constexpr std::array<const char*, 4> kPrecipitationFiles = {"", "Rain", "Fog", "Snow"};

// Gives an empty text for an index outside the table, so unexpected values in the weather data
// leave a gap instead of reading past the end.
template <std::size_t N>
const char* TextOf(const std::array<const char*, N>& texts, std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? texts[static_cast<std::size_t>(index)] : "";
}

std::string Hour(std::int32_t hour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:00", hour);
    return text;
}
} // namespace

FGWeatherControl::FGWeatherControl(GameDocument& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName("weather");
    setFixedSize(kSize, kSize);
    m_document.Attach(this);
    m_observing = true;
    Refresh();
}

FGWeatherControl::~FGWeatherControl()
{
    if (m_observing)
        m_document.Detach(this);
}

void FGWeatherControl::Update(std::int32_t code, void* data)
{
    // The cast matters: data is compared with the address of the document's FPSubject part, which
    // may differ from that of the whole object. Clearing m_observing keeps the destructor from
    // detaching from a document that is already gone.
    if (code == kFPSubjectDestroyedCode && data == static_cast<FPSubject*>(&m_document)) {
        m_observing = false;
        return;
    }
    if (code == kMinuteCode)
        Refresh();
}

bool FGWeatherControl::Refresh()
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return false;
    ScenWeatherConditions now;
    std::int32_t moonPhase = 0;
    std::int32_t visibility = 0;
    std::optional<ScenDailyWeather> day;
    {
        // Starts out owning no mutex, so a document without an event thread is read unlocked.
        // Otherwise the lock lasts to the end of this block, and the tool tip, the repaint request
        // and the ground handler run after its release.
        std::unique_lock<std::mutex> lock;
        if (GameEventThread* thread = m_document.GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
        // A scenario without a weather region has the record's default weather.
        const ScenWeatherRegion* region = scenario->GetWeatherRegion().Get();
        // The scenario's own region comes first, then the first of its list; with neither, now
        // keeps its default values and the refresh still goes on.
        if (region == nullptr && scenario->GetWeatherRegions().GetSize() > 0)
            region = scenario->GetWeatherRegions()[0].Get();
        if (region != nullptr)
            region->GetCurrentWeather(now);
        // Most minutes end here. Only the conditions are compared, so a new moon phase or day
        // record does not by itself renew the tool tip.
        if (m_conditions && *m_conditions == now)
            return false;
        if (region != nullptr) {
            moonPhase = region->GetCurrentMoonPhase();
            // Copied by value, because the record is used for the tool tip after the lock is
            // released.
            if (const ScenDailyWeather* today = region->GetDayWeather(scenario->GetCurrentTime()))
                day = *today;
        }
        CPodFloat factor(9999);
        if (const Map* map = scenario->GetMap()) {
            factor = factor * map->GetLightVisibilityFactor(ScenWeatherRegion::GetLightCondition(now, moonPhase)) *
                     map->GetWeatherVisibilityFactor(ScenWeatherRegion::GetVisibilityLevel(now));
        }
        // Rounds to whole hundreds of metres, with exactly 50 going down: 9951 + 49 = 10000 stays
        // 10000, while 9950 + 49 = 9999 becomes 9900. With no map the starting 9999 shows as
        // 10000.
        visibility = (factor.ToInt() + 49) / 100 * 100;
    }
    // Taken before m_conditions is overwritten. It stays empty at the first refresh and when the
    // old ground was outside 0 to 4, and then the handler is not called.
    const std::optional<std::int32_t> oldGround =
        m_conditions && m_conditions->groundType >= 0 && m_conditions->groundType < 5
            ? std::optional<std::int32_t>(m_conditions->groundType)
            : std::nullopt;
    m_conditions = now;
    m_visibility = visibility;
    setToolTip(QString::fromStdString(ComposeToolTip(now, visibility, moonPhase, day ? &*day : nullptr)));
    update();
    if (oldGround && *oldGround != now.groundType && m_onGround)
        m_onGround(now.groundType);
    return true;
}

std::string FGWeatherControl::ComposeToolTip(const ScenWeatherConditions& conditions, std::int32_t visibility,
                                             std::int32_t moonPhase, const ScenDailyWeather* day)
{
    std::string text = TextOf(kSunTexts, conditions.sunState);
    text += "\n";
    // The day's record has precedence; the region's current phase serves only when there is no
    // record.
    text += TextOf(kMoonTexts, day != nullptr ? day->GetMoonPhase() : moonPhase);
    text += "\n";
    // Strength 0 means clear whatever the base type. Otherwise strength counts from 1 and the
    // table from 0: strength 2 with base type 1 reads "Moderate rain".
    if (conditions.strength == 0)
        text += "Clear skies";
    else
        text += std::string(TextOf(kStrengthTexts, conditions.strength - 1)) + " " +
                TextOf(kBaseTexts, conditions.baseType);
    text += "\nTemp: " + std::to_string(conditions.temperature) + "c";
    if (conditions.groundType >= 0 && conditions.groundType < 5)
        text += std::string("\nGround: ") + TextOf(kGroundTexts, conditions.groundType);
    text += "\nVisibility: " + std::to_string(visibility) + "m ";
    text += "\n--------------------";
    if (day != nullptr) {
        text += "\nSunrise: " + Hour(day->GetSunriseHour());
        text += "\nSunset: " + Hour(day->GetSunsetHour());
        text += std::string("\n") + TextOf(kPatternTexts, day->GetPattern());
        text += "\nMin Temp: " + std::to_string(day->GetMinTemperature()) + "c";
        text += "\nMax Temp: " + std::to_string(day->GetMaxTemperature()) + "c";
    }
    return text;
}

std::string FGWeatherControl::SkyLayer(const ScenWeatherConditions& conditions)
{
    // Strength picks the sky picture only for the clear base type; for the others the sky is
    // picture 0 and PrecipitationLayer shows the strength. Clear with strength 2 in the afternoon
    // gives Day002.bmp, and in any light but morning or afternoon nght002.bmp.
    const std::int32_t index = conditions.baseType == ScenWeatherConditions::kBaseClear
                                   ? std::clamp(conditions.strength, 0, 3)
                                   : 0;
    const bool day = conditions.lightType == ScenWeatherConditions::kLightDayMorning ||
                     conditions.lightType == ScenWeatherConditions::kLightAfternoon;
    return std::string("Graphics/Weather/Base/") + (day ? "Day00" : "nght00") + std::to_string(index) + ".bmp";
}

std::string FGWeatherControl::GroundLayer(const ScenWeatherConditions& conditions)
{
    return std::string("Graphics/Weather/Ground/") + TextOf(kGroundFiles, conditions.groundType) + ".bmp";
}

std::string FGWeatherControl::PrecipitationLayer(const ScenWeatherConditions& conditions)
{
    // An empty name tells paintEvent to draw no such layer. Base type 3 with strength 2 gives
    // Snow002.bmp; base type 0 has no file here, since its strength already shows in the sky.
    if (conditions.strength <= 0 || conditions.strength > 3 || conditions.baseType < 1 || conditions.baseType > 3)
        return {};
    return std::string("Graphics/Weather/Sky/") + TextOf(kPrecipitationFiles, conditions.baseType) + "00" +
           std::to_string(conditions.strength) + ".bmp";
}

void FGWeatherControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!m_conditions)
        return;
    // Leaves the one-pixel frame uncovered. The sky must be drawn first, as it fills the area and
    // the ground and precipitation are laid over it with their alpha.
    const QRect picture = rect().adjusted(1, 1, -1, -1);
    painter.drawImage(picture, FGControlArt::Get(SkyLayer(*m_conditions)));
    if (m_conditions->groundType >= 0 && m_conditions->groundType < 5)
        painter.drawImage(picture, FGControlArt::GetWithAlpha(GroundLayer(*m_conditions)));
    const std::string precipitation = PrecipitationLayer(*m_conditions);
    if (!precipitation.empty())
        painter.drawImage(picture, FGControlArt::GetWithAlpha(precipitation));
}
