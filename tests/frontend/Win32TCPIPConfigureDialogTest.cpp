// The TCP/IP configuration dialogs and the history boxes they keep their past
// entries in, on Qt's offscreen platform.
#include "frontend/HistoryComboBox.h"
#include "frontend/QtTCPIPConfigureDialogs.h"
#include "frontend/Win32TCPIPClientConfigureDialog.h"
#include "frontend/Win32TCPIPServerConfigureDialog.h"
#include "net/Win32TCPIPClientConnection.h"
#include "net/Win32TCPIPListener.h"
#include "platform/FPMemorySettingsStore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Swaps in a new settings store before each test, so history entries written by one test cannot
// turn up in the dialogs of another. Save and Saved work on the stored keys directly instead of
// going through a history box, so the tests pin down the stored layout itself and not only that a
// box can read back what it wrote.
class TCPIPConfigureDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>()); }
    void TearDown() override { FPSettingsStore::Install(nullptr); }

    // Writes a history the way the boxes read it: one string per entry, numbered from 0, newest
    // first, and the number of entries under Count. Save("RemotePort", {"2000"}) leaves
    // RemotePort.Value0 as "2000" and RemotePort.Count as 1.
    static void Save(const std::string& key, const std::vector<std::string>& texts)
    {
        FPSettingsStore& store = FPSettingsStore::Get();
        for (std::size_t index = 0; index < texts.size(); ++index)
            store.PutString("TCP/IP", key + ".Value" + std::to_string(index), texts[index]);
        store.PutInt("TCP/IP", key + ".Count", static_cast<std::int32_t>(texts.size()));
    }

    // Reads back as many entries as Count names. A missing Count becomes -1, so the loop does not
    // run and the result is empty, just as for a Count of 0. An entry missing below Count comes
    // back as "?", which makes a comparison fail instead of quietly shortening the list.
    static std::vector<std::string> Saved(const std::string& key)
    {
        const FPSettingsStore& store = FPSettingsStore::Get();
        std::vector<std::string> texts;
        const std::int32_t count = store.GetInt("TCP/IP", key + ".Count").value_or(-1);
        for (std::int32_t index = 0; index < count; ++index)
            texts.push_back(store.GetString("TCP/IP", key + ".Value" + std::to_string(index)).value_or("?"));
        return texts;
    }

    static std::vector<std::string> Listed(const QComboBox& box)
    {
        std::vector<std::string> texts;
        for (int index = 0; index < box.count(); ++index)
            texts.push_back(box.itemText(index).toStdString());
        return texts;
    }

    // Selecting everything first makes the first key replace the old text instead of adding to it.
    // An empty text sends no key at all, so the old text then stays in the field and the caller
    // has to clear it by other means.
    static void Type(QComboBox& box, const QString& text)
    {
        box.lineEdit()->selectAll();
        QTest::keyClicks(box.lineEdit(), text);
    }

    // The dialog as it shows, and set on a screen of the size, both saved
    // into the build folder.
    static void Picture(QDialog& dialog, const std::string& name)
    {
        dialog.show();
        // Lets the pending layout and paint events run, so that the grab shows the finished
        // dialog.
        QApplication::processEvents();
        const QImage picture = dialog.grab().toImage();
        // A failed ASSERT in here returns from this helper only; the calling test goes on with its
        // next line.
        ASSERT_FALSE(picture.isNull());
        ASSERT_TRUE(picture.save(QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/" + name + ".png")));
        for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
            QImage desktop(screen, QImage::Format_ARGB32_Premultiplied);
            desktop.fill(QColor(40, 46, 32));
            QPainter painter(&desktop);
            // Centres the picture: one 300 pixels wide starts at x = 362 on the 1024 screen and at
            // x = 810 on the 1920 one.
            painter.drawImage((screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 2, picture);
            // The painter has to finish with the image before the image is saved.
            painter.end();
            const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/" + name + "-" +
                                     std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + ".png";
            ASSERT_TRUE(desktop.save(QString::fromStdString(file)));
        }
        // Hidden but neither accepted nor rejected, so a test can go on typing and clicking after
        // the picture.
        dialog.hide();
    }
};

TEST_F(TCPIPConfigureDialogTest, ANewClientDialogShowsLocalhostAnd1944WithAnEmptyHistory)
{
    Win32TCPIPClientConfigureDialog dialog("localhost", 1944);
    EXPECT_EQ(dialog.windowTitle(), "Configure TCP/IP Client");
    EXPECT_EQ(dialog.GetHostBox()->currentText(), "localhost");
    EXPECT_EQ(dialog.GetPortBox()->currentText(), "1944");
    // The default host stands in the edit field only; it does not count as a past entry.
    EXPECT_EQ(dialog.GetHostBox()->count(), 0);
    EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
    Picture(dialog, "tcpip-client-dialog");
}

TEST_F(TCPIPConfigureDialogTest, TheClientDialogListsWhatWasSavedAndSavesTheNewEntryFirst)
{
    // The two histories get different lengths, so a mix-up of their keys would show in the lists.
    Save("RemoteAddress", {"10.0.0.5", "gamehost"});
    Save("RemotePort", {"2000"});
    Win32TCPIPClientConfigureDialog dialog("localhost", 1944);
    // Its own values in the fields, the past ones in the lists.
    EXPECT_EQ(dialog.GetHostBox()->currentText(), "localhost");
    EXPECT_EQ(Listed(*dialog.GetHostBox()), (std::vector<std::string>{"10.0.0.5", "gamehost"}));
    EXPECT_EQ(Listed(*dialog.GetPortBox()), std::vector<std::string>{"2000"});
    Type(*dialog.GetHostBox(), "192.168.1.9");
    Type(*dialog.GetPortBox(), "2500");
    Picture(dialog, "tcpip-client-dialog-history");
    QTest::mouseClick(dialog.GetOkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetHost(), "192.168.1.9");
    EXPECT_EQ(dialog.GetPort(), 2500);
    EXPECT_EQ(Saved("RemoteAddress"), (std::vector<std::string>{"192.168.1.9", "10.0.0.5", "gamehost"}));
    EXPECT_EQ(Saved("RemotePort"), (std::vector<std::string>{"2500", "2000"}));
}

TEST_F(TCPIPConfigureDialogTest, OkWaitsForAnAddressAndAPortNumber)
{
    Win32TCPIPClientConfigureDialog dialog("localhost", 1944);
    // The cases run on one dialog, each typed over the one before, so OK has to switch off and on
    // again as the text changes. Ports 65535 and 65536 sit on either side of the upper limit, and
    // a host of blanks counts as none. With "19a4" the letter must not simply be dropped: the
    // field would then hold 194 and OK would be enabled.
    struct Case
    {
        const char* host;
        const char* port;
        bool ok;
    } const cases[] = {
        {"gamehost", "1944", true}, {"gamehost", "65535", true}, {"  ", "1944", false}, {"gamehost", "", false},
        {"gamehost", "0", false},   {"gamehost", "65536", false}, {"gamehost", "19a4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " / " + c.port);
        Type(*dialog.GetHostBox(), c.host);
        Type(*dialog.GetPortBox(), c.port);
        // Type sends no keys for an empty text. Without this line the field would keep the 1944 of
        // the case before, and OK would be enabled beside "gamehost".
        if (std::string(c.port).empty())
            dialog.GetPortBox()->setEditText("");
        EXPECT_EQ(dialog.GetOkButton()->isEnabled(), c.ok);
    }
    // A disabled OK never closes the dialog, and nothing is saved.
    dialog.accept();
    // The last case left "19a4" in the port field, so accept() has to refuse by itself even when
    // it is called without the button.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Saved("RemoteAddress").empty());
}

TEST_F(TCPIPConfigureDialogTest, TheServerDialogShows1944ListsItsPortsAndSavesTheChosenOne)
{
    // The default port is also in the saved list, yet it must be listed once and stay in its saved
    // place.
    Save("ListenPort", {"1944", "3000"});
    Win32TCPIPServerConfigureDialog dialog(1944);
    EXPECT_EQ(dialog.windowTitle(), "Configure TCP/IP Server");
    EXPECT_EQ(dialog.GetPortBox()->currentText(), "1944");
    EXPECT_EQ(Listed(*dialog.GetPortBox()), (std::vector<std::string>{"1944", "3000"}));
    Picture(dialog, "tcpip-server-dialog");
    Type(*dialog.GetPortBox(), "3000");
    QTest::mouseClick(dialog.GetOkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.GetPort(), 3000);
    // The text typed was in the list already: saved once, first.
    EXPECT_EQ(Saved("ListenPort"), (std::vector<std::string>{"3000", "1944"}));
}

TEST_F(TCPIPConfigureDialogTest, AnEmptyFieldSavesTheListAsItIs)
{
    Save("ListenPort", {"2000", "3000"});
    HistoryComboBox box("TCP/IP", "ListenPort");
    box.LoadHistory();
    // A box used by itself shows its first entry after loading, whereas the client dialog puts its
    // own values in the fields over the loaded history.
    EXPECT_EQ(box.currentText(), "2000");
    box.setEditText("");
    box.SaveHistory();
    // A blank field is not taken as an entry, and it does not wipe the entries already there.
    EXPECT_EQ(Saved("ListenPort"), (std::vector<std::string>{"2000", "3000"}));

    HistoryComboBox empty("TCP/IP", "Nothing");
    empty.LoadHistory();
    empty.SaveHistory();
    // Count is read directly because Saved returns an empty list both for a Count of 0 and for
    // none at all. Saving an empty history has to write the 0.
    EXPECT_EQ(FPSettingsStore::Get().GetInt("TCP/IP", "Nothing.Count"), 0);
}

// The transport asks through the dialogs the user interface installs.
TEST_F(TCPIPConfigureDialogTest, TheTransportIsConfiguredThroughTheDialogs)
{
    Win32TCPIPConfigureDialogs::Install(std::make_unique<QtTCPIPConfigureDialogs>());
    // Configure does not return until its modal dialog is closed, so the answer must be queued
    // beforehand. The zero timer fires once the dialog's own event loop runs, when the dialog is
    // the active modal widget.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<Win32TCPIPClientConfigureDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->GetHostBox()->setEditText("example.lan");
        dialog->GetPortBox()->setEditText("2100");
        dialog->accept();
    });
    Win32TCPIPClientConnection connection;
    EXPECT_TRUE(connection.Configure());
    EXPECT_EQ(connection.GetHost(), "example.lan");
    EXPECT_EQ(connection.GetPort(), 2100);

    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<Win32TCPIPServerConfigureDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    Win32TCPIPListener listener;
    EXPECT_FALSE(listener.Configure());
    EXPECT_EQ(listener.GetPort(), 65535);
    // With no dialogs installed Configure has to return false by itself. No timer is queued to
    // close a dialog here, so one that opened would hold up the test. This also leaves nothing
    // installed for later tests.
    Win32TCPIPConfigureDialogs::Install(nullptr);
    EXPECT_FALSE(listener.Configure());
}
} // namespace
