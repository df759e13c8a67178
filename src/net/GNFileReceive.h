#pragma once

#include "foundation/FPSubject.h"
#include "net/NetMessageHook.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

class NetConnection;

// Receives one file the host sends during set-up. What a peer names is never
// trusted as a path: the file's base name (a scenario or saved-game name)
// goes into one download folder, never over a file already there, and no
// further than kMaxFileBytes. The bytes go to a temporary file beside it,
// renamed to the name only when the host says the file ended well; a
// transfer cut short, refused or ended otherwise leaves nothing behind.
class GNFileReceive final : public NetMessageHook, public FPSubject
{
public:
    // Data: the hook.
    static constexpr std::int32_t kReceivedNotification = 89003;
    static constexpr std::int64_t kMaxFileBytes = 64 * 1024 * 1024;

    // For the transfer on the connection; the file is not created yet.
    GNFileReceive(NetConnection* connection, std::int32_t transferId, std::filesystem::path folder,
                  std::int64_t maxBytes = kMaxFileBytes);
    ~GNFileReceive() override;

    // Creates the temporary file for the name the begin header gives. False,
    // with the reason, when the name is not acceptable, the file exists
    // already or cannot be created.
    bool Begin(const std::string& fileName, std::string& reason);

    // Messages of other connections and other transfers are not this hook's.
    bool Handle(NetMessage* message) override;
    // Chunks (43), the end (42) and the loss of the connection.
    bool OnMessage(NetMessage* message) override;

    const std::filesystem::path& GetTarget() const noexcept { return m_target; }
    std::int64_t GetReceivedBytes() const noexcept { return m_received; }
    bool IsComplete() const noexcept { return m_complete; }
    const std::string& GetFailure() const noexcept { return m_failure; }

private:
    void Fail(const std::string& reason);
    void Discard();

    NetConnection* m_connection;
    std::int32_t m_transferId;
    std::filesystem::path m_folder;
    std::filesystem::path m_target;
    std::filesystem::path m_partial;
    std::ofstream m_out;
    std::int64_t m_maxBytes;
    std::int64_t m_received = 0;
    bool m_complete = false;
    std::string m_failure;
};
