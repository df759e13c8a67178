// The dialogs of a two-player game: the player's name and the host's
// address, the game passwords, and the surrender question in both modes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "foundation/FPAlertImp.h"
#include "net/GNPasswordHash.h"
#include "net/GNSavedGamePassword.h"
#include "platform/FPMemorySettingsStore.h"
#include "platform/FPSettingsStore.h"
#include "scenario/ScenHumanPlayer.h"
#include "shell/CheckPasswordDialog.h"
#include "shell/FGSurrenderDialog.h"
#include "shell/MultiplayerHostConfigDialog.h"
#include "shell/MultiplayerSlaveConfigDialog.h"
#include "shell/NewPasswordDialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Renders the window to a PNG in the build folder, under the name the test gives. The result of
// the save is not looked at, so a picture that cannot be written does not fail a test.
void MultiplayerShot(QWidget* window, const char* name)
{
    window->grab().toImage().save(QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/" + name), "PNG");
}

// Runs the action on the dialog's window once its loop runs.
void WhileShown(KXWidgetDialog& dialog, std::function<void(QDialog&)> action)
{
    // A timer of zero delay fires only when an event loop runs, so this must be called before
    // DoModal, whose loop then runs the action. The action is copied because this function has
    // returned by then, while the dialog and whatever the action refers to must live until DoModal
    // is over.
    QTimer::singleShot(0, [&dialog, action] {
        if (QDialog* window = dialog.GetWindow())
            action(*window);
    });
}

// Finds the control by its object name, so id 5 would be looked up as "control5". The result is
// null when no line edit bears that name, and the tests use it unchecked, so the id has to belong
// to the dialog at hand.
QLineEdit* Field(QDialog& window, int id)
{
    return window.findChild<QLineEdit*>(QString("control%1").arg(id));
}

QPushButton* Button(QDialog& window, int id)
{
    return window.findChild<QPushButton*>(QString("control%1").arg(id));
}

QString Label(QDialog& window, int id)
{
    const auto* label = window.findChild<QLabel*>(QString("control%1").arg(id));
    return label != nullptr ? label->text() : QString("<none>");
}

// Each test gets its own settings store in memory, so a name or host saved by one test cannot turn
// up in the next, and the player's real settings stay untouched.
class MultiplayerDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override { FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>()); }
    void TearDown() override { FPSettingsStore::Install(nullptr); }
    FPSettingsStore& Profile() { return FPSettingsStore::Get(); }
};

TEST_F(MultiplayerDialogsTest, TheHostsDialogKeepsTheNameInTheProfileAndShowsThePort)
{
    Profile().PutString("Multiplayer", "PlayerName", "Anna");
    MultiplayerHostConfigDialog dialog(1944, nullptr);
    QString shown;
    QString port;
    WhileShown(dialog, [&](QDialog& window) {
        shown = Field(window, PlayerConfigDialog::kNameField)->text();
        port = Label(window, PlayerConfigDialog::kPortText);
        // The new name differs from the loaded one, so the check of the profile after the dialog
        // can tell a save from the value put there at the start.
        Field(window, PlayerConfigDialog::kNameField)->setText("Anna B.");
        window.resize(420, window.sizeHint().height());
        MultiplayerShot(&window, "multiplayer-host-dialog.png");
        Button(window, KXDialog::kOkButton)->click();
    });
    // The action above runs inside this call, so what it collected can be compared only
    // afterwards. The check is fatal because a dialog that was not accepted has no result worth
    // comparing.
    ASSERT_TRUE(dialog.DoModal());
    EXPECT_EQ(shown, "Anna");
    EXPECT_EQ(port, "1944");
    EXPECT_EQ(dialog.GetPlayerName(), "Anna B.");
    EXPECT_EQ(Profile().GetString("Multiplayer", "PlayerName"), "Anna B.");
}

TEST_F(MultiplayerDialogsTest, OkFollowsTheNamesRuleAndADisabledOkNeitherClosesNorSaves)
{
    struct Case
    {
        std::string name;
        bool valid;
    };
    // Blanks inside or around a name are accepted, but a name of blanks alone is not. A tab, the
    // two UTF-8 bytes of an accented e and a length of 257 are each refused.
    const std::vector<Case> cases = {
        {"", false},          {"   ", false},       {"a-1", true},         {"ab cd", true},
        {"tab\there", false}, {"caf\xc3\xa9", false}, {std::string(257, 'x'), false}, {"  x  ", true},
    };
    MultiplayerHostConfigDialog dialog(1944, nullptr);
    std::vector<bool> enabled;
    bool stillOpen = false;
    WhileShown(dialog, [&](QDialog& window) {
        QLineEdit* name = Field(window, PlayerConfigDialog::kNameField);
        // The field's own cap would cut the long name: the rule sees it whole.
        name->setMaxLength(1000);
        for (const Case& c : cases) {
            name->setText(QString::fromStdString(c.name));
            // The button is read straight after the text is set, without a return to the event
            // loop, so the dialog has to update OK while the text changes.
            enabled.push_back(Button(window, KXDialog::kOkButton)->isEnabled());
        }
        name->setText(" ");
        // A name of one blank leaves OK disabled. A click on a disabled button does nothing in Qt,
        // and Return is the second way a dialog could be accepted, so both are tried. The window
        // is then rejected by hand, since otherwise DoModal would not return.
        Button(window, KXDialog::kOkButton)->click();
        QTest::keyClick(name, Qt::Key_Return);
        stillOpen = window.isVisible();
        window.reject();
    });
    EXPECT_FALSE(dialog.DoModal());
    ASSERT_EQ(enabled.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(enabled[i], cases[i].valid) << "\"" << cases[i].name << "\"";
    EXPECT_TRUE(stillOpen);
    // The store starts empty in every test, so the missing value shows that neither the click nor
    // the Return key wrote anything.
    EXPECT_FALSE(Profile().GetString("Multiplayer", "PlayerName").has_value());
}

TEST_F(MultiplayerDialogsTest, AnEmptyProfileOffersTheLoginNameAndACancelledDialogWritesNothing)
{
    MultiplayerSlaveConfigDialog dialog(1944, "", nullptr);
    QString name;
    QString host;
    WhileShown(dialog, [&](QDialog& window) {
        name = Field(window, PlayerConfigDialog::kNameField)->text();
        host = Field(window, MultiplayerSlaveConfigDialog::kHostField)->text();
        // Both fields are changed before Cancel, so a dialog that saved on cancelling would leave
        // "Ben" or "example.org" in the profile.
        Field(window, PlayerConfigDialog::kNameField)->setText("Ben");
        Field(window, MultiplayerSlaveConfigDialog::kHostField)->setText("example.org");
        Button(window, KXDialog::kCancelButton)->click();
    });
    EXPECT_FALSE(dialog.DoModal());
    // The login name depends on the machine that runs the test, so it is asked for rather than
    // written down here.
    EXPECT_EQ(name.toStdString(), PlayerConfigDialog::GetLoginName());
    EXPECT_EQ(host, "localhost");
    EXPECT_FALSE(Profile().GetString("Multiplayer", "PlayerName").has_value());
    EXPECT_FALSE(Profile().GetString("Multiplayer", "RemoteHost").has_value());
}

TEST_F(MultiplayerDialogsTest, TheJoinersAddressIsCheckedAndSavedTrimmedOnEnter)
{
    struct Case
    {
        const char* address;
        bool valid;
    };
    // Blanks around an address are accepted but not inside it. An underscore, dots alone and an
    // empty field keep OK disabled.
    const std::vector<Case> cases = {
        {" host-1.example.org ", true}, {"10.0.0.7", true}, {"bad_host", false},
        {"...", false},                {"", false},         {"a b", false},
    };
    Profile().PutString("Multiplayer", "PlayerName", "Ben");
    Profile().PutString("Multiplayer", "RemoteHost", "old.example.org");
    MultiplayerSlaveConfigDialog dialog(1944, "", nullptr);
    std::vector<bool> enabled;
    QString loaded;
    WhileShown(dialog, [&](QDialog& window) {
        QLineEdit* host = Field(window, MultiplayerSlaveConfigDialog::kHostField);
        // Must be read before the cases overwrite the field.
        loaded = host->text();
        for (const Case& c : cases) {
            host->setText(c.address);
            enabled.push_back(Button(window, KXDialog::kOkButton)->isEnabled());
        }
        // The blanks around the address are left in on purpose: both the dialog's result and the
        // stored value are expected without them. Return in the field accepts the dialog here,
        // where other tests click OK.
        host->setText("  game-host.example.org ");
        MultiplayerShot(&window, "multiplayer-join-dialog.png");
        QTest::keyClick(host, Qt::Key_Return);
    });
    ASSERT_TRUE(dialog.DoModal());
    EXPECT_EQ(loaded, "old.example.org");
    ASSERT_EQ(enabled.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(enabled[i], cases[i].valid) << "\"" << cases[i].address << "\"";
    EXPECT_EQ(dialog.GetHostAddress(), "game-host.example.org");
    EXPECT_EQ(Profile().GetString("Multiplayer", "RemoteHost"), "game-host.example.org");
}

TEST_F(MultiplayerDialogsTest, APortOutsideTheRangeKeepsOkDisabledAndTheCallersAddressComesFirst)
{
    // The stored name is a valid one, so the port alone can be what keeps OK disabled. The stored
    // host differs from the one passed in, which shows which of the two the field takes.
    Profile().PutString("Multiplayer", "PlayerName", "Ben");
    Profile().PutString("Multiplayer", "RemoteHost", "old.example.org");
    // TCP ports run from 1 to 65535, so 0 and 65536 lie just outside on either side, and -1 covers
    // the negative numbers.
    for (const int port : {0, 65536, -1}) {
        MultiplayerSlaveConfigDialog dialog(port, "given.example.org", nullptr);
        // Starts as true so that the test fails if the action never ran.
        bool okEnabled = true;
        QString host;
        WhileShown(dialog, [&](QDialog& window) {
            okEnabled = Button(window, KXDialog::kOkButton)->isEnabled();
            host = Field(window, MultiplayerSlaveConfigDialog::kHostField)->text();
            window.reject();
        });
        EXPECT_FALSE(dialog.DoModal());
        EXPECT_FALSE(okEnabled) << port;
        EXPECT_EQ(host, "given.example.org");
    }
}

TEST_F(MultiplayerDialogsTest, ANewPasswordMustBeTypedTwiceAlikeAndOnlyItsHashLeavesTheDialog)
{
    NewPasswordDialog dialog("Anna", nullptr);
    std::vector<bool> enabled;
    QString name;
    bool echoHidden = false;
    WhileShown(dialog, [&](QDialog& window) {
        QLineEdit* password = Field(window, NewPasswordDialog::kPasswordField);
        QLineEdit* confirmation = Field(window, NewPasswordDialog::kConfirmationField);
        name = Label(window, NewPasswordDialog::kNameText);
        echoHidden = password->echoMode() == QLineEdit::Password && confirmation->echoMode() == QLineEdit::Password;
        // The three readings are: both fields empty, "ridge" against "ridges", and "ridge" twice.
        // The expected list is therefore false, false, true.
        enabled.push_back(Button(window, KXDialog::kOkButton)->isEnabled());
        password->setText("ridge");
        confirmation->setText("ridges");
        enabled.push_back(Button(window, KXDialog::kOkButton)->isEnabled());
        // This click falls on a disabled button and must leave the dialog open, so that the
        // confirmation can still be corrected in the next step.
        Button(window, KXDialog::kOkButton)->click();
        confirmation->setText("ridge");
        enabled.push_back(Button(window, KXDialog::kOkButton)->isEnabled());
        MultiplayerShot(&window, "multiplayer-new-password-dialog.png");
        Button(window, KXDialog::kOkButton)->click();
    });
    ASSERT_TRUE(dialog.DoModal());
    EXPECT_EQ(name, "Anna");
    EXPECT_TRUE(echoHidden);
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true}));
    const std::string& hash = dialog.GetScrambledPassword();
    EXPECT_TRUE(GNPasswordHash::IsWellFormed(hash));
    // The hash is tested through Check and not against a fixed text. The longer "ridges" must
    // fail, and the typed password must not be readable inside the hash.
    EXPECT_TRUE(GNPasswordHash::Check(hash, "ridge"));
    EXPECT_FALSE(GNPasswordHash::Check(hash, "ridges"));
    EXPECT_EQ(hash.find("ridge"), std::string::npos);
}

// Collects the messages that Confirm would tell the player. The function from Sink holds a pointer
// to this object, so the object must stay in place for as long as the function may be called.
class RecordingTell
{
public:
    std::function<void(const std::string&)> Sink()
    {
        return [this](const std::string& text) { texts.push_back(text); };
    }
    std::vector<std::string> texts;
};

TEST_F(MultiplayerDialogsTest, ASavedGamesPasswordIsAskedUntilRightAndACancelAbortsTheStart)
{
    ScenHumanPlayer player;
    player.SetName("Anna");
    player.SetPasswordHash(GNPasswordHash::Make("ridge", 1000));
    std::vector<std::string> typed = {"wrong", "ridge"};
    std::vector<std::string> captions;
    // Confirm makes its dialogs itself, so the hook is the only way the test gets at them. The
    // hook merely schedules the answer, which is given once the dialog's loop runs.
    CheckPasswordDialog::SetDialogHook([&](CheckPasswordDialog& dialog) {
        WhileShown(dialog, [&, &dialog = dialog](QDialog& window) {
            captions.push_back(dialog.GetCaption());
            if (captions.size() == 1)
                MultiplayerShot(&window, "multiplayer-check-password-dialog.png");
            // Each asking uses up one entry: "wrong" brings the message for an invalid password
            // and a second dialog, and "ridge" ends the questions. A third asking would find the
            // list empty, so the list must cover every dialog expected.
            Field(window, CheckPasswordDialog::kPasswordField)->setText(QString::fromStdString(typed.front()));
            typed.erase(typed.begin());
            Button(window, KXDialog::kOkButton)->click();
        });
    });
    RecordingTell tell;
    EXPECT_TRUE(CheckPasswordDialog::Confirm(player, "Sample", nullptr, tell.Sink()));
    EXPECT_EQ(tell.texts, std::vector<std::string>{GNSavedGamePassword::kInvalidText});
    EXPECT_EQ(captions, (std::vector<std::string>{"Enter Password: Sample", "Enter Password: Sample"}));

    CheckPasswordDialog::SetDialogHook([](CheckPasswordDialog& dialog) {
        WhileShown(dialog, [](QDialog& window) { Button(window, KXDialog::kCancelButton)->click(); });
    });
    RecordingTell cancelled;
    EXPECT_FALSE(CheckPasswordDialog::Confirm(player, "Sample", nullptr, cancelled.Sink()));
    EXPECT_EQ(cancelled.texts, std::vector<std::string>{GNSavedGamePassword::kAbortedText});

    // Without a password nothing is asked; a damaged one refuses at once.
    int asked = 0;
    CheckPasswordDialog::SetDialogHook([&asked](CheckPasswordDialog&) { ++asked; });
    ScenHumanPlayer open;
    // No function is passed for messages here, because a player without a password is let through
    // with nothing to tell.
    EXPECT_TRUE(CheckPasswordDialog::Confirm(open, "Sample", nullptr, {}));
    ScenHumanPlayer damaged;
    damaged.SetPasswordHash("pbkdf2-sha256$x$y$z");
    RecordingTell told;
    EXPECT_FALSE(CheckPasswordDialog::Confirm(damaged, "Sample", nullptr, told.Sink()));
    EXPECT_EQ(told.texts, std::vector<std::string>{GNSavedGamePassword::kDamagedText});
    EXPECT_EQ(asked, 0);
    // The hook is set on the class and would outlast this test, while it refers to the local
    // counter, so it is cleared before the counter goes.
    CheckPasswordDialog::SetDialogHook({});
}

TEST_F(MultiplayerDialogsTest, TheSurrenderQuestionOffersOrAcceptsByItsMode)
{
    struct Case
    {
        std::int32_t mode;
        const char* question;
        const char* confirm;
        const char* picture;
    };
    // The mode decides both the question and the text of the OK button, while a click on that
    // button is answered with true in either mode. Each case has its own picture name, so the
    // second does not overwrite the first.
    const Case cases[] = {
        {FGSurrenderDialog::kOffer, "Are you sure you want to surrender to the enemy?", "Surrender",
         "surrender-offer-dialog.png"},
        {FGSurrenderDialog::kAccept, "Are you sure you want to accept the enemy's offer to surrender?",
         "Accept Surrender", "surrender-accept-dialog.png"},
    };
    for (const Case& c : cases) {
        FGSurrenderDialog dialog(c.mode, nullptr);
        QString question;
        QString confirm;
        WhileShown(dialog, [&](QDialog& window) {
            question = Label(window, FGSurrenderDialog::kQuestion);
            confirm = Button(window, KXDialog::kOkButton)->text();
            MultiplayerShot(&window, c.picture);
            Button(window, KXDialog::kOkButton)->click();
        });
        EXPECT_TRUE(dialog.DoModal());
        EXPECT_EQ(question, c.question);
        EXPECT_EQ(confirm, c.confirm);
    }
}
} // namespace
