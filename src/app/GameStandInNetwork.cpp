/*
 * Queues actions in memory, first in, first out, and converts settings and action records to and
 * from bytes. SendAction and TakeNextAction share the queue under m_mutex. WriteFrame puts the
 * class ID and a marker before a body; ReadFramedAction checks both and passes the body to the
 * reader registered for that class, so registration has to come before reading.
 */
#include "app/GameStandInNetwork.h"

#include <cstring>
#include <string>

namespace
{
void StandInAppendInt32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    // Lowest byte first, whatever the machine's byte order: 0x01020304 is written as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t StandInReadInt32(const std::uint8_t* data)
{
    // The caller must have checked that four bytes are there. Each byte is widened to unsigned
    // first, so that shifting a high byte by 24 can't overflow a signed int.
    return static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
           (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
}
} // namespace

void GameStandInNetwork::SendAction(std::unique_ptr<GameRecordedAction> action)
{
    // Null is kept out of the queue because TakeNextAction returns null to mean that it is empty.
    if (!action)
        return;
    std::lock_guard lock(m_mutex);
    m_pending.push_back(std::move(action));
}

std::size_t GameStandInNetwork::GetPendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

std::unique_ptr<GameRecordedAction> GameStandInNetwork::TakeNextAction()
{
    std::lock_guard lock(m_mutex);
    if (m_pending.empty())
        return nullptr;
    std::unique_ptr<GameRecordedAction> action = std::move(m_pending.front());
    m_pending.pop_front();
    return action;
}

void GameStandInNetwork::WriteGameSettings(std::vector<std::uint8_t>& bytes) const
{
    StandInAppendInt32(bytes, static_cast<std::uint32_t>(m_randomSeed));
}

void GameStandInNetwork::RegisterActionClass(std::int32_t classID, ActionReader reader)
{
    // Registering a class ID again replaces its reader.
    m_readers[classID] = std::move(reader);
}

std::size_t GameStandInNetwork::ReadGameSettings(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        throw GameRecordingError("The game settings are cut short");
    m_randomSeed = static_cast<std::int32_t>(StandInReadInt32(data));
    // The number of bytes consumed; anything after them is left to the caller.
    return 4;
}

// Returns an action or throws, never null. The size is checked before the two header fields are
// read; a record of exactly 8 bytes is valid here and gives its reader an empty body.
std::unique_ptr<GameRecordedAction> GameStandInNetwork::ReadFramedAction(const std::uint8_t* data,
                                                                         std::size_t size) const
{
    if (size < 8)
        throw GameRecordingError("An action record is too short for its frame");
    const auto classID = static_cast<std::int32_t>(StandInReadInt32(data));
    if (StandInReadInt32(data + 4) != kFrameMarker)
        throw GameRecordingError("An action record has a wrong frame marker");
    const auto reader = m_readers.find(classID);
    if (reader == m_readers.end())
        throw GameRecordingError("An action record holds an unknown action class " + std::to_string(classID));
    std::unique_ptr<GameRecordedAction> action = reader->second(data + 8, size - 8);
    if (!action)
        throw GameRecordingError("An action record of class " + std::to_string(classID) + " is damaged");
    return action;
}

// Appends to framed without clearing it. The body's length isn't written, so whoever stores the
// record must keep its size: a 12-byte body makes 20 bytes, and ReadFramedAction takes all after
// the first 8 as the body.
void GameStandInNetwork::WriteFrame(std::int32_t classID, const std::vector<std::uint8_t>& body,
                                    std::vector<std::uint8_t>& framed)
{
    StandInAppendInt32(framed, static_cast<std::uint32_t>(classID));
    StandInAppendInt32(framed, kFrameMarker);
    framed.insert(framed.end(), body.begin(), body.end());
}
