/*
 * Runs a line-based chat from a text input over the multiplayer network, as host or as joiner,
 * until the input ends or the connection does. A reader thread cuts the input into lines, queues
 * them under a lock and posts a message for each; the interface thread's loop takes them and sends
 * them as chat. What the network brings goes the other way: its wake-up message brings the loop to
 * the idle step, where the events are dispatched and Update prints them. The reader must be
 * stopped before the network is torn down.
 */
#include "headless/HeadlessMeeting.h"

#include "foundation/FPObserver.h"
#include "foundation/Thread.h"
#include "net/GNChatMessage.h"
#include "net/GNClient.h"
#include "net/GNMasterNetwork.h"
#include "net/GNSlaveNetwork.h"
#include "net/NetConnection.h"
#include "net/NetEventQueue.h"
#include "net/NetEventTargetWindow.h"
#include "platform/HeadlessMessageLoop.h"
#include "platform/PlatformLoopClient.h"
#include "platform/PlatformSocketPoller.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

namespace
{
// Thread messages of the meeting's loop.
constexpr std::uint32_t kHeadlessMeetingLineMessage = 0x8101;
constexpr std::uint32_t kHeadlessMeetingInputEndedMessage = 0x8102;
// How long the end waits for the connections to finish closing.
constexpr auto kHeadlessMeetingCloseTime = std::chrono::seconds(2);
// A line that runs on longer is handed over in pieces of this size (each
// too long to be sent), so endless input without a line end takes no more.
constexpr std::size_t kHeadlessMeetingMaxLine = 4096;

// Reads the input line by line and hands each line to the loop. It sleeps
// until the input has something or it is told to stop.
class HeadlessMeetingInput final : public Thread
{
public:
    HeadlessMeetingInput(int descriptor, PlatformMessageLoop& loop) : m_descriptor(descriptor), m_loop(loop)
    {
        // A plain file cannot be waited on; it never makes a read wait either.
        m_waited = m_poller.Add(descriptor, 1);
    }
    ~HeadlessMeetingInput() override { Stop(); }

    void Stop()
    {
        // The flag is set before the wake: a reader woken first could find it still false, see
        // nothing ready and go back to an endless wait.
        m_stopping.store(true);
        m_poller.Wake();
        Terminate();
    }

    // The lines read and not yet taken.
    std::deque<std::string> TakeLines()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Takes the whole queue at once, so one message may carry off several lines and the
        // messages posted for the others then find it empty.
        return std::exchange(m_lines, {});
    }

protected:
    void Run() override
    {
        std::string pending;
        char buffer[4096];
        std::vector<std::uint64_t> ready;
        for (;;) {
            if (m_waited) {
                m_poller.Wait(ready, -1);
                if (m_stopping.load())
                    return;
                if (ready.empty())
                    continue;
            }
            const ssize_t got = ::read(m_descriptor, buffer, sizeof buffer);
            // Rearmed before the result is looked at, so the paths that go back to waiting have
            // the descriptor watched again.
            if (m_waited)
                m_poller.Rearm(m_descriptor, 1);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // End of input and a read error end the thread alike. A last line without a line end
            // is handed over first, so its message is posted ahead of the one that makes the loop
            // leave.
            if (got <= 0) {
                if (!pending.empty())
                    Hand(std::move(pending));
                m_loop.PostThreadMessage(PlatformMessage{kHeadlessMeetingInputEndedMessage, 0, 0});
                return;
            }
            pending.append(buffer, static_cast<std::size_t>(got));
            // One read may hold several lines or part of one: "hi\r\nyo" hands over "hi" and keeps
            // "yo" in pending until its line end comes.
            for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                std::string line = pending.substr(0, end);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                pending.erase(0, end + 1);
                Hand(std::move(line));
            }
            // Only text without a line end is left here. With 5000 characters pending, 4096 are
            // handed over and 904 stay; exactly 4096 stay whole.
            while (pending.size() > kHeadlessMeetingMaxLine) {
                Hand(pending.substr(0, kHeadlessMeetingMaxLine));
                pending.erase(0, kHeadlessMeetingMaxLine);
            }
        }
    }

private:
    void Hand(std::string line)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_lines.push_back(std::move(line));
        }
        // Posted after the line is queued, so the loop finds it, and outside the lock, so the loop
        // need not wait for this thread to let go.
        m_loop.PostThreadMessage(PlatformMessage{kHeadlessMeetingLineMessage, 0, 0});
    }

    int m_descriptor;
    PlatformMessageLoop& m_loop;
    PlatformSocketPoller m_poller;
    bool m_waited = false;
    std::atomic<bool> m_stopping{false};
    // Guards m_lines alone; the unfinished line is local to the reader thread.
    std::mutex m_lock;
    std::deque<std::string> m_lines;
};

// The interface thread of the meeting: its loop, the target of the network's
// events (dispatched in the idle step) and the observer of the game client.
class HeadlessMeetingSession final : public PlatformLoopClient, public FPObserver, public NetEventTargetWindow
{
public:
    HeadlessMeetingSession(std::ostream& out, std::ostream& err) : m_out(out), m_err(err)
    {
        // Done before Run makes a network, so the session is already the target when the first
        // event comes; the destructor undoes it.
        PushNetEventTarget();
        SetNetEventTarget(this, kNetEventMainWindowMessage);
    }

    ~HeadlessMeetingSession() override
    {
        StopObserving();
        PopNetEventTarget();
    }

    // Returns 1 when hosting or joining fails, before the reader or the loop has started;
    // otherwise the code the loop was told to quit with.
    int Run(const HeadlessMeeting::Settings& settings, int inputDescriptor)
    {
        std::string error;
        if (settings.host) {
            auto master = std::make_unique<GNMasterNetwork>(settings.port, settings.address);
            master->SetHelloTimeLimit(settings.helloTimeLimitMilliseconds);
            if (!master->Host(settings.playerName, error)) {
                m_err << error << "\n";
                return 1;
            }
            m_out << "Hosting as " << settings.playerName << " on port " << master->GetListeningPort() << "\n"
                  << std::flush;
            // Taken before the move empties master: m_client and m_network then point at the same
            // object, which m_network owns.
            m_client = master.get();
            m_network = std::move(master);
        } else {
            auto slave = std::make_unique<GNSlaveNetwork>(settings.address, settings.port);
            // Attached first: the client greets the host as soon as it connects.
            slave->Attach(this);
            if (!slave->Join(settings.playerName, error)) {
                m_err << GNSlaveNetwork::kConnectFailedText << "\n" << error << "\n";
                return 1;
            }
            m_out << "Joined " << settings.address << " port " << settings.port << " as " << settings.playerName
                  << "\n"
                  << std::flush;
            m_client = slave.get();
            m_network = std::move(slave);
        }
        // The joiner attached before connecting; this attaches the host's session without
        // attaching a joiner twice.
        if (!m_client->IsAttached(this))
            m_client->Attach(this);

        HeadlessMeetingInput input(inputDescriptor, m_loop);
        m_input = &input;
        input.Start();
        const int exitCode = m_loop.Run(*this);
        input.Stop();
        // The reader is a local of this method, so the pointer is cleared before it goes; the line
        // handler checks for null.
        m_input = nullptr;
        Finish();
        return exitCode;
    }

    bool PreTranslateMessage(const PlatformMessage&) override { return false; }

    void DispatchThreadMessage(const PlatformMessage& message) override
    {
        switch (message.message) {
        case kHeadlessMeetingLineMessage:
            if (m_input != nullptr && m_client != nullptr) {
                for (const std::string& line : m_input->TakeLines()) {
                    // A refused line is blamed on its length only while the client is connected;
                    // after a disconnect it is dropped silently. Empty lines are not sent.
                    if (!line.empty() && !m_client->SendChat(GNChatMessage::kEveryone, line) &&
                        m_client->IsConnected())
                        m_err << "A chat line is at most " << GNChatMessage::kMaxTextLength
                              << " characters; that one was not sent.\n"
                              << std::flush;
                }
            }
            break;
        case kHeadlessMeetingInputEndedMessage:
            if (m_network != nullptr)
                m_network->Leave();
            m_loop.PostQuitMessage(0);
            break;
        default:
            // The network's wake-up only brings the loop to its idle step.
            break;
        }
    }

    bool OnIdle(std::int32_t) override
    {
        DispatchNetEvents();
        return false;
    }

    void AfterMessage() override {}

    void PostNetEventMessage(std::uint32_t message) override
    {
        m_loop.PostThreadMessage(PlatformMessage{message, 0, 0});
    }

    // The code decides what data points at, so each case must cast to the type that belongs to its
    // own notification.
    void Update(std::int32_t code, void* data) override
    {
        switch (code) {
        case GNClient::kChatNotification: {
            const auto& chat = *static_cast<const GNClient::ChatLine*>(data);
            if (chat.sender == GNChatMessage::kNoSender)
                m_out << chat.text << "\n";
            else
                m_out << chat.name << ": " << chat.text << "\n";
            m_out << std::flush;
            break;
        }
        case GNClient::kUserUpdateNotification: {
            const auto& update = *static_cast<const GNClient::UserUpdate*>(data);
            if (update.state == GNUser::kLoggingIn)
                break;
            if (update.state == GNUser::kGone)
                m_out << update.name << " has left.\n";
            PrintUsers();
            break;
        }
        case GNClient::kRejectedNotification:
            m_err << *static_cast<const std::string*>(data) << "\n" << std::flush;
            // Only remembered here: the loop runs on until the disconnect notification quits it
            // with this code.
            m_exitCode = 1;
            break;
        case GNClient::kDisconnectedNotification:
            if (!*static_cast<const bool*>(data))
                m_out << "The host has left.\n" << std::flush;
            m_loop.PostQuitMessage(m_exitCode);
            break;
        default:
            break;
        }
    }

private:
    // The logged-in users, when they differ from those last printed.
    void PrintUsers()
    {
        // With users 1 Ann and 2 Bob logged in, this builds "Users: 1 Ann, 2 Bob". Users in other
        // states are left out, so a change that touches only them prints nothing.
        std::string list = "Users:";
        const GNUserList& users = m_client->GetUsers();
        const char* separator = " ";
        for (std::int32_t id : users.GetIds()) {
            const GNUser& user = users.GetUser(id);
            if (user.GetState() != GNUser::kLoggedIn)
                continue;
            list += separator + std::to_string(id) + " " + user.GetName();
            separator = ", ";
        }
        if (list == m_lastUsers)
            return;
        m_lastUsers = list;
        m_out << list << "\n" << std::flush;
    }

    // The network goes, then the connections finish closing: a host's last
    // messages reach its joiner before the program ends.
    void Finish()
    {
        if (m_network != nullptr) {
            // Detached first, so the events dispatched below no longer reach Update, which would
            // use m_client after it is cleared.
            m_client->Detach(this);
            m_network->Leave();
            m_network.reset();
            m_client = nullptr;
        }
        const auto deadline = std::chrono::steady_clock::now() + kHeadlessMeetingCloseTime;
        while (NetConnection::CountLiveConnections() > 0 && std::chrono::steady_clock::now() < deadline) {
            // The loop has ended and has no idle step any more, so the events are dispatched by
            // hand, every 5 milliseconds, until no connection is left or the deadline passes.
            DispatchNetEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Closes what outlasted the deadline, then dispatches once more for events still queued.
        NetConnection::CloseAllConnections();
        DispatchNetEvents();
    }

    std::ostream& m_out;
    std::ostream& m_err;
    HeadlessMessageLoop m_loop;
    std::unique_ptr<GNMultiPlayerNetwork> m_network;
    GNClient* m_client = nullptr;
    HeadlessMeetingInput* m_input = nullptr;
    int m_exitCode = 0;
    std::string m_lastUsers;
};
} // namespace

int HeadlessMeeting::Run(const Settings& settings, int inputDescriptor, std::ostream& out, std::ostream& err)
{
    HeadlessMeetingSession session(out, err);
    return session.Run(settings, inputDescriptor);
}
