#pragma once

// Test support of the connections and the transport: the test thread plays the
// interface thread (a pump that the network's events wake), a few messages of
// a registry of the tests' own, a connection that records what its writer
// writes, a client and a server that record what reaches them, and a game log
// in a folder of the test's own.

#include "app/GameLog.h"
#include "foundation/ByteBuffer.h"
#include "foundation/Thread.h"
#include "net/GNMessageCopy.h"
#include "net/NetClassImp.h"
#include "net/NetClassRegistry.h"
#include "net/NetClient.h"
#include "net/NetClientConnection.h"
#include "net/NetConnection.h"
#include "net/NetDisconnectMessage.h"
#include "net/NetEventQueue.h"
#include "net/NetEventTargetWindow.h"
#include "net/NetMessage.h"
#include "net/NetReceivableClasses.h"
#include "net/NetServer.h"
#include "net/NetServerConnection.h"
#include "net/NetUser.h"
#include "platform/TempFolder.h"
#include "pod/CPodArchive.h"
#include "pod/CPtr.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The test thread as the interface thread: events wake this window, and the
// test dispatches them while it waits for what it expects.
class NetTestPump final : public NetEventTargetWindow
{
public:
    explicit NetTestPump(std::uint32_t message = kNetEventMainWindowMessage)
    {
        PushNetEventTarget();
        SetNetEventTarget(this, message);
    }
    ~NetTestPump()
    {
        Finish();
        PopNetEventTarget();
    }
    NetTestPump(const NetTestPump&) = delete;
    NetTestPump& operator=(const NetTestPump&) = delete;

    void PostNetEventMessage(std::uint32_t message) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_wakes;
        m_lastMessage = message;
        m_woken.notify_all();
    }

    // Dispatches the events until done holds or the time runs out; the answer
    // is done's last.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            DispatchNetEvents();
            if (done())
                return true;
            std::unique_lock<std::mutex> lock(m_lock);
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline)
                return false;
            const auto step = std::min(deadline, now + std::chrono::milliseconds(20));
            m_woken.wait_until(lock, step, [this] { return m_wakes != m_seen; });
            m_seen = m_wakes;
        }
    }

    void PumpFor(std::chrono::milliseconds time)
    {
        PumpUntil([] { return false; }, time);
    }

    // Closes every connection left and handles what follows, so the next test
    // starts with none.
    void Finish()
    {
        NetConnection::CloseAllConnections();
        PumpUntil([] { return NetConnection::CountLiveConnections() == 0 && CountQueuedNetEvents() == 0; },
                  std::chrono::milliseconds(5000));
    }

    int GetWakes() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_wakes;
    }
    std::uint32_t GetLastMessage() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_lastMessage;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_woken;
    int m_wakes = 0;
    int m_seen = 0;
    std::uint32_t m_lastMessage = 0;
};

// The tests' own message classes, in a registry apart from the game's.
inline NetClassRegistry& NetTestTransportRegistry()
{
    static NetClassRegistry registry;
    return registry;
}

// A number and a text, the text as the plain archive writes it (so a text
// over 65536 bytes reaches the archive's own limit).
class NetTestTextMessage : public NetMessage
{
public:
    static constexpr const char* kClassName = "NetTestTextMessage";
    static constexpr std::int32_t kClassID = 901;
    static constexpr std::int32_t kParentClassID = 0;

    NetTestTextMessage() = default;
    NetTestTextMessage(std::int32_t number, std::string text) : value(number), text(std::move(text)) {}

    const NetClass& GetClass() const override
    {
        static const NetClassImp<NetTestTextMessage> descriptor(NetTestTransportRegistry());
        return descriptor;
    }
    void Serialize(CPodArchive& archive) override
    {
        NetMessage::Serialize(archive);
        archive.SerializeInt32(value);
        archive.SerializeString(text);
    }

    std::int32_t value = 0;
    std::string text;
};

// Registered without a way to make one: reading its ID is refused.
class NetTestAbstractMessage : public NetMessage
{
public:
    static constexpr const char* kClassName = "NetTestAbstractMessage";
    static constexpr std::int32_t kClassID = 902;
    static constexpr std::int32_t kParentClassID = 0;

    const NetClass& GetClass() const override
    {
        static const NetClassImp<NetTestAbstractMessage, false> descriptor(NetTestTransportRegistry());
        return descriptor;
    }
};

// Makes sure both descriptors are registered before a stream is read.
inline void NetTestRegisterTransportClasses()
{
    NetTestTextMessage().GetClass();
    NetTestAbstractMessage().GetClass();
}

inline NetReceivableClasses NetTestTransportClasses(std::int64_t maxMessageBytes =
                                                        NetReceivableClasses::kDefaultMaxMessageBytes)
{
    NetTestRegisterTransportClasses();
    return NetReceivableClasses({NetTestTextMessage::kClassID, NetTestAbstractMessage::kClassID}, maxMessageBytes);
}

// The wire bytes of a message.
inline std::vector<std::uint8_t> NetTestWireBytes(NetMessage& message)
{
    ByteBuffer buffer;
    WriteMessageToBuffer(buffer, message);
    return std::vector<std::uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// What a recording connection's writer wrote; it outlives the connection,
// which its disconnect event destroys.
struct NetTestWriteRecord
{
    std::mutex lock;
    std::vector<std::uint8_t> bytes;
    // How much had been written when the connection was closed.
    std::size_t bytesAtClose = 0;
    int closeCount = 0;

    std::vector<std::uint8_t> GetBytes()
    {
        std::lock_guard<std::mutex> guard(lock);
        return bytes;
    }
};

// A client connection without a transport: its writer's bytes are recorded,
// and CloseNow notes how much had been written by then. Writes can be held
// back to make a writer's queue grow.
class NetTestRecordingConnection final : public NetClientConnection
{
public:
    ~NetTestRecordingConnection() override
    {
        Release();
        StopThreads();
    }

    void CloseNow() override
    {
        {
            std::lock_guard<std::mutex> lock(m_record->lock);
            ++m_record->closeCount;
            m_record->bytesAtClose = m_record->bytes.size();
        }
        Release();
        Disconnect();
    }
    void WriteBytes(const std::uint8_t* bytes, std::int32_t length) override
    {
        while (m_held.load()) {
            if (Thread* thread = GetCurrentThreadObject())
                thread->CheckTerminated();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::lock_guard<std::mutex> lock(m_record->lock);
        m_record->bytes.insert(m_record->bytes.end(), bytes, bytes + length);
    }
    std::string GetPeerName() const override { return "the test peer"; }

    void Hold() { m_held.store(true); }
    void Release() { m_held.store(false); }
    std::shared_ptr<NetTestWriteRecord> GetRecord() const { return m_record; }

private:
    std::shared_ptr<NetTestWriteRecord> m_record = std::make_shared<NetTestWriteRecord>();
    std::atomic<bool> m_held{false};
};

// A client that records what reaches it: the messages it takes (all but the
// disconnect message, unless told to refuse them), its disconnects and its
// connection errors.
class NetTestClient : public NetClient
{
public:
    explicit NetTestClient(std::vector<std::string>* trace = nullptr, bool takesMessages = true)
        : m_trace(trace), m_takesMessages(takesMessages)
    {
        SetReceivableClasses(NetTestTransportClasses(), &NetTestTransportRegistry());
    }

    bool OnMessage(NetMessage* message) override
    {
        if (GetClassID(*message) == NetDisconnectMessage::kClassID) {
            ++disconnects;
            Note("client disconnected");
            return NetClient::OnMessage(message);
        }
        if (!m_takesMessages)
            return false;
        received.emplace_back(message);
        Note("client received");
        return true;
    }
    void OnConnected() override { Note("client connected"); }
    void OnConnectionError(std::int32_t code) override
    {
        errors.push_back(code);
        NetClient::OnConnectionError(code);
    }

    std::vector<CPtr<NetMessage>> received;
    int disconnects = 0;
    std::vector<std::int32_t> errors;

private:
    void Note(const std::string& what)
    {
        if (m_trace != nullptr)
            m_trace->push_back(what);
    }

    std::vector<std::string>* m_trace;
    bool m_takesMessages;
};

// A server that records what reaches it and can refuse new users.
class NetTestServer : public NetServer
{
public:
    explicit NetTestServer(std::vector<std::string>* trace = nullptr) : m_trace(trace)
    {
        SetReceivableClasses(NetTestTransportClasses(), &NetTestTransportRegistry());
    }

    bool OnMessage(NetMessage* message) override
    {
        if (GetClassID(*message) == NetDisconnectMessage::kClassID) {
            ++leaves;
            Note("server saw a user leave");
            return NetServer::OnMessage(message);
        }
        received.emplace_back(message);
        Note("server received");
        return true;
    }
    bool OnUserJoined(NetServerConnection* connection) override
    {
        const bool joined = NetServer::OnUserJoined(connection);
        Note(joined ? "server accepted" : "server refused");
        return joined;
    }
    std::unique_ptr<NetUser> CreateUser() override
    {
        return refuseUsers ? nullptr : std::make_unique<NetUser>();
    }

    std::vector<CPtr<NetMessage>> received;
    int leaves = 0;
    bool refuseUsers = false;

private:
    void Note(const std::string& what)
    {
        if (m_trace != nullptr)
            m_trace->push_back(what);
    }

    std::vector<std::string>* m_trace;
};

// The game log, in a folder of the test's own, and its lines.
class NetTestGameLog
{
public:
    NetTestGameLog() { GetGameLog().Open(m_folder.Path() / "Game.log"); }
    ~NetTestGameLog() { GetGameLog().Close(); }
    NetTestGameLog(const NetTestGameLog&) = delete;
    NetTestGameLog& operator=(const NetTestGameLog&) = delete;

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::ifstream file(m_folder.Path() / "Game.log");
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }
    // The lines that hold the text.
    std::vector<std::string> LinesWith(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const std::string& line : Lines())
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }

private:
    TempFolder m_folder;
};
