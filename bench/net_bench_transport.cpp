// Round trips of a 64-byte chat message and of a 64 KiB message through the
// local pair of connections and through TCP on this machine, each beside a
// plain baseline measured in the same program: a plain queue hand-over for the
// local pair, the same bytes written and read back over a blocking socket
// pair (no threads) for TCP. Each prints the median and the 99th percentile of
// a round trip (for the two in-process cases, of the mean of a batch of 50)
// and the process's CPU time per message (every thread counted).
// The last benchmark leaves a connected TCP pair idle and prints the share of
// a core the process spends meanwhile (TARVEX_BENCH_IDLE_SECONDS, default 10).
//
// Goals: a small message's TCP round trip under 0.5 ms median and within 5
// times the plain socket pair; the local pair within 2 times the plain queue
// hand-over; an idle pair under 1 % of a core. The summary prints each ratio,
// and the floor under a TCP round trip: eight bare thread hand-overs.

#include "net/GNChatMessage.h"
#include "net/NetClassImp.h"
#include "net/NetReceivableClasses.h"
#include "net/NetClient.h"
#include "net/NetClientConnection.h"
#include "net/NetConnection.h"
#include "net/NetDisconnectMessage.h"
#include "net/NetEventQueue.h"
#include "net/NetEventTargetWindow.h"
#include "net/NetServer.h"
#include "net/NetServerConnection.h"
#include "net/Win32TCPIPClientConnection.h"
#include "net/Win32TCPIPListener.h"
#include "pod/CPodArchive.h"
#include "pod/CPtr.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
// Round trips shorter than the clock's own cost are timed in batches: the
// median and 99th percentile are then those of a batch's mean.
constexpr int kBenchBatch = 50;

// The process's CPU time, user and system, every thread counted.
double BenchCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What each case measured, for the summary: median round trip in microseconds.
std::map<std::string, double>& BenchMedians()
{
    static std::map<std::string, double> medians;
    return medians;
}

// Median, 99th percentile and CPU per message of the round trips measured.
void BenchReport(benchmark::State& state, const std::string& name, std::vector<double>& microseconds, double cpu,
                 std::int64_t messages)
{
    if (microseconds.empty())
        return;
    std::sort(microseconds.begin(), microseconds.end());
    const double median = microseconds[microseconds.size() / 2];
    const double p99 = microseconds[std::min(microseconds.size() - 1, microseconds.size() * 99 / 100)];
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    state.counters["cpu_us_per_message"] = messages > 0 ? cpu * 1e6 / static_cast<double>(messages) : 0.0;
    BenchMedians()[name] = median;
}

std::string BenchText(std::int64_t bytes)
{
    return std::string(static_cast<std::size_t>(bytes), 'x');
}

// The benchmark's thread is the interface thread: events wake it.
class BenchPump final : public NetEventTargetWindow
{
public:
    BenchPump()
    {
        PushNetEventTarget();
        SetNetEventTarget(this, kNetEventMainWindowMessage);
    }
    ~BenchPump()
    {
        NetConnection::CloseAllConnections();
        while (NetConnection::CountLiveConnections() > 0 || CountQueuedNetEvents() > 0) {
            DispatchNetEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        PopNetEventTarget();
    }
    void PostNetEventMessage(std::uint32_t) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_woken = true;
        m_wake.notify_one();
    }
    // Dispatches, sleeping between wakes, until done holds.
    void Until(const std::function<bool()>& done)
    {
        for (;;) {
            DispatchNetEvents();
            if (done())
                return;
            std::unique_lock<std::mutex> lock(m_lock);
            if (m_deadline == Clock::time_point::max())
                m_wake.wait(lock, [this] { return m_woken; });
            else
                m_wake.wait_until(lock, m_deadline, [this] { return m_woken; });
            m_woken = false;
        }
    }

    // A time by which Until looks at its condition even when nothing wakes it.
    void SetDeadline(Clock::time_point deadline) { m_deadline = deadline; }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_woken = false;
    Clock::time_point m_deadline = Clock::time_point::max();
};

// A message of any size up to 64 KiB: a text as the archive writes it. Its
// class is the benchmark's own.
class BenchBulkMessage final : public NetMessage
{
public:
    static constexpr const char* kClassName = "BenchBulkMessage";
    static constexpr std::int32_t kClassID = 950;
    static constexpr std::int32_t kParentClassID = 0;

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override
    {
        NetMessage::Serialize(archive);
        archive.SerializeString(text);
    }
    std::string text;
};

const NetClassImp<BenchBulkMessage> kBenchBulkMessageClass;

const NetClass& BenchBulkMessage::GetClass() const
{
    return kBenchBulkMessageClass;
}

// What both ends of the benchmark take.
NetReceivableClasses BenchClasses()
{
    return NetReceivableClasses{GNChatMessage::kClassID, BenchBulkMessage::kClassID};
}

// A chat message of 64 bytes on the wire (8 of header, 12 of fields, the
// text), or a message of the size given.
NetMessage* BenchMessage(std::int64_t bytes)
{
    if (bytes == 64)
        return new GNChatMessage(0, GNChatMessage::kEveryone, BenchText(bytes - 20));
    auto* message = new BenchBulkMessage();
    message->text = BenchText(bytes - 12);
    return message;
}

// Sends back every message it gets.
class BenchEchoServer final : public NetServer
{
public:
    BenchEchoServer() { SetReceivableClasses(BenchClasses()); }
    bool OnMessage(NetMessage* message) override
    {
        if (GetClassID(*message) == NetDisconnectMessage::kClassID)
            return NetServer::OnMessage(message);
        message->GetConnection()->Send(message);
        return true;
    }
};

// Counts the messages that come back.
class BenchClient final : public NetClient
{
public:
    BenchClient() { SetReceivableClasses(BenchClasses()); }
    bool OnMessage(NetMessage* message) override
    {
        if (GetClassID(*message) == NetDisconnectMessage::kClassID)
            return NetClient::OnMessage(message);
        ++received;
        return true;
    }
    std::int64_t received = 0;
};
}  // namespace

static void BM_PlainQueueHandOver(benchmark::State& state)
{
    struct Task {
        virtual ~Task() = default;
        virtual void Run() = 0;
    };
    struct Echo final : Task {
        CPtr<NetMessage> message;
        std::int64_t* count;
        void Run() override { ++*count; }
    };
    std::mutex lock;
    std::deque<std::unique_ptr<Task>> queue;
    std::int64_t handed = 0;
    CPtr<NetMessage> message(BenchMessage(state.range(0)));
    std::vector<double> times;
    const double cpu = BenchCpuSeconds();
    for (auto _ : state) {
        const auto started = Clock::now();
        // There and back: two hand-overs, a batch of round trips at a time.
        for (int hop = 0; hop < 2 * kBenchBatch; ++hop) {
            auto task = std::make_unique<Echo>();
            task->message = message;
            task->count = &handed;
            {
                std::lock_guard<std::mutex> guard(lock);
                queue.push_back(std::move(task));
            }
            std::unique_ptr<Task> taken;
            {
                std::lock_guard<std::mutex> guard(lock);
                taken = std::move(queue.front());
                queue.pop_front();
            }
            taken->Run();
        }
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count() / kBenchBatch);
    }
    BenchReport(state, "queue" + std::to_string(state.range(0)), times, BenchCpuSeconds() - cpu,
                state.iterations() * kBenchBatch);
}
BENCHMARK(BM_PlainQueueHandOver)->Arg(64)->Arg(65536)->Iterations(2000);

static void BM_LocalPairRoundTrip(benchmark::State& state)
{
    BenchPump pump;
    BenchEchoServer server;
    BenchClient client;
    client.ConnectLocal(server);
    const std::int64_t bytes = state.range(0);
    const CPtr<NetMessage> message(BenchMessage(bytes));
    std::vector<double> times;
    const double cpu = BenchCpuSeconds();
    for (auto _ : state) {
        const auto started = Clock::now();
        for (int trip = 0; trip < kBenchBatch; ++trip) {
            const std::int64_t expected = client.received + 1;
            client.Send(message.Get());
            pump.Until([&] { return client.received == expected; });
        }
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count() / kBenchBatch);
    }
    BenchReport(state, "local" + std::to_string(bytes), times, BenchCpuSeconds() - cpu,
                state.iterations() * kBenchBatch);
    client.Shutdown();
}
BENCHMARK(BM_LocalPairRoundTrip)->Arg(64)->Arg(65536)->Iterations(2000);

// The same bytes written and read back over a blocking socket pair, on one thread.
static void BM_PlainSocketPairRoundTrip(benchmark::State& state)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        state.SkipWithError("no socket pair");
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(state.range(0));
    const int buffer = static_cast<int>(bytes * 2 + 4096);
    for (const int end : ends) {
        ::setsockopt(end, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
        ::setsockopt(end, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    }
    std::vector<char> out(bytes, 'x');
    std::vector<char> in(bytes);
    const auto pass = [&](int from, int to) {
        for (std::size_t sent = 0; sent < bytes;)
            sent += static_cast<std::size_t>(std::max<ssize_t>(0, ::write(from, out.data() + sent, bytes - sent)));
        for (std::size_t got = 0; got < bytes;)
            got += static_cast<std::size_t>(std::max<ssize_t>(0, ::read(to, in.data() + got, bytes - got)));
    };
    std::vector<double> times;
    const double cpu = BenchCpuSeconds();
    for (auto _ : state) {
        const auto started = Clock::now();
        pass(ends[0], ends[1]);
        pass(ends[1], ends[0]);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
    }
    BenchReport(state, "socketpair" + std::to_string(bytes), times, BenchCpuSeconds() - cpu, state.iterations());
    ::close(ends[0]);
    ::close(ends[1]);
}
BENCHMARK(BM_PlainSocketPairRoundTrip)->Arg(64)->Arg(65536)->Iterations(5000);

namespace
{
// A host with an echo server on this machine and a client joined over TCP.
struct BenchTcpPair
{
    BenchPump pump;
    BenchEchoServer server;
    BenchClient client;

    void Open()
    {
        auto listener = std::make_unique<Win32TCPIPListener>();
        listener->SetPort(0);
        listener->SetAddress("127.0.0.1");
        Win32TCPIPListener* listening = listener.get();
        server.AddListener(std::move(listener));
        auto* connection = new Win32TCPIPClientConnection();
        connection->SetAddress("127.0.0.1", listening->GetBoundPort());
        client.Connect(connection);
        pump.Until([&] { return server.GetConnections().size() == 1; });
    }
};
}  // namespace

static void BM_TcpRoundTrip(benchmark::State& state)
{
    const std::int64_t bytes = state.range(0);
    BenchTcpPair pair;
    pair.Open();
    // One message sent again and again: the writer has let it go by the time its echo is back.
    const CPtr<NetMessage> message(BenchMessage(bytes));
    std::vector<double> times;
    const double cpu = BenchCpuSeconds();
    for (auto _ : state) {
        const std::int64_t expected = pair.client.received + 1;
        const auto started = Clock::now();
        pair.client.Send(message.Get());
        pair.pump.Until([&] { return pair.client.received == expected; });
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
    }
    BenchReport(state, "tcp" + std::to_string(bytes), times, BenchCpuSeconds() - cpu, state.iterations());
}
BENCHMARK(BM_TcpRoundTrip)->Arg(64)->Arg(65536)->Iterations(2000)->UseRealTime();

static void BM_IdleConnectedPair(benchmark::State& state)
{
    const char* setting = std::getenv("TARVEX_BENCH_IDLE_SECONDS");
    const int seconds = setting != nullptr ? std::max(1, std::atoi(setting)) : 10;
    BenchTcpPair pair;
    pair.Open();
    // Both directions used once, so each end has its reader and its writer.
    pair.client.Send(BenchMessage(64));
    pair.pump.Until([&] { return pair.client.received == 1; });
    for (auto _ : state) {
        const double cpu = BenchCpuSeconds();
        const auto started = Clock::now();
        pair.pump.SetDeadline(started + std::chrono::seconds(seconds));
        pair.pump.Until([&] { return Clock::now() - started >= std::chrono::seconds(seconds); });
        pair.pump.SetDeadline(Clock::time_point::max());
        const double wall = std::chrono::duration<double>(Clock::now() - started).count();
        state.counters["idle_core_percent"] = 100.0 * (BenchCpuSeconds() - cpu) / wall;
        BenchMedians()["idle_percent"] = state.counters["idle_core_percent"];
    }
}
BENCHMARK(BM_IdleConnectedPair)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The floor under a TCP round trip through the connections: the hand-overs
// between threads alone, with no socket and no message. One round trip wakes
// eight threads in turn: the sender's writer, the receiving end's socket
// watcher, its reader and its interface thread, then the same four on the
// way back. Here a token goes round a ring of eight threads, each asleep on
// its own condition variable until the one before wakes it, as the game's
// threads sleep and wake.
static void BM_EightThreadHandOvers(benchmark::State& state)
{
    constexpr int kHops = 8;
    struct Hop
    {
        std::mutex lock;
        std::condition_variable wake;
        bool woken = false;
        bool stop = false;
    };
    std::vector<std::unique_ptr<Hop>> hops;
    for (int i = 0; i < kHops; ++i)
        hops.push_back(std::make_unique<Hop>());
    const auto pass = [](Hop& hop) {
        std::lock_guard<std::mutex> guard(hop.lock);
        hop.woken = true;
        hop.wake.notify_one();
    };
    // Hop 0 is this thread; the others hand the token on.
    std::vector<std::thread> threads;
    for (int i = 1; i < kHops; ++i)
        threads.emplace_back([&, i] {
            Hop& own = *hops[static_cast<std::size_t>(i)];
            for (;;) {
                {
                    std::unique_lock<std::mutex> guard(own.lock);
                    own.wake.wait(guard, [&] { return own.woken || own.stop; });
                    if (own.stop)
                        return;
                    own.woken = false;
                }
                pass(*hops[static_cast<std::size_t>((i + 1) % kHops)]);
            }
        });
    Hop& first = *hops[0];
    std::vector<double> times;
    const double cpu = BenchCpuSeconds();
    for (auto _ : state) {
        const auto started = Clock::now();
        pass(*hops[1]);
        std::unique_lock<std::mutex> guard(first.lock);
        first.wake.wait(guard, [&] { return first.woken; });
        first.woken = false;
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
    }
    BenchReport(state, "hops8", times, BenchCpuSeconds() - cpu, state.iterations());
    for (int i = 1; i < kHops; ++i) {
        Hop& hop = *hops[static_cast<std::size_t>(i)];
        std::lock_guard<std::mutex> guard(hop.lock);
        hop.stop = true;
        hop.wake.notify_one();
    }
    for (std::thread& thread : threads)
        thread.join();
}
BENCHMARK(BM_EightThreadHandOvers)->Iterations(2000)->UseRealTime();

// The goals, as ratios of the cases measured above.
static void BM_Summary(benchmark::State& state)
{
    for (auto _ : state) {
    }
    std::map<std::string, double>& m = BenchMedians();
    const auto ratio = [&](const char* over, const char* under) {
        return m.count(over) != 0 && m.count(under) != 0 && m[under] > 0.0 ? m[over] / m[under] : 0.0;
    };
    state.counters["tcp64_median_us"] = m["tcp64"];
    state.counters["tcp64_over_socketpair64"] = ratio("tcp64", "socketpair64");
    state.counters["tcp64_over_hops8"] = ratio("tcp64", "hops8");
    state.counters["tcp65536_over_socketpair65536"] = ratio("tcp65536", "socketpair65536");
    state.counters["local64_over_queue64"] = ratio("local64", "queue64");
    state.counters["local65536_over_queue65536"] = ratio("local65536", "queue65536");
    state.counters["idle_core_percent"] = m["idle_percent"];
    std::printf("goals: tcp64 median %.1f us (< 500), tcp64 / socket pair %.1f (< 5), local pair / queue %.1f (< 2),"
                " idle %.2f %% of a core (< 1)\n",
                m["tcp64"], ratio("tcp64", "socketpair64"), ratio("local64", "queue64"), m["idle_percent"]);
    std::printf("floor: eight thread hand-overs %.1f us; tcp64 / eight hand-overs %.1f\n", m["hops8"],
                ratio("tcp64", "hops8"));
}
BENCHMARK(BM_Summary)->Iterations(1);
