#include "net/GNMultiPlayerGameLink.h"

#include "app/GameStateChecksum.h"
#include "app/GameStateChecksumCache.h"
#include "foundation/Random.h"
#include "net/GNGameSettings.h"
#include "net/GNMultiPlayerNetwork.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"

GNMultiPlayerGameLink::GNMultiPlayerGameLink(GameDocument& document, GNMultiPlayerNetwork& network)
    : m_document(document), m_network(network), m_context(document)
{
    // The actions the host relays are read on the connection's own thread
    // while the game runs: they find their players without the database.
    m_context.KeepPlayers();
    // Both run on the simulation thread, in the state the tick or the minute
    // left the game in.
    // Each tick's terms are kept for a few minutes: a machine that parted
    // from the other can then say what each object's term was where it did.
    m_network.SetTickChecksumSource([this] {
        ScenPodDatabase& database = m_document.GetScenarioDatabase();
        GameStateChecksumCache& cache = database.GetChecksumCache();
        if (!cache.IsJournalling())
            cache.SetJournalling(true);
        const std::int32_t checksum = cache.Compute(database);
        cache.TakeJournal(m_journal);
        m_termHistory.AddTick(m_journal, ::GetRandomSeed());
        return checksum;
    });
    m_network.SetTermsSource(
        [this](std::uint32_t minuteEnd, std::int32_t tick, std::vector<GameStateTermHistory::Term>& terms) {
            return m_termHistory.GetTerms(minuteEnd, tick, terms);
        });
    m_network.SetMinuteStateSource([this] {
        GNMultiPlayerNetwork::MinuteState state;
        state.randomState = ::GetRandomSeed();
        state.objectCount = m_document.GetScenarioDatabase().CountObjectsOfKind(-1);
        if (const ScenScenario* scenario = m_document.GetScenario()) {
            state.eventCount = scenario->GetEvents().GetSize();
            state.time = scenario->GetCurrentTime();
        }
        return state;
    });
}

GNMultiPlayerGameLink::~GNMultiPlayerGameLink()
{
    m_network.SetTickChecksumSource({});
    m_network.SetMinuteStateSource({});
    m_network.SetTermsSource({});
}

GNNetwork& GNMultiPlayerGameLink::GetGameNetwork()
{
    return m_network;
}

void GNMultiPlayerGameLink::SetSpeed(std::int32_t speed)
{
    m_network.SetSpeed(speed);
}

std::int32_t GNMultiPlayerGameLink::GetRandomSeed() const
{
    GNGameSettings settings;
    m_network.GetGameSettings(settings);
    return settings.randomSeed;
}

std::unique_ptr<GameRecordedAction> GNMultiPlayerGameLink::TakeNextAction()
{
    if (CPtr<GNAction> action = m_network.TakeNextAction())
        return MakeRecordedAction(std::move(action));
    return nullptr;
}

bool GNMultiPlayerGameLink::MayStartNextMinute()
{
    return m_network.MayStartMinute();
}

void GNMultiPlayerGameLink::AfterTick()
{
    m_network.AfterTick();
}

void GNMultiPlayerGameLink::MinuteDone()
{
    // Before the minute's checksums go to the host: the ticks it may ask
    // about are filed under their minute by then.
    if (const ScenScenario* scenario = m_document.GetScenario())
        m_termHistory.EndMinute(scenario->GetCurrentTime().GetMinutes());
    m_network.MinuteDone();
    m_minutesDone.fetch_add(1);
}

std::int64_t GNMultiPlayerGameLink::GetMinutesDone() const noexcept
{
    return m_minutesDone.load();
}

void GNMultiPlayerGameLink::WriteGameSettings(std::vector<std::uint8_t>& bytes) const
{
    GNGameSettings settings;
    m_network.GetGameSettings(settings);
    WriteSettings(settings, bytes);
}

std::size_t GNMultiPlayerGameLink::ReadGameSettings(const std::uint8_t*, std::size_t)
{
    throw GameRecordingError("A two-player game's network plays no recording");
}

std::unique_ptr<GameRecordedAction> GNMultiPlayerGameLink::ReadFramedAction(const std::uint8_t*, std::size_t) const
{
    throw GameRecordingError("A two-player game's network plays no recording");
}
