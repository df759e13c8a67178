#pragma once

#include "app/GameNetworkLink.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

// The network of a headless single-player game until the game network itself
// is joined to the run loop: every minute may start, actions wait in a queue
// under its own lock, and the settings are the random seed alone.
//
// It is also its own recording codec: action classes are registered with a
// factory that reads the body.
class GameStandInNetwork : public GameNetworkLink, public GameRecordingCodec
{
public:
    static constexpr std::uint32_t kFrameMarker = 0xFEEDCAFFu;

    using ActionReader =
        std::function<std::unique_ptr<GameRecordedAction>(const std::uint8_t* body, std::size_t size)>;

    explicit GameStandInNetwork(std::int32_t randomSeed = 0) : m_randomSeed(randomSeed) {}

    // Any thread.
    void SendAction(std::unique_ptr<GameRecordedAction> action);
    std::size_t GetPendingCount() const;

    std::unique_ptr<GameRecordedAction> TakeNextAction() override;
    bool MayStartNextMinute() override { return true; }
    void AfterTick() override {}
    void MinuteDone() override {}
    void WriteGameSettings(std::vector<std::uint8_t>& bytes) const override;

    void RegisterActionClass(std::int32_t classID, ActionReader reader);
    std::size_t ReadGameSettings(const std::uint8_t* data, std::size_t size) override;
    std::unique_ptr<GameRecordedAction> ReadFramedAction(const std::uint8_t* data, std::size_t size) const override;

    std::int32_t GetRandomSeed() const noexcept { return m_randomSeed; }

    // The frame of an action body.
    static void WriteFrame(std::int32_t classID, const std::vector<std::uint8_t>& body,
                           std::vector<std::uint8_t>& framed);

private:
    std::int32_t m_randomSeed;
    mutable std::mutex m_mutex;
    std::deque<std::unique_ptr<GameRecordedAction>> m_pending;
    std::map<std::int32_t, ActionReader> m_readers;
};
