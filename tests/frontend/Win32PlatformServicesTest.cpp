/*
 * Checks the desktop services that the game reaches through its own interfaces but that are built
 * on Qt: message boxes, the working window, message pumping, the wait cursor, file dialogs, the
 * settings store and the start-up that installs them. Dialogs are mostly built or configured and
 * then inspected without being run. Several services are installed through global pointers, so the
 * tests that set one take it back before the object behind it is used again by another test.
 * Settings are sent to a temporary folder, which keeps the user's own profile out of it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QStandardPaths>
#include <QPointer>
#include <QTimer>

#include <string>
#include <fstream>

#include "foundation/FPAlert.h"
#include "foundation/FPApplication.h"
#include "foundation/FPAskSave.h"
#include "foundation/FPFactory.h"
#include "foundation/FPSystem.h"
#include "foundation/FPUIOptions.h"
#include "foundation/FPWorkingWindowDisplay.h"
#include "platform/TempFolder.h"
#include "frontend/QtApplicationLayer.h"
#include "frontend/QtWindow.h"
#include "frontend/Win32Factory.h"
#include "frontend/Win32FileDialog.h"
#include "frontend/Win32MessageBox.h"
#include "frontend/Win32PlatformServices.h"
#include "frontend/Win32SettingsStore.h"
#include "frontend/Win32System.h"
#include "frontend/FGWorkingWindow.h"
#include "frontend/FGWorkingWindowDialog.h"

namespace {

// The program's one application comes from QtTestEnvironment.cpp.
QApplication& App() { return *static_cast<QApplication*>(QCoreApplication::instance()); }

// Widgets need a running application object, so these tests depend on the environment having
// created it before the first set-up.
class QtTest : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
};

using Win32MessageBoxTest = QtTest;

TEST_F(Win32MessageBoxTest, BoxesAreCaptionedAndCarryTheirButtons) {
  // Build returns the finished box without running it, so its texts and buttons can be read with
  // no one there to answer.
  auto box = Win32MessageBox::Build(QMessageBox::Question,
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, "Save changes?");
  EXPECT_EQ(box->windowTitle(), "Tarvex 2");
  EXPECT_EQ(box->text(), "Save changes?");
  EXPECT_EQ(box->icon(), QMessageBox::Question);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

TEST_F(Win32MessageBoxTest, QuestionAnswersAreTwoZeroAndOne) {
  EXPECT_EQ(Win32MessageBox::AnswerFor(QMessageBox::Yes), FPAskSave::kYes);
  EXPECT_EQ(Win32MessageBox::AnswerFor(QMessageBox::No), FPAskSave::kNo);
  EXPECT_EQ(Win32MessageBox::AnswerFor(QMessageBox::Cancel), FPAskSave::kCancel);
  // A button that is not one of the three answers gives -1, which keeps it apart from yes, no and
  // cancel.
  EXPECT_EQ(Win32MessageBox::AnswerFor(QMessageBox::Ok), -1);
}

// Puts the fixture's window in place as the global working window, which the displays and the free
// status functions then use. It is taken out again in TearDown, before the member is destroyed.
class FGWorkingWindowTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    SetWorkingWindowImp(&m_window);
  }
  void TearDown() override { SetWorkingWindowImp(nullptr); }
  FGWorkingWindow m_window;
};

TEST_F(FGWorkingWindowTest, ShownWhileDisplaysLastAndRestoredWhenNested) {
  {
    // A display shows the window when it is made and gives it up when its block ends, so the
    // nested blocks here stand for one long task started inside another.
    FPWorkingWindowDisplay outer("Loading", "Loading the scenario");
    ASSERT_NE(m_window.GetDialog(), nullptr);
    EXPECT_TRUE(m_window.GetDialog()->isVisible());
    // isVisibleTo asks whether the line itself is hidden within the dialog, so the answer does not
    // depend on the dialog being on the screen.
    EXPECT_FALSE(m_window.GetStatusLine()->isVisibleTo(m_window.GetDialog()));
    SetWorkingStatusPercent("Units", CPodFloat(0.5));
    EXPECT_EQ(m_window.GetStatusLine()->text(), "Units (50%)");
    {
      FPWorkingWindowDisplay inner("Upgrading", "Upgrading the map");
      EXPECT_EQ(m_window.GetDialog()->windowTitle(), "Upgrading");
      EXPECT_EQ(m_window.GetTextLine()->text(), "Upgrading the map");
    }
    // The end of the inner display brings back the outer title and text, and the outer status line
    // with its 50% is there again as well.
    EXPECT_EQ(m_window.GetDialog()->windowTitle(), "Loading");
    EXPECT_EQ(m_window.GetTextLine()->text(), "Loading the scenario");
    EXPECT_EQ(m_window.GetStatusLine()->text(), "Units (50%)");
    EXPECT_TRUE(m_window.GetStatusLine()->isVisibleTo(m_window.GetDialog()));
  }
  EXPECT_EQ(m_window.GetDialog(), nullptr);
}

TEST_F(FGWorkingWindowTest, TextsSetTwiceReuseTheBoxAndACloseMakesTheNextChangeANewOne) {
  m_window.SetTitleAndText("Joining", "Connecting...");
  FGWorkingWindowDialog* box = FGWorkingWindow::GetBox();
  ASSERT_NE(box, nullptr);
  // The guarded pointer turns null when the dialog is deleted. It proves later that Hide destroys
  // the dialog and does not just make it invisible.
  const QPointer<QDialog> first = m_window.GetDialog();
  m_window.SetTitleAndText("Joining", "Waiting for the host...");
  EXPECT_EQ(FGWorkingWindow::GetBox(), box);
  EXPECT_EQ(m_window.GetDialog(), first.data());
  EXPECT_EQ(first->windowTitle(), "Joining");
  EXPECT_EQ(m_window.GetTextLine()->text(), "Waiting for the host...");
  // The second line shows once it has a text; a progress is cut to whole percent.
  EXPECT_FALSE(m_window.GetStatusLine()->isVisibleTo(first));
  m_window.SetStatusPercent("Receiving", CPodFloat(0.5));
  EXPECT_EQ(m_window.GetStatusLine()->text(), "Receiving (50%)");
  EXPECT_TRUE(m_window.GetStatusLine()->isVisibleTo(first));
  // Cutting keeps 99.9% at 99, so 100% is not shown before the work is complete.
  m_window.SetStatusPercent("Receiving", CPodFloat(0.999));
  EXPECT_EQ(m_window.GetStatusLine()->text(), "Receiving (99%)");
  first->resize(320, first->sizeHint().height());
  first->grab().save(QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/working-window.png"), "PNG");
  m_window.Hide();
  EXPECT_EQ(FGWorkingWindow::GetBox(), nullptr);
  EXPECT_TRUE(first.isNull());
  // With no box open, a status alone makes a new one, and the title and first line get default
  // texts in place of the earlier ones.
  m_window.SetStatus("Again");
  ASSERT_NE(FGWorkingWindow::GetBox(), nullptr);
  EXPECT_EQ(FGWorkingWindow::GetBox()->GetWindow()->windowTitle(), "Tarvex");
  EXPECT_EQ(m_window.GetTextLine()->text(), "Please wait");
  // The box is reached through a static call and so is shared beyond this window. It is closed
  // here to leave none behind for the next test.
  m_window.Hide();
}

using Win32SystemTest = QtTest;

// Pumping messages inside a running loop can swallow a quit meant for the outer loop. The result 0
// shows that the quit got through, while 3 would come from the timer below.
TEST_F(Win32SystemTest, AQuitDuringPumpingStillEndsTheMainLoop) {
  Win32System system;
  SetSystemImp(&system);
  bool pumped = false;
  QTimer::singleShot(0, [&] {
    // Queued, so that the quit does not act at once but is met by FPProcessMessages on the next
    // line, inside the nested pumping.
    QMetaObject::invokeMethod(&App(), &QCoreApplication::quit, Qt::QueuedConnection);
    FPProcessMessages();
    pumped = true;
  });
  // Should the quit be lost, this ends the loop with another code.
  QTimer::singleShot(5000, [] { QCoreApplication::exit(3); });
  EXPECT_EQ(App().exec(), 0);
  EXPECT_TRUE(pumped);
  SetSystemImp(nullptr);
}

using Win32FactoryTest = QtTest;

TEST_F(Win32FactoryTest, WaitCursorShowsWhileItLives) {
  Win32Factory factory;
  {
    // The cursor object holds the override for as long as it exists, and the end of the block must
    // take it off again.
    auto cursor = factory.CreateWaitCursor();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

using Win32FileDialogTest = QtTest;

// The filter text is a run of label and pattern pairs split by bars. A label that already shows
// its pattern in brackets is kept as it is, while "Pictures" with *.bmp;*.png gets the patterns
// added, with the semicolon turned into a blank. A label with no pattern after it still gives an
// entry, with empty brackets.
TEST_F(Win32FileDialogTest, FiltersBecomeNameFilters) {
  EXPECT_EQ(Win32FileDialog::ConvertFilter(
                "Tarvex Scenarios (*.tvs)|*.tvs|Tarvex Saved Games (*.tvg)|*.tvg|All Files (*.*)|*.*||"),
            (QStringList{"Tarvex Scenarios (*.tvs)", "Tarvex Saved Games (*.tvg)", "All Files (*.*)"}));
  EXPECT_EQ(Win32FileDialog::ConvertFilter("Pictures|*.bmp;*.png||"), QStringList{"Pictures (*.bmp *.png)"});
  EXPECT_TRUE(Win32FileDialog::ConvertFilter("").isEmpty());
  EXPECT_EQ(Win32FileDialog::ConvertFilter("Odd|"), QStringList{"Odd ()"});
}

TEST_F(Win32FileDialogTest, SaveDialogIsSetUpFromTheRequest) {
  TempFolder folder;
  FPFileDialogRequest request;
  request.save = true;
  request.title = "Save Game";
  request.defaultExtension = ".tvg";
  request.proposedName = "turn1.tvg";
  request.filter = "Tarvex Saved Games (*.tvg)|*.tvg|All Files (*.*)|*.*||";
  // A folder that really exists, so the dialog can take it as its directory and report it back.
  request.startFolder = folder.Path();
  QFileDialog dialog;
  Win32FileDialog::Configure(dialog, request);
  EXPECT_EQ(dialog.windowTitle(), "Save Game");
  EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
  // The dialog keeps the suffix without the leading dot of the request's extension.
  EXPECT_EQ(dialog.defaultSuffix(), "tvg");
  EXPECT_EQ(dialog.directory().absolutePath(), QString::fromStdString(folder.Path().string()));
  EXPECT_EQ(dialog.nameFilters(), (QStringList{"Tarvex Saved Games (*.tvg)", "All Files (*.*)"}));
}

class Win32SettingsStoreTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    // setPath affects only QSettings objects made after it, so it has to come before a test opens
    // its first store.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(m_folder.Path().string()));
  }
  TempFolder m_folder;
};

TEST_F(Win32SettingsStoreTest, ValuesLandInTheConfigurationFolderAndSurvive) {
  {
    Win32SettingsStore store("Veltrane Studio", "Tarvex2");
    EXPECT_TRUE(store.GetFileName().startsWith(QString::fromStdString(m_folder.Path().string())));
    EXPECT_TRUE(store.GetFileName().contains("Veltrane Studio"));
    store.PutInt("UI Options", "Orders Dialog Status", 0);
    store.PutString("TCP/IP", "RemoteAddress", "localhost");
    // The bytes include a 0 in the middle and a 255, which would be lost or changed if the data
    // were treated as plain text.
    store.PutBinary("UI Options", "Orders Dialog Pos", {1, 2, 0, 255});
  }
  Win32SettingsStore store("Veltrane Studio", "Tarvex2");
  // The stored value is 0, so this also shows that a zero is told apart from a value that is not
  // there.
  EXPECT_EQ(store.GetInt("UI Options", "Orders Dialog Status"), 0);
  EXPECT_EQ(store.GetString("TCP/IP", "RemoteAddress"), "localhost");
  EXPECT_EQ(store.GetBinary("UI Options", "Orders Dialog Pos"), (std::vector<uint8_t>{1, 2, 0, 255}));
  // Asking for a value as another kind gives nothing, and no converted number: bytes or text read
  // as an int, or an int read as bytes.
  EXPECT_FALSE(store.GetInt("UI Options", "Orders Dialog Pos"));
  EXPECT_FALSE(store.GetInt("TCP/IP", "RemoteAddress"));
  EXPECT_FALSE(store.GetBinary("UI Options", "Orders Dialog Status"));
}

TEST_F(Win32SettingsStoreTest, DamagedFileGivesTheDefaults) {
  QString file;
  {
    // Used only to learn the file's name. It is closed before the damaged text is written, so it
    // cannot write over it afterwards.
    Win32SettingsStore probe("Veltrane Studio", "Tarvex2");
    file = probe.GetFileName();
  }
  // No value has been stored yet, so the folder for the file may not exist, and opening the stream
  // would then fail.
  std::filesystem::create_directories(std::filesystem::path(file.toStdString()).parent_path());
  // The stream is a temporary and closes at the end of this statement, so the whole text is in the
  // file before the store opens it.
  std::ofstream(file.toStdString(), std::ios::binary) << "[UI Options\n\xff\xfe=\x01\nOrders Dialog Status=\n@@@";
  FPSettingsStore::Install(std::make_unique<Win32SettingsStore>("Veltrane Studio", "Tarvex2"));
  EXPECT_EQ(GetUIOptionInt(3), 2);
  // Both start at 5 so that the zeros below must have been written by the call and cannot be left
  // over.
  int32_t x = 5;
  int32_t y = 5;
  GetProfilePoint("UI Options", "Orders Dialog Pos", x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Takes the global store out again, so later tests do not read from a folder that is gone.
  FPSettingsStore::Install(nullptr);
}

class StartingApplication : public FPApplication {
 public:
  std::string GetTitle() const override { return "Tarvex 2"; }
};

// The game's application on the Qt layer, with the desktop's services
// installed as the start-up does, and the profile kept in a folder of the test.
class Win32PlatformServicesStartUpTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(m_folder.Path().string()));
  }
  // Runs after each test of this fixture, including the one that installs nothing, so Uninstall
  // has to cope with that case.
  void TearDown() override { Win32PlatformServices::Uninstall(); }

  TempFolder m_folder;
  StartingApplication m_application;
  int m_argc = 0;
  QtApplicationLayer m_layer{m_argc, nullptr, m_application};
};

TEST_F(Win32PlatformServicesStartUpTest, TheProfileFollowsTheNamesTheStartUpRecords) {
  ASSERT_TRUE(Win32PlatformServices::Install());
  // No key yet: there is no profile to keep a value in.
  PutUIOptionInt(3, 0);
  EXPECT_EQ(GetUIOptionInt(3), 2);

  // InitInstance names the profile after the executable, without folder or extension. From here on
  // there is a place to keep values, so the same put that had no effect above now works.
  ASSERT_TRUE(m_application.InitInstance());
  const std::string early = PlatformApplication::GetExecutablePath().stem().string();
  ASSERT_EQ(m_application.GetProfileName(), early);
  PutUIOptionInt(3, 1);
  EXPECT_EQ(GetUIOptionInt(3), 1);
  // A second store opened by name shows where the value went, which reading it back through the
  // option functions alone would not.
  Win32SettingsStore earlyProfile("Veltrane Studio", QString::fromStdString(early));
  EXPECT_EQ(earlyProfile.GetInt("UI Options", "Orders Dialog Status"), 1);

  // The start-up's last step names the game's profile: from then on values
  // are read and kept there.
  m_application.SetProfileName(kFPApplicationProfileName);
  // The 1 stays behind in the early profile. The new one has no such value yet, so the option
  // gives its default of 2 again.
  EXPECT_EQ(GetUIOptionInt(3), 2);
  PutUIOptionInt(3, 0);
  EXPECT_EQ(GetUIOptionInt(3), 0);
  Win32SettingsStore game("Veltrane Studio", "Tarvex2");
  EXPECT_EQ(game.GetInt("UI Options", "Orders Dialog Status"), 0);
  EXPECT_TRUE(game.GetFileName().startsWith(QString::fromStdString(m_folder.Path().string())));
}

TEST_F(Win32PlatformServicesStartUpTest, BoxesDialogsAndTheWorkingWindowBelongToTheMainWindow) {
  ASSERT_TRUE(Win32PlatformServices::Install());
  EXPECT_EQ(Win32PlatformServices::GetMainWindow(), nullptr);
  // The box is a temporary and is gone at the end of the statement. With no main window it has no
  // parent.
  EXPECT_EQ(Win32MessageBox::Build(QMessageBox::Critical, QMessageBox::Ok, "x")->parentWidget(), nullptr);

  QWidget main;
  {
    QtWindow handle(&main);
    // From here the main window is found through the handle, and boxes built afterwards take the
    // widget behind it as their parent.
    FPApplication::SetMainWindow(&handle);
    EXPECT_EQ(Win32PlatformServices::GetMainWindow(), &main);
    EXPECT_EQ(Win32MessageBox::Build(QMessageBox::Critical, QMessageBox::Ok, "x")->parentWidget(), &main);
    {
      // Has a block of its own so that the working window's dialog, a child of the main window, is
      // gone before the next step puts another window in its place.
      FGWorkingWindow working;
      SetWorkingWindowImp(&working);
      FPWorkingWindowDisplay display("Loading", "Loading the map");
      ASSERT_NE(working.GetDialog(), nullptr);
      EXPECT_EQ(working.GetDialog()->parentWidget(), &main);
    }
    SetWorkingWindowImp(nullptr);

    // A dialog takes the place for its lifetime and gives it back.
    QDialog dialog;
    {
      QtWindow dialogHandle(&dialog);
      PlatformWindow* previous = FPApplication::GetMainWindow();
      FPApplication::SetMainWindow(&dialogHandle);
      EXPECT_EQ(Win32PlatformServices::GetMainWindow(), &dialog);
      // The earlier window is put back while the dialog's handle still exists, so the main window
      // is not lost when that handle is destroyed.
      FPApplication::SetMainWindow(previous);
    }
    EXPECT_EQ(Win32PlatformServices::GetMainWindow(), &main);
  }
  // The handle went while it was the main window: no owner is left dangling.
  EXPECT_EQ(FPApplication::GetMainWindow(), nullptr);
  EXPECT_EQ(Win32PlatformServices::GetMainWindow(), nullptr);
}

TEST_F(Win32PlatformServicesStartUpTest, AFailureBeforeTheServicesAreInstalledShowsAPlainBox) {
  QString caption;
  QString text;
  // Closes the box once it shows, looking again until it does.
  QTimer closer;
  // FPAlert does not return until its box is closed, so the timer does the closing from within the
  // box's own loop. Until the box is the active modal widget the cast gives null and the timer
  // tries again 10 milliseconds later. The texts are copied before the close, while the box still
  // exists.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      caption = box->windowTitle();
      text = box->text();
      box->close();
    }
  });
  closer.start(10);
  FPAlert("Windows sockets initialization failed.");
  closer.stop();
  EXPECT_EQ(caption, "Tarvex 2");
  EXPECT_EQ(text, "Windows sockets initialization failed.");
}

}  // namespace
