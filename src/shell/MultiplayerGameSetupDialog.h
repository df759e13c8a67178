#pragma once

#include "foundation/DialogParent.h"
#include "foundation/FPObserver.h"
#include "net/GNPlayerSettings.h"
#include "shell/ScenarioSetupDialog.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ChatEditControl;
class GNMasterNetwork;
class GNMultiPlayerNetwork;
class NetEventWindow;
class QtWindow;

// The game set-up of a two-player game, on the host and on the joiner: the
// options panel, this player's and the other player's names and commands,
// the chat, the host's choice of scenario or saved game, the reasons the game
// cannot start yet and, on the host while nobody has joined, this machine's
// addresses. It runs modally with its own receiver of the network's events
// (message 515), so the set-up goes on inside its loop, and it is the owner
// of the message boxes shown meanwhile. It closes with OK when the game
// starts, and as cancelled when the player cancels, the host refuses this
// machine or the connection is lost.
class MultiplayerGameSetupDialog final : public ScenarioSetupDialog, public DialogParent, public FPObserver
{
public:
    static constexpr std::int32_t kResourceID = 1985;
    static constexpr std::int32_t kBeginGame = 1532;
    static constexpr std::int32_t kPlayerName = 1515;
    static constexpr std::int32_t kPlayerCommand = 1519;
    static constexpr std::int32_t kOtherName = 1550;
    static constexpr std::int32_t kOtherCommand = 1522;
    static constexpr std::int32_t kChooseScenario = 1518;
    static constexpr std::int32_t kChooseSavedGame = 1520;
    static constexpr std::int32_t kChatHistory = 1524;
    static constexpr std::int32_t kChatEntry = 1526;
    static constexpr std::int32_t kStatusText = 1590;
    static constexpr std::int32_t kAddressLabel = 1511;
    static constexpr std::int32_t kAddressList = 1552;
    static constexpr std::int32_t kCopyAddress = 1553;
    static constexpr std::int32_t kAddressHint = 6698;

    static constexpr const char* kAddressLabelText = "This machine's addresses:";
    static constexpr const char* kOneAddressText = "Your IP address is:";
    static constexpr const char* kAddressesText = "Your IP addresses are:";
    static constexpr const char* kDisconnectedText = "You were disconnected from the server";
    static constexpr const char* kLoggedOnText = " has just logged on";
    static constexpr const char* kDisconnectText = " has disconnected";
    static constexpr const char* kSavedGameTitle = "Choose a saved game to play";

    // What the host does with a chosen file: offers it to the joiner. False
    // with the reason when the file cannot be offered.
    using ScenarioLoader =
        std::function<bool(const std::filesystem::path& path, bool savedGame, std::string& error)>;
    // What chooses a file: a scenario (false) or a saved game (true); none
    // when the player cancels.
    using FileChooser = std::function<std::optional<std::filesystem::path>(bool savedGame)>;
    // This machine's IPv4 addresses, dotted; none when they cannot be read.
    using AddressSource = std::function<std::optional<std::vector<std::string>>()>;

    MultiplayerGameSetupDialog(GNMultiPlayerNetwork& network, QWidget* parent);
    ~MultiplayerGameSetupDialog() override;

    void SetScenarioLoader(ScenarioLoader loader) { m_loader = std::move(loader); }
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    void SetAddressSource(AddressSource source) { m_addresses = std::move(source); }

    void OnInitDialog() override;
    void ReceiveNotification(std::int32_t code, KXControl* control) override;
    void Update(std::int32_t code, void* data) override;

    // The addresses of this machine's interfaces (getifaddrs), loopback
    // last; none when the system cannot say.
    static std::optional<std::vector<std::string>> ReadLocalAddresses();

    bool IsHost() const;
    std::int32_t GetOtherUserId() const noexcept { return m_otherUser; }
    const GNPlayerSettings& GetPlayerSettings() const noexcept { return m_player; }
    NetEventWindow* GetNetEventWindow() const noexcept { return m_eventWindow.get(); }
    // The reasons the game cannot start, as the status text shows them.
    const std::vector<std::string>& GetReasons() const noexcept { return m_reasons; }

protected:
    void OnOptionsChanged() override;

private:
    void UpdateStartState();
    void FillAddresses();
    void SetCommandButton(std::int32_t id, std::int32_t commandID);
    void AppendChat(const std::string& text);
    void OnUserUpdate(std::int32_t id, const std::string& name, std::int32_t state);
    void ChooseFile(bool savedGame);
    void Finish(bool ok);
    GNMasterNetwork* GetMaster() const;

    GNMultiPlayerNetwork& m_network;
    std::unique_ptr<NetEventWindow> m_eventWindow;
    std::unique_ptr<QtWindow> m_handle;
    GNPlayerSettings m_player;
    std::int32_t m_otherUser = -1;
    std::int32_t m_otherCommand = GNPlayerSettings::kNoCommand;
    std::vector<std::string> m_reasons;
    ChatEditControl* m_chat = nullptr;
    ScenarioLoader m_loader;
    FileChooser m_chooser;
    AddressSource m_addresses;
    bool m_finished = false;
};
