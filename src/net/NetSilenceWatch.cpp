/*
 * Looks at a set of connections at intervals, sends keep-alives on quiet ones and reports those
 * that have gone silent. Start sets the limit and arms a timer; each firing runs Look and arms the
 * next. The connection list is asked for at each look, and m_reported remembers who was reported
 * so that the handler is told once.
 */
#include "net/NetSilenceWatch.h"

#include "net/NetConnection.h"
#include "net/NetMessage.h"
#include "net/NetSocketWatcher.h"

#include <algorithm>
#include <chrono>

namespace
{
// A steady clock, so setting the system time neither creates nor hides silence.
std::int64_t NetSilenceNow() noexcept
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

NetSilenceWatch::NetSilenceWatch(Connections connections, KeepAliveMaker keepAlive, SilentHandler silent)
    : m_connections(std::move(connections)), m_keepAlive(std::move(keepAlive)), m_silent(std::move(silent))
{
}

NetSilenceWatch::~NetSilenceWatch()
{
    Stop();
}

void NetSilenceWatch::Start(std::uint32_t limitMilliseconds)
{
    // Cancels a timer still pending, so a restart never leaves two running.
    Stop();
    m_limit = limitMilliseconds;
    m_reported.clear();
    if (m_limit == 0)
        return;
    m_startedAt = NetSilenceNow();
    Arm();
}

void NetSilenceWatch::Stop()
{
    // The timer's callback captures this object, so a pending one must be cancelled before the
    // object goes.
    if (m_timerSet)
        NetSocketWatcher::Get().CancelTimer(m_timer);
    m_timerSet = false;
}

std::string NetSilenceWatch::DescribeSilence(std::int64_t silentMilliseconds)
{
    return "nothing came from it for " + std::to_string(silentMilliseconds) + " ms";
}

void NetSilenceWatch::Arm()
{
    // Four looks within the limit: a silent peer is found within a quarter
    // of it past the limit, and a keep-alive goes out well before a third.
    const std::uint32_t period = std::max<std::uint32_t>(m_limit / 4, 5);
    // A limit of 30000 gives a look every 7500 ms; limits below 20 get the 5 ms floor. The timer
    // fires once, so the flag is cleared before Look. If a handler calls Start during Look, a new
    // timer is already set and no second one is armed.
    m_timer = NetSocketWatcher::Get().StartTimer(period, [this] {
        m_timerSet = false;
        Look();
        if (!m_timerSet)
            Arm();
    });
    m_timerSet = true;
}

void NetSilenceWatch::Look()
{
    const std::int64_t sinceStart = NetSilenceNow() - m_startedAt;
    const std::vector<NetConnection*> connections = m_connections ? m_connections() : std::vector<NetConnection*>{};
    // Connections gone since are forgotten: an address may come again.
    std::erase_if(m_reported, [&connections](NetConnection* reported) {
        return std::find(connections.begin(), connections.end(), reported) == connections.end();
    });
    for (NetConnection* connection : connections) {
        if (connection == nullptr || connection->IsClosed())
            continue;
        // With a limit of 30000 this sends once 10000 ms have passed without sending. It shows the
        // peer that this end is alive; the test below concerns what the peer sent.
        if (connection->GetMillisecondsSinceSent() >= static_cast<std::int64_t>(m_limit / 3) && m_keepAlive)
            connection->Send(m_keepAlive());
        // Silence from before Start does not count: a connection quiet for 50000 ms, watched for
        // 2000, is silent for 2000.
        const std::int64_t silent = std::min(connection->GetMillisecondsSinceReceived(), sinceStart);
        if (silent < static_cast<std::int64_t>(m_limit) ||
            std::find(m_reported.begin(), m_reported.end(), connection) != m_reported.end())
            continue;
        // Noted before the handler runs, so a connection that stays in the list is not reported
        // again.
        m_reported.push_back(connection);
        if (m_silent)
            m_silent(*connection, silent);
    }
}
