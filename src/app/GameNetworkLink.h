#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A player action as the simulation thread sees it: applied on that thread
// and written into the recording as the network frames it (int32 class ID,
// int32 0xFEEDCAFF, body).
class GameRecordedAction
{
public:
    virtual ~GameRecordedAction() = default;
    virtual void Apply() = 0;
    virtual void WriteFramed(std::vector<std::uint8_t>& framed) const = 0;
};

// Bad bytes in a recording or an action record: the text says what is wrong.
class GameRecordingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the run loop needs of the game network. The network layer sits above
// the simulation, so it implements this interface and the loop never names
// the network's classes.
class GameNetworkLink
{
public:
    virtual ~GameNetworkLink() = default;
    // The oldest action waiting for the simulation thread, or null.
    virtual std::unique_ptr<GameRecordedAction> TakeNextAction() = 0;
    // Asked before the first tick of every minute.
    virtual bool MayStartNextMinute() = 0;
    virtual void AfterTick() = 0;
    virtual void MinuteDone() = 0;
    // The game settings (the random seed among them) in their stored form.
    virtual void WriteGameSettings(std::vector<std::uint8_t>& bytes) const = 0;
};

// Rebuilds what a recording holds in the network's stored forms. Both throw
// GameRecordingError on bad bytes.
class GameRecordingCodec
{
public:
    virtual ~GameRecordingCodec() = default;
    // Reads the game settings at the front of the bytes; returns how many
    // bytes they took.
    virtual std::size_t ReadGameSettings(const std::uint8_t* data, std::size_t size) = 0;
    virtual std::unique_ptr<GameRecordedAction> ReadFramedAction(const std::uint8_t* data, std::size_t size) const = 0;
};
