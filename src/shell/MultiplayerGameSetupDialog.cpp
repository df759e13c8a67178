/*
 * Runs the set-up of a two-player game for the host and the joiner alike, on top of the scenario
 * panel of its base class. The constructor lays out the controls, and OnInitDialog fits them to
 * the role and attaches the dialog to the network. From then on Update takes the network's news
 * and ReceiveNotification the button presses. Presses mostly send requests, and the display
 * changes when the answer comes back through Update. The opponent's ID and the two command IDs are
 * kept between these calls, and Finish ends the dialog once, whichever side asks first.
 */
#include "shell/MultiplayerGameSetupDialog.h"

#include "foundation/FPAlert.h"
#include "foundation/FPInfo.h"
#include "frontend/KXButtonControl.h"
#include "frontend/KXListBoxWidget.h"
#include "frontend/KXStaticTextWidget.h"
#include "frontend/KXTextViewWidget.h"
#include "frontend/QtWindow.h"
#include "net/GNChangeCommandMessage.h"
#include "net/GNClientGameSetupManager.h"
#include "net/GNMasterNetwork.h"
#include "net/GNScenarioDetailsMessage.h"
#include "net/GNServerGameSetupManager.h"
#include "net/GNUpdatePlayerMessage.h"
#include "net/GNUser.h"
#include "net/KXNotification.h"
#include "shell/ChatEditControl.h"
#include "shell/NetEventWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace
{
constexpr const char* kSetupAddressHintText =
    "An opponent on the Internet needs the address your router shows as its public address.";
// One pair of title and text for the host and one for the joiner; OnInitDialog picks by role what
// stands in until a scenario is known.
constexpr const char* kSetupHostNoScenarioTitle = "Choose a scenario to play";
constexpr const char* kSetupHostNoScenarioText =
    "Press Choose Scenario to start a new battle, or Choose Saved Game to carry on one you saved. "
    "Its description and options show here, and you and your opponent each take one of its sides with "
    "the buttons under Players.\n\nYour opponent can join meanwhile: the chat is open as soon as they do.";
constexpr const char* kSetupJoinerNoScenarioTitle = "Waiting for the host's scenario";
constexpr const char* kSetupJoinerNoScenarioText =
    "The host chooses the scenario and its options; they show here as soon as the host has chosen. "
    "Meanwhile you can talk to the host in the chat.";
} // namespace

// The address reader is held as a callable, and FillAddresses treats an empty one like a failed
// read.
MultiplayerGameSetupDialog::MultiplayerGameSetupDialog(GNMultiPlayerNetwork& network, QWidget* parent)
    : ScenarioSetupDialog(kResourceID, parent), m_network(network), m_addresses(&ReadLocalAddresses)
{
    SetCaption("Two-Player Game Set-Up");
    QDialog* window = GetWindow();
    QVBoxLayout* main = GetMainLayout();
    // The options panel on the left, the players, chat and addresses on the right.
    auto* left = new QVBoxLayout();
    // The base class has already filled the main layout. Its items are taken out before the
    // columns go in, since this loop empties the layout and would take the columns along.
    while (QLayoutItem* item = main->takeAt(0))
        left->addItem(item);
    // Moved items lose their stretch: the description takes the room the
    // right column's height leaves, not a blank strip around the title.
    left->setStretchFactor(GetDescriptionWidget(), 1);
    auto* columns = new QHBoxLayout();
    columns->addLayout(left, 1);
    auto* right = new QVBoxLayout();
    columns->addLayout(right, 1);
    main->addLayout(columns);

    auto* players = new QGroupBox("Players", window);
    auto* grid = new QGridLayout(players);
    grid->addWidget(new QLabel("You:", players), 0, 0);
    grid->addWidget(AddText(kPlayerName, "").GetWidget(), 0, 1);
    grid->addWidget(AddButton(kPlayerCommand, "-").GetWidget(), 0, 2);
    grid->addWidget(AddText(kOtherName, "").GetWidget(), 1, 1);
    grid->addWidget(AddButton(kOtherCommand, "-").GetWidget(), 1, 2);
    grid->setColumnStretch(2, 1);
    right->addWidget(players);

    auto* choose = new QHBoxLayout();
    choose->addWidget(AddButton(kChooseScenario, "Choose Scenario").GetWidget());
    choose->addWidget(AddButton(kChooseSavedGame, "Choose Saved Game").GetWidget());
    choose->addStretch(1);
    right->addLayout(choose);

    auto* history = new QPlainTextEdit(window);
    history->setMinimumHeight(140);
    right->addWidget(new QLabel("Chat:", window));
    right->addWidget(AddControl(std::make_unique<KXTextViewWidget>(*this, kChatHistory, history)).GetWidget(), 1);
    auto& chat = AddControl(std::make_unique<ChatEditControl>(
        *this, kChatEntry, new QLineEdit(window), [this](const std::string& text) { m_network.SendChat(-2, text); }));
    chat.GetWidget()->setMaxLength(500);
    chat.GetWidget()->setPlaceholderText("Type a line and press Enter to send it");
    // Kept so that OnInitDialog can unlock the entry and Finish can lock it without looking it up.
    m_chat = &chat;
    right->addWidget(chat.GetWidget());

    auto* status = AddText(kStatusText, "", true).GetWidget();
    status->setMinimumHeight(70);
    right->addWidget(status);

    right->addWidget(AddText(kAddressLabel, kAddressLabelText).GetWidget());
    auto& list = AddControl(std::make_unique<KXListBoxWidget>(*this, kAddressList, new QListWidget(window)));
    list.GetWidget()->setMaximumHeight(80);
    right->addWidget(list.GetWidget());
    auto* copy = new QHBoxLayout();
    copy->addWidget(AddButton(kCopyAddress, "Copy to Clipboard").GetWidget());
    copy->addStretch(1);
    right->addLayout(copy);
    auto* hint = AddText(kAddressHint, kSetupAddressHintText).GetWidget();
    hint->setWordWrap(true);
    right->addWidget(hint);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(AddButton(kBeginGame, "Begin Game").GetWidget());
    buttons->addWidget(AddButton(kCancelButton, "Cancel").GetWidget());
    main->addLayout(buttons);
}

MultiplayerGameSetupDialog::~MultiplayerGameSetupDialog()
{
    // Observing stops first, so that no news reaches a dialog whose parts are going. The main
    // window is put back before m_handle is freed, because OnInitDialog made that handle the main
    // window.
    StopObserving();
    RestoreMainWindow();
    m_eventWindow.reset();
    m_handle.reset();
}

// Null for a joiner, and also when the network is not a GNMasterNetwork. Callers test the result
// and use it to tell whether they may reach the server's set-up, while IsHost goes by IsSlave
// alone.
GNMasterNetwork* MultiplayerGameSetupDialog::GetMaster() const
{
    return m_network.IsSlave() ? nullptr : dynamic_cast<GNMasterNetwork*>(&m_network);
}

bool MultiplayerGameSetupDialog::IsHost() const
{
    return !m_network.IsSlave();
}

// Lists the machine's IPv4 addresses as dotted text, with the loopback ones moved to the end. No
// value means the system call failed, which differs from an empty list, where it worked but found
// none.
std::optional<std::vector<std::string>> MultiplayerGameSetupDialog::ReadLocalAddresses()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    std::vector<std::string> addresses;
    std::vector<std::string> loopback;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // getifaddrs may list an interface without an address, so the pointer is tested before its
        // family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&address->sin_addr.s_addr);
        const std::string dotted = std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
                                   std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
        (bytes[0] == 127 ? loopback : addresses).push_back(dotted);
    }
    // The list can go here because the addresses were copied into strings.
    freeifaddrs(list);
    addresses.insert(addresses.end(), loopback.begin(), loopback.end());
    return addresses;
}

void MultiplayerGameSetupDialog::OnInitDialog()
{
    ScenarioSetupDialog::OnInitDialog();
    // Cleared for a dialog that is opened again: Update ignores all news while this is set.
    m_finished = false;
    const bool host = IsHost();
    if (host)
        SetNoScenarioText(kSetupHostNoScenarioTitle, kSetupHostNoScenarioText);
    else
        SetNoScenarioText(kSetupJoinerNoScenarioTitle, kSetupJoinerNoScenarioText);
    // A joiner neither picks the file nor changes sides here, so the choosers are hidden, while
    // the command buttons stay visible but disabled to show who plays what.
    if (!host) {
        GetControl(kPlayerCommand)->Enable(false);
        GetControl(kOtherCommand)->Enable(false);
        GetControl(kChooseScenario)->Show(false);
        GetControl(kChooseSavedGame)->Show(false);
    }
    m_handle = std::make_unique<QtWindow>(GetWindow());
    MakeMainWindow(m_handle.get());
    // The opponent's row stays hidden until OnUserUpdate sees a logon. This has to come before the
    // known users are gone through, or it would hide a row just shown.
    GetControl(kOtherName)->Show(false);
    GetControl(kOtherCommand)->Show(false);
    // Set before the users are gone through: OnUserUpdate compares the local name with this text
    // and stays silent in the chat when they agree.
    GetControl(kPlayerName)->SetControlText(m_network.GetPlayerName());
    m_network.Attach(this);
    // Users known before the dialog opened (the host's own, or a joiner
    // that was quick) are taken as if they logged on now.
    for (const std::int32_t id : m_network.GetUsers().GetIds()) {
        const GNUser& user = m_network.GetUsers().GetUser(id);
        if (user.GetState() == GNUser::kLoggedIn)
            OnUserUpdate(id, user.GetName(), GNUser::kLoggedIn);
    }
    FillAddresses();
    m_eventWindow = std::make_unique<NetEventWindow>();
    // News handled during the steps above may already have ended the dialog. Going on would unlock
    // the chat entry that Finish has locked.
    if (m_finished)
        return;
    m_chat->SetLocked(false);
    UpdateStartState();
}

void MultiplayerGameSetupDialog::FillAddresses()
{
    auto* list = static_cast<KXListBoxWidget*>(GetControl(kAddressList));
    list->DeleteAllItems();
    const std::optional<std::vector<std::string>> addresses = m_addresses ? m_addresses() : std::nullopt;
    // A failed read leaves the list empty and the label at the text it was made with.
    if (!addresses)
        return;
    for (const std::string& address : *addresses)
        list->AddItem(address);
    if (!addresses->empty())
        list->SetSelectedItem(static_cast<std::int32_t>(addresses->size()) - 1);
    else
        GetControl(kCopyAddress)->Enable(false);
    // One address gets the singular label; none or several get the plural one.
    GetControl(kAddressLabel)->SetControlText(addresses->size() == 1 ? kOneAddressText : kAddressesText);
}

// Refreshes what depends on the state of the set-up: the Begin button, the status text and the
// address block. It reads m_otherUser, so call it after OnUserUpdate and not before. For a joiner
// GetMaster is null, which leaves the button disabled and the status empty.
void MultiplayerGameSetupDialog::UpdateStartState()
{
    m_reasons.clear();
    bool canStart = false;
    if (GNMasterNetwork* master = GetMaster()) {
        // CanStart is handed the list to put its reasons in. When the game can start, the ready
        // text is added, so the host reads a status in that case too.
        canStart = master->GetServerSetup().CanStart(m_reasons);
        if (canStart)
            m_reasons.emplace_back(GNServerGameSetupManager::kReadyText);
    }
    GetControl(kBeginGame)->Enable(canStart);
    std::string status;
    // Joins the reasons with a blank line between them: "A" and "B" become "A", an empty line,
    // "B".
    for (const std::string& reason : m_reasons)
        status += (status.empty() ? "" : "\n\n") + reason;
    GetControl(kStatusText)->SetControlText(status);
    // The addresses serve to let an opponent find the host, so they show to the host while nobody
    // has joined, and come back if the opponent leaves.
    const bool addresses = IsHost() && m_otherUser == -1;
    for (const std::int32_t id : {kAddressLabel, kAddressList, kCopyAddress, kAddressHint})
        GetControl(id)->Show(addresses);
}

// Puts the name of a command's side on a button. No command, a command that belongs to no side and
// a side index outside the list all give "-", so it can be called before a scenario is known.
void MultiplayerGameSetupDialog::SetCommandButton(std::int32_t id, std::int32_t commandID)
{
    std::string text = "-";
    if (commandID != GNPlayerSettings::kNoCommand) {
        std::vector<std::string> sides;
        FillSideList(sides);
        const std::int32_t side = FindSideOfCommand(commandID);
        if (side >= 0 && static_cast<std::size_t>(side) < sides.size())
            text = sides[static_cast<std::size_t>(side)];
    }
    GetControl(id)->SetControlText(text);
}

void MultiplayerGameSetupDialog::AppendChat(const std::string& text)
{
    static_cast<KXTextViewWidget*>(GetControl(kChatHistory))->AppendText(text + "\n");
}

// Keeps the two player rows in step with logons and departures. The first user who is not the
// local one becomes the opponent and holds the row until gone; a further user gets neither a row
// nor a logon line. If user 3 holds it and leaves, m_otherUser returns to -1 and user 5 can take
// it with the next logon.
void MultiplayerGameSetupDialog::OnUserUpdate(std::int32_t id, const std::string& name, std::int32_t state)
{
    const std::int32_t local = m_network.GetLocalUserId();
    if (state == GNUser::kLoggedIn) {
        bool announce = false;
        if (id == local) {
            const std::string shown = GetControl(kPlayerName)->GetControlText();
            // The local logon is announced when the network's name differs from the one shown, and
            // passes silently when they are the same.
            announce = shown != name;
            GetControl(kPlayerName)->SetControlText(name);
        } else {
            if (m_otherUser == -1) {
                m_otherUser = id;
                announce = true;
            }
            // Also reached by a repeated logon of the same opponent, which refreshes the name
            // without a second line in the chat.
            if (id == m_otherUser) {
                GetControl(kOtherName)->Show(true);
                GetControl(kOtherCommand)->Show(true);
                GetControl(kOtherName)->SetControlText(name);
            }
        }
        if (announce)
            AppendChat(name + kLoggedOnText);
    } else if (state == GNUser::kGone) {
        if (id == m_otherUser) {
            GetControl(kOtherName)->Show(false);
            GetControl(kOtherCommand)->Show(false);
            m_otherUser = -1;
            // Forgotten along with the user, so that a scenario arriving later does not put the
            // departed player's side on the button.
            m_otherCommand = GNPlayerSettings::kNoCommand;
        }
        AppendChat(name + kDisconnectText);
    }
}

void MultiplayerGameSetupDialog::Finish(bool ok)
{
    // The first result stands: a Cancel pressed after the game was reported as starting changes
    // nothing.
    if (m_finished)
        return;
    m_finished = true;
    if (m_chat != nullptr)
        m_chat->SetLocked(true);
    // Ended from the loop itself: news handled while the dialog opens (a
    // host already gone) must not end it before its loop has begun.
    QTimer::singleShot(0, GetWindow(), [this, ok] { EndDialog(ok); });
}

// Takes the network's news. The code decides what data points to, so each cast has to match what
// the sender of that code passes. News that comes after Finish is dropped, though the window may
// still be open until its timer fires.
void MultiplayerGameSetupDialog::Update(std::int32_t code, void* data)
{
    if (m_finished)
        return;
    switch (code) {
    case GNClient::kChatNotification:
        AppendChat(static_cast<const GNClient::ChatLine*>(data)->line);
        return;
    case GNClient::kUserUpdateNotification: {
        const auto& update = *static_cast<const GNClient::UserUpdate*>(data);
        OnUserUpdate(update.id, update.name, update.state);
        // Follows OnUserUpdate because the address block depends on the opponent it has just set
        // or cleared.
        UpdateStartState();
        return;
    }
    case GNClient::kDisconnectedNotification:
        // A true flag leaves the dialog open; false shows the message and ends it as a cancel
        // does.
        if (!*static_cast<const bool*>(data)) {
            FPInfo info(kDisconnectedText);
            Finish(false);
        }
        return;
    case GNClient::kRejectedNotification: {
        FPAlert alert(static_cast<const std::string*>(data)->c_str());
        Finish(false);
        return;
    }
    case GNClient::kScenarioDetailsNotification: {
        const auto& news = *static_cast<const GNClientGameSetupManager::DetailsNews*>(data);
        // News without a message brings no details to show, so the present scenario stays.
        if (news.message == nullptr)
            return;
        SetScenario(news.message->details, news.message->options);
        // The condition covers the whole test before the question mark: a joiner gets 1, a host
        // gets 1 for a saved game and 0 for a new scenario.
        SetLocked(!IsHost() || news.message->savedGame != 0 ? 1 : 0);
        // The side names come from the scenario just set, so both buttons are named anew from the
        // command IDs kept so far. This also names a command that was reported before its
        // scenario.
        SetCommandButton(kPlayerCommand, m_player.commandID);
        SetCommandButton(kOtherCommand, m_otherCommand);
        UpdateStartState();
        return;
    }
    case GNClient::kScenarioOptionsNotification:
        SetOptions(*static_cast<const GNScenarioOptions*>(data));
        return;
    case GNClient::kPlayerUpdateNotification: {
        const auto& update = *static_cast<const GNUpdatePlayerMessage*>(data);
        // The local player's news fills m_player, from which the dialog's own settings are read;
        // for the opponent the command alone is kept. News of other users returns early, as
        // nothing shown here depends on it.
        if (update.GetUserId() == m_network.GetLocalUserId()) {
            m_player.commandID = update.GetCommandId();
            m_player.staffSupport = static_cast<std::uint8_t>(update.GetStaffSupport());
            m_player.skillLevel = static_cast<std::uint8_t>(update.GetSkillLevel());
            SetCommandButton(kPlayerCommand, m_player.commandID);
        } else if (update.GetUserId() == m_otherUser) {
            m_otherCommand = update.GetCommandId();
            SetCommandButton(kOtherCommand, m_otherCommand);
        } else {
            return;
        }
        UpdateStartState();
        return;
    }
    // Both roles leave by this news. The host's Begin button just asks for the start, so the
    // host's dialog stays open until the network reports it.
    case GNClient::kGameStartingNotification:
        Finish(true);
        return;
    default:
        return;
    }
}

// Lets the host pick a file and load it. Both callables must have been set, else the press does
// nothing. A cancelled choice is silent, while a failed load shows its error and leaves the dialog
// as it was. The scenario itself is not shown from here but when its details arrive in Update.
void MultiplayerGameSetupDialog::ChooseFile(bool savedGame)
{
    if (!m_chooser || !m_loader)
        return;
    const std::optional<std::filesystem::path> path = m_chooser(savedGame);
    if (!path)
        return;
    std::string error;
    if (!m_loader(*path, savedGame, error)) {
        FPAlert alert(error.c_str());
        return;
    }
    UpdateStartState();
}

// The host's changes go to the server's set-up directly; without a master network they go through
// the network object.
void MultiplayerGameSetupDialog::OnOptionsChanged()
{
    if (GNMasterNetwork* master = GetMaster())
        master->GetServerSetup().SetOptions(GetOptions());
    else
        m_network.SetScenarioOptions(GetOptions());
}

void MultiplayerGameSetupDialog::ReceiveNotification(std::int32_t code, KXControl* control)
{
    // Button presses are handled below; other notifications, and those without a control, belong
    // to the base class.
    if (control == nullptr || code != KXNotification::kButtonPressed) {
        ScenarioSetupDialog::ReceiveNotification(code, control);
        return;
    }
    switch (control->GetControlID()) {
    case kBeginGame:
        // The enabled state is tested again because UpdateStartState may have disabled the button,
        // and a start must not be asked for then.
        if (GNMasterNetwork* master = GetMaster(); master != nullptr && control->IsEnabled()) {
            // Locked first, so that the start is requested for a set-up that is already closed to
            // changes.
            master->GetServerSetup().SetLock(true);
            master->GetServerSetup().RequestStart();
        }
        return;
    case kChooseScenario:
        if (IsHost())
            ChooseFile(false);
        return;
    case kChooseSavedGame:
        if (IsHost())
            ChooseFile(true);
        return;
    case kPlayerCommand:
    case kOtherCommand:
        // Both buttons send the same message with the local user's ID, so it does not matter which
        // one is pressed. The texts are not touched here: they change when the player updates come
        // back. Without a setup manager there is no serial to send, and the press is ignored.
        if (IsHost() && m_network.GetSetupManager() != nullptr)
            m_network.Send(new GNChangeCommandMessage(m_network.GetSetupManager()->GetSerial(),
                                                      m_network.GetLocalUserId()));
        return;
    case kCopyAddress: {
        const auto* list = static_cast<KXListBoxWidget*>(GetControl(kAddressList));
        const std::int32_t selected = list->GetSelectedItem();
        // With no line selected the index is negative, and the clipboard keeps what it held.
        if (selected >= 0 && list->GetWidget() != nullptr)
            QApplication::clipboard()->setText(list->GetWidget()->item(selected)->text());
        return;
    }
    case kCancelButton:
        Finish(false);
        return;
    default:
        ScenarioSetupDialog::ReceiveNotification(code, control);
        return;
    }
}
