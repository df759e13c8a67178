#pragma once

#include "net/GNMultiPlayerNetwork.h"
#include "net/GNServer.h"

#include <cstdint>
#include <filesystem>
#include <string>

class GNServerGameSetupManager;
class ScenScenario;
class Win32TCPIPListener;

// The host of a two-player game: its game client and the game server in one
// process, the client connected to the server through a local pair, the
// server listening on a TCP port.
class GNMasterNetwork final : public GNMultiPlayerNetwork, public GNServer
{
public:
    // The listening port (0: a free one) and address (empty: every address).
    explicit GNMasterNetwork(std::int32_t port, std::string listenAddress = {});
    ~GNMasterNetwork() override;

    bool IsSlave() const override;

    // Listens, then connects the client to its own server, which makes the
    // host's user 0 and says hello at once. False, with the reason in error
    // ("Could not start server: " and the socket error's text), when it
    // cannot listen; nothing is left listening then.
    bool Host(const std::string& playerName, std::string& error);
    // No further machine can connect.
    void StopListening();
    // The port listened on; 0 when not listening.
    std::int32_t GetListeningPort() const;
    // Forgets the user as if its connection had ended.
    void DropUser(std::int32_t userId);

    // The server's set-up, its first hook.
    GNServerGameSetupManager& GetServerSetup() const noexcept { return *m_serverSetup; }
    // Offers the file to every user, the host's own client holding it at path.
    void OfferScenario(const ScenScenario& scenario, const std::filesystem::path& path,
                       const std::filesystem::path& folder, bool savedGame);

private:
    std::int32_t m_port;
    std::string m_listenAddress;
    Win32TCPIPListener* m_listener = nullptr;
    GNServerGameSetupManager* m_serverSetup = nullptr;
};
