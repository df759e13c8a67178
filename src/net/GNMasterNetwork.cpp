/*
 * Runs a game server and the host's own client as one object. The constructor installs the
 * server's set-up hook, Host opens the listener and joins the local client to the server, and
 * OfferScenario passes a file to both halves.
 */
#include "net/GNMasterNetwork.h"

#include "net/GNClientGameSetupManager.h"
#include "net/GNServerGameSetupManager.h"
#include "net/NetException.h"
#include "net/NetServerConnection.h"
#include "net/Win32TCPIPListener.h"

#include <memory>

GNMasterNetwork::GNMasterNetwork(std::int32_t port, std::string listenAddress)
    : m_port(port), m_listenAddress(std::move(listenAddress))
{
    auto setup = std::make_unique<GNServerGameSetupManager>(static_cast<GNServer&>(*this));
    // Taken before the move below, which gives the set-up object to the hook manager; this pointer
    // does not own it.
    m_serverSetup = setup.get();
    GNServer::GetHookManager().AddHook(std::move(setup));
}

// The client shuts its half of the pair before the server goes: the server's
// bases are destroyed first.
GNMasterNetwork::~GNMasterNetwork()
{
    GNClient::Shutdown();
}

bool GNMasterNetwork::IsSlave() const
{
    return false;
}

bool GNMasterNetwork::Host(const std::string& playerName, std::string& error)
{
    SetPlayerName(playerName);
    auto listener = std::make_unique<Win32TCPIPListener>();
    listener->SetPort(m_port);
    listener->SetAddress(m_listenAddress);
    Win32TCPIPListener* added = listener.get();
    try {
        AddListener(std::move(listener));
        // Set only once AddListener has succeeded. If ConnectLocal then throws, StopListening
        // removes the listener; if AddListener itself throws, StopListening finds null and does
        // nothing.
        m_listener = added;
        ConnectLocal(*this);
    } catch (const NetException& exception) {
        error = std::string("Could not start server: ") + exception.what();
        StopListening();
        return false;
    }
    return true;
}

void GNMasterNetwork::StopListening()
{
    if (m_listener == nullptr)
        return;
    RemoveListener(m_listener);
    m_listener = nullptr;
}

std::int32_t GNMasterNetwork::GetListeningPort() const
{
    // Asks the listener, since m_port may be 0 for a free port.
    return m_listener != nullptr ? m_listener->GetBoundPort() : 0;
}

void GNMasterNetwork::DropUser(std::int32_t userId)
{
    try {
        OnUserLeft(FindConnection(userId));
    } catch (const GNServer::NoSuchUserException&) {
        // Gone already.
    }
}

void GNMasterNetwork::OfferScenario(const ScenScenario& scenario, const std::filesystem::path& path,
                                    const std::filesystem::path& folder, bool savedGame)
{
    // The path is set first, so the host's client already has it when the server gets the
    // scenario.
    if (GNClientGameSetupManager* clientSetup = GetSetupManager())
        clientSetup->SetHostPath(path);
    m_serverSetup->SetScenario(scenario, path, folder, savedGame);
}
