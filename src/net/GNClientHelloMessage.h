#pragma once

#include "net/GNMessage.h"
#include "net/GNPackVersion.h"

#include <cstdint>
#include <string>

// The first thing a game client says to the server. Body: magic (int32), the
// client's version (int32), the oldest version it can play with (int32), the
// player's name (string).
class GNClientHelloMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNClientHelloMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNClientHelloMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;
    // Says that the peer runs this game.
    static constexpr std::uint32_t kMagic = 0x4B584E31;

    GNClientHelloMessage() = default;
    explicit GNClientHelloMessage(std::string playerName) : m_playerName(std::move(playerName)) {}

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    std::uint32_t GetMagic() const noexcept { return m_magic; }
    void SetMagic(std::uint32_t magic) noexcept { m_magic = magic; }
    std::uint32_t GetVersion() const noexcept { return m_version; }
    void SetVersion(std::uint32_t version) noexcept { m_version = version; }
    std::uint32_t GetOldestVersion() const noexcept { return m_oldestVersion; }
    void SetOldestVersion(std::uint32_t version) noexcept { m_oldestVersion = version; }
    const std::string& GetPlayerName() const noexcept { return m_playerName; }

    // A name the player may go by: letters, digits, punctuation and spaces of
    // the ASCII range, not all of it spaces, at most kMaxNameLength bytes.
    static bool IsValidPlayerName(const std::string& name);

private:
    std::uint32_t m_magic = kMagic;
    std::uint32_t m_version = kGNNetworkVersion;
    std::uint32_t m_oldestVersion = kGNOldestNetworkVersion;
    std::string m_playerName;
};
