/*
 * Turns the host's messages into the client's own state and into notifications for its observers.
 * Connecting installs the set-up hook and sends the hello; the replies then fill in the user ID,
 * the user list and the gameplay flags. Chat depends on that list, because a speaker's name is
 * looked up there. The m_left flag is set by a rejection or by Leave and travels with the
 * disconnect notification.
 */
#include "net/GNClient.h"

#include "app/GameLog.h"
#include "net/GNChatMessage.h"
#include "net/GNClientAcceptedMessage.h"
#include "net/GNClientGameSetupManager.h"
#include "net/GNClientHelloMessage.h"
#include "net/GNClientRejectedMessage.h"
#include "net/GNGameplayOptionsMessage.h"
#include "net/GNKeepAliveMessage.h"
#include "net/GNMessageRoles.h"
#include "net/GNUserUpdateMessage.h"

#include <memory>

GNClient::GNClient()
{
    m_settings.networkGame = 1;
    SetReceivableClasses(GNMessageRoles::Client());
}

GNClient::~GNClient()
{
    // Before the subject and the users go: a disconnect handled now would
    // notify through them.
    Shutdown();
    // The set-up manager is held here by plain pointer, so it is told that the client is going
    // before that client's members are destroyed.
    if (m_setupManager != nullptr)
        m_setupManager->ForgetClient();
}

bool GNClient::OnMessage(NetMessage* message)
{
    if (message == nullptr)
        return false;
    switch (GetClassID(*message)) {
    case GNClientAcceptedMessage::kClassID:
        m_localUserId.store(static_cast<GNClientAcceptedMessage*>(message)->GetUserId());
        return true;
    case GNClientRejectedMessage::kClassID: {
        // The disconnect that follows is expected.
        m_left = true;
        // A local copy whose address goes to the observers; it ends with this case, so they must
        // copy what they keep.
        std::string reason = static_cast<GNClientRejectedMessage*>(message)->GetReason();
        Notify(kRejectedNotification, &reason);
        return true;
    }
    case GNUserUpdateMessage::kClassID:
        OnUserUpdate(*static_cast<GNUserUpdateMessage*>(message));
        return true;
    case GNChatMessage::kClassID:
        OnChat(*static_cast<GNChatMessage*>(message));
        return true;
    case GNKeepAliveMessage::kClassID:
        // Its bytes are all it says.
        return true;
    case GNGameplayOptionsMessage::kClassID:
        m_gameplayFlags = static_cast<GNGameplayOptionsMessage*>(message)->GetFlags();
        return true;
    default:
        // Classes not listed above fall through to the message layer's client.
        return NetClient::OnMessage(message);
    }
}

void GNClient::OnConnected()
{
    // The program's folders, looked up when the set-up needs them.
    if (m_setupManager == nullptr)
        GetHookManager().AddHook(std::make_unique<GNClientGameSetupManager>(*this, GNClientGameSetupManager::Folders{}));
    // The hook is added before the hello goes out, so it is in place when the host's answer
    // arrives.
    Send(new GNClientHelloMessage(m_playerName));
}

void GNClient::OnDisconnected()
{
    NetClient::OnDisconnected();
    bool left = m_left;
    Notify(kDisconnectedNotification, &left);
}

// Notifies nobody itself; chat lines reach the observers through OnChat.
bool GNClient::SendChat(std::int32_t recipient, const std::string& text)
{
    if (!IsConnected() || text.size() > static_cast<std::size_t>(GNChatMessage::kMaxTextLength))
        return false;
    Send(new GNChatMessage(GetLocalUserId(), recipient, text));
    return true;
}

void GNClient::Leave()
{
    // Set before the shutdown, so that a disconnect handled during it already reports the player
    // as having left.
    m_left = true;
    Shutdown();
}

void GNClient::ReportError(const std::string& text)
{
    GetGameLog().WriteLine("[NET] " + text);
}

void GNClient::OnUserUpdate(const GNUserUpdateMessage& message)
{
    const std::int32_t id = message.GetUserId();
    switch (message.GetState()) {
    case GNUser::kLoggingIn:
        m_users.SetUser(id, kLoggingInName);
        break;
    case GNUser::kLoggedIn:
        m_users.SetUser(id, message.GetName()).SetState(GNUser::kLoggedIn);
        break;
    // States other than the two above mean the user is gone. An unknown ID returns early, so
    // observers get no update for a user they were never told of.
    default:
        if (m_users.FindUser(id) == nullptr) {
            ReportError(kUnknownUserText);
            return;
        }
        m_users.RemoveUser(id);
        break;
    }
    // Built from the message and not from the list, where a departing user no longer exists.
    UserUpdate update{id, message.GetName(), message.GetState()};
    Notify(kUserUpdateNotification, &update);
}

void GNClient::OnChat(const GNChatMessage& message)
{
    ChatLine chat;
    chat.sender = message.GetSender();
    chat.text = message.GetText();
    if (chat.sender == GNChatMessage::kNoSender) {
        chat.line = chat.text;
    } else {
        const GNUser* user = m_users.FindUser(chat.sender);
        // Only a user who has logged in speaks.
        if (user == nullptr || user->GetState() == GNUser::kLoggingIn)
            return;
        chat.name = user->GetName();
        // A user named Red who sends Ready is shown as "Red : Ready".
        chat.line = chat.name + " : " + chat.text;
    }
    Notify(kChatNotification, &chat);
}
