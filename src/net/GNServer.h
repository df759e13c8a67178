#pragma once

#include "app/GameStateTermHistory.h"
#include "foundation/FPDateTime.h"
#include "net/GNMinuteSync.h"
#include "net/NetServer.h"
#include "net/NetSilenceWatch.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class GNAction;
class GNChatMessage;
class GNClientHelloMessage;
class GNDesyncTermsMessage;
class GNMinuteChecksumsMessage;
class GNServerUser;
class GNStartingNextMinuteMessage;

// The game server of a two-player game, on the host: it numbers its users from
// 0 (the host's own client), accepts their hellos, tells every logged-in user
// who comes and goes, and relays chat.
//
// A peer must say hello within the hello time limit, and at most
// kMaxPendingUsers peers may wait to do so; beyond either the peer's
// connection is closed with a line in the game log.
//
// Once the game starts the server runs the minute lockstep: it lets the
// machines run minute by minute (GNMinuteSync), relays the actions a user may
// take to every machine, and compares each minute's reports and tick
// checksums; a difference, or a user gone, halts the game. Where the tick
// checksums differ, every machine hears where (and no step follows), each
// sends its checksum terms at that tick, and the halt names the first object
// whose terms differ (or only the tick, when the terms do not come in time).
class GNServer : public NetServer
{
public:
    class NoSuchUserException : public std::out_of_range
    {
    public:
        explicit NoSuchUserException(std::int32_t id);
    };

    static constexpr std::uint32_t kDefaultHelloTimeLimitMilliseconds = 10000;
    static constexpr std::size_t kMaxPendingUsers = 8;
    // How long a halt for parted machines waits for their checksum terms.
    static constexpr std::uint32_t kDefaultTermsTimeLimitMilliseconds = 5000;

    static constexpr const char* kSyncLostText =
        "Synchronisation with your opponent has been lost, and the game cannot continue.";
    static constexpr const char* kOpponentLostText = "Connection with your opponent machine has been lost.";

    // Told why the game halted: the text to show, and what the log adds
    // (where the machines parted, or empty).
    using HaltHandler = std::function<void(const std::string& text, const std::string& detail)>;
    // A further check of an action beyond its acting player (for example the
    // forces it orders); false with the reason refuses the sender.
    using ActionCheck = std::function<bool(const GNAction&, const GNServerUser&, std::string& reason)>;
    // Told of each minute of tick checksums that differ: the minute's time and
    // the first differing tick.
    using DesyncHandler = std::function<void(FPDateTime time, std::int32_t tick)>;
    // The words for an object whose term differs, such as "Able (ID 7)".
    using TermNamer = std::function<std::string(const GameStateTermHistory::Term& term)>;

    GNServer();
    ~GNServer() override;

    // Hello (10) and chat (25); the rest as the message layer's server.
    bool OnMessage(NetMessage* message) override;
    // The message layer's handling; an accepted user is announced to all.
    bool OnUserJoined(NetServerConnection* connection) override;
    // The user is gone (state 2), announced to all, then forgotten.
    void OnUserLeft(NetServerConnection* connection) override;
    // A GNServerUser with the next user ID.
    std::unique_ptr<NetUser> CreateUser() override;

    // Sends the message to every logged-in user (state 1), the sender too.
    void SendToAll(NetMessage* message);
    // Sends the message on the connection the received one came from.
    void ReplyTo(NetMessage* received, NetMessage* message);
    std::int32_t CountLoggedInUsers() const;
    // Throws NoSuchUserException.
    NetServerConnection* FindConnection(std::int32_t userId) const;
    // Tells every logged-in user the connection's user's ID, state and name.
    void BroadcastUserUpdate(NetServerConnection* connection);

    void SetHelloTimeLimit(std::uint32_t milliseconds) noexcept { m_helloTimeLimit = milliseconds; }
    std::uint32_t GetHelloTimeLimit() const noexcept { return m_helloTimeLimit; }

    static GNServerUser* GetUser(const NetServerConnection* connection);
    // Accepts the hello's user: its name, logged in, told its ID; every
    // logged-in user hears of it and it hears of every user. False, and the
    // peer closed, for a name a player cannot have; false for a second hello.
    bool AcceptHello(GNClientHelloMessage& hello);

    // The host's gameplay options (GameDocument's flags), sent to every
    // machine just before the start; none are sent until set.
    void SetGameplayFlags(std::uint8_t flags) noexcept { m_gameplayFlags = flags; }
    // The game starts at the time given: every logged-in user must report
    // each minute. Sends the start with the seed, then the first step messages.
    void StartServerGame(FPDateTime startTime, std::int32_t seed);
    // Sends a step message to all for every minute the window allows.
    void StepWhileAllowed();
    // Closes a peer that broke the protocol, with the reason in the game log.
    void RefusePeer(NetServerConnection* connection, const std::string& reason);
    bool CheckAction(const GNAction& action, const GNServerUser& user, std::string& reason) const;
    void SetActionCheck(ActionCheck check) { m_actionCheck = std::move(check); }
    void SetHaltHandler(HaltHandler handler) { m_haltHandler = std::move(handler); }
    void SetDesyncHandler(DesyncHandler handler) { m_desyncHandler = std::move(handler); }
    void SetTermNamer(TermNamer namer) { m_termNamer = std::move(namer); }
    void SetTermsTimeLimit(std::uint32_t milliseconds) noexcept { m_termsTimeLimit = milliseconds; }
    // While the game runs, a joiner from which nothing came for this long
    // (a pulled cable, a program that hangs) is closed (0: never). Set while
    // the game runs, the watch starts again with the new limit.
    void SetSilenceLimit(std::uint32_t milliseconds);
    // The words for a term when no namer is set: its kind and ID.
    static std::string DescribeTerm(const GameStateTermHistory::Term& term);
    bool IsServerGameRunning() const noexcept { return m_gameRunning; }
    bool IsHalted() const noexcept { return m_halted; }
    const GNMinuteSync& GetMinuteSync() const noexcept { return m_minuteSync; }
    // No more step messages; the halt handler is told once.
    void Halt(const std::string& text, const std::string& detail = {});
    // Whether the halt handler has been told.
    bool IsHaltTold() const noexcept { return m_haltTold; }

private:
    void OnChat(GNChatMessage& chat);
    void OnMinuteReport(GNStartingNextMinuteMessage& report);
    void OnMinuteChecksums(GNMinuteChecksumsMessage& checksums);
    void OnDesyncTerms(GNDesyncTermsMessage& terms);
    // The tick checksums parted: every machine hears where, and their terms
    // there are awaited.
    void BeginTermsExchange(FPDateTime time, std::int32_t tick, const std::string& reason);
    // The terms came, or the wait ended: the halt, naming what it can.
    void FinishTermsExchange();
    void OnHelloTimeUp(NetServerConnection* connection);
    void CancelHelloTimer(NetServerConnection* connection);
    std::size_t CountPendingUsers() const;

    std::int32_t m_nextUserId = 0;
    std::uint32_t m_helloTimeLimit = kDefaultHelloTimeLimitMilliseconds;
    // The time limit of each connection that has not yet said hello.
    std::map<NetServerConnection*, std::uint64_t> m_helloTimers;
    GNMinuteSync m_minuteSync;
    bool m_gameRunning = false;
    bool m_halted = false;
    bool m_haltTold = false;
    // The users that play the game running.
    std::vector<std::int32_t> m_players;
    // The reports of a minute differed: its tick checksums, next, say where.
    std::string m_reportsParted;
    FPDateTime m_reportsPartedTime;
    // The tick checksums of that minute are awaited this long at most.
    std::uint64_t m_reportsPartedTimer = 0;
    bool m_reportsPartedTimerSet = false;
    struct TermsExchange
    {
        bool active = false;
        FPDateTime time;
        std::int32_t tick = 0;
        std::string reason;
        std::map<std::int32_t, std::vector<GameStateTermHistory::Term>> terms;
        std::uint64_t timer = 0;
        bool timerSet = false;
    };
    TermsExchange m_exchange;
    std::uint32_t m_termsTimeLimit = kDefaultTermsTimeLimitMilliseconds;
    TermNamer m_termNamer;
    std::uint32_t m_silenceLimit = NetSilenceWatch::kDefaultLimitMilliseconds;
    std::optional<std::uint8_t> m_gameplayFlags;
    NetSilenceWatch m_silenceWatch;
    ActionCheck m_actionCheck;
    HaltHandler m_haltHandler;
    DesyncHandler m_desyncHandler;
};
