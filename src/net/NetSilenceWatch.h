#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class NetConnection;
class NetMessage;

// Keeps quiet connections alive and finds silent ones. A peer whose cable
// was pulled, or whose program hangs, leaves its socket open and says
// nothing: neither end hears of a close. While the watch runs, each
// connection that has sent nothing for a third of the silence limit sends a
// keep-alive message, so a live peer is never silent that long even in a
// paused game; a connection from which no bytes came for the whole limit
// is reported silent, once, to the handler, which closes it.
//
// Runs on the interface thread, on the socket watcher's timers.
class NetSilenceWatch
{
public:
    // The connections to watch, asked at every look.
    using Connections = std::function<std::vector<NetConnection*>()>;
    // A new keep-alive message for the peer.
    using KeepAliveMaker = std::function<NetMessage*()>;
    // The connection has been silent for the milliseconds given.
    using SilentHandler = std::function<void(NetConnection& connection, std::int64_t silentMilliseconds)>;

    // Thirty seconds unless set otherwise: a live peer sends at least every
    // ten, however long its game is paused.
    static constexpr std::uint32_t kDefaultLimitMilliseconds = 30000;

    NetSilenceWatch(Connections connections, KeepAliveMaker keepAlive, SilentHandler silent);
    ~NetSilenceWatch();
    NetSilenceWatch(const NetSilenceWatch&) = delete;
    NetSilenceWatch& operator=(const NetSilenceWatch&) = delete;

    // Starts watching with the limit given (0: not at all); silence counts
    // from now at the earliest.
    void Start(std::uint32_t limitMilliseconds);
    void Stop();
    bool IsRunning() const noexcept { return m_timerSet; }

    // The game log's words for a connection closed for its silence.
    static std::string DescribeSilence(std::int64_t silentMilliseconds);

private:
    void Look();
    void Arm();

    Connections m_connections;
    KeepAliveMaker m_keepAlive;
    SilentHandler m_silent;
    std::uint32_t m_limit = 0;
    std::int64_t m_startedAt = 0;
    std::uint64_t m_timer = 0;
    bool m_timerSet = false;
    std::vector<NetConnection*> m_reported;
};
