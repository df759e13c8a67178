#include "shell/FGGameWindow.h"

#include "app/GameDocument.h"
#include "foundation/FPMapViewOptions.h"
#include "mapview/MapMessages.h"
#include "mapview/MapViewNotifier.h"
#include "mapview/Win32GameViewFrame.h"
#include "mapview/Win32MapView.h"
#include "shell/FGGameControlsDialog.h"
#include "shell/FGMsgLogDialog.h"
#include "shell/FGReplayVerdict.h"
#include "shell/FGReportActions.h"
#include "shell/FGSideBar.h"
#include "shell/FGSoundLevelControl.h"
#include "shell/FGIconRadioButton.h"
#include "shell/FGToolBarRow.h"
#include "tools/Win32ToolPalette.h"
#include "frontend/QtWindow.h"
#include "shell/Win32WindowFactory.h"
#include "shell/Win32GameDocument.h"
#include "app/GameEventThread.h"
#include "foundation/FPAlert.h"
#include "foundation/FPInfo.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPDateTime.h"
#include "platform/FPSettingsStore.h"
#include "scenario/ScenScenario.h"
#include "anim/Win32ScenarioView.h"
#include "estab/EstabForce.h"
#include "tasks/TaskEnumerations.h"
#include "tools/ToolNewTask.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"
#include "tools/Win32ToolView.h"

#include <QGridLayout>
#include <QLayout>
#include <QMessageBox>

#include <QCloseEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

static_assert(FGGameWindow::kSideBarWidth == FGSideBar::kWidth, "the layout gives the side bar its width");

FGGameWindow::FGGameWindow(Win32GameDocument& document, const std::string& title) : m_document(document)
{
    setObjectName("FGGameWindow");
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(40, 46, 32));
    colours.setColor(QPalette::WindowText, QColor(232, 222, 190));
    setPalette(colours);
    // The panel beside the map: the scenario's title, the way out of the
    // game and the status line (the orders are the orders palette's; the
    // overview, the clock and the speeds are the controls box's).
    m_panel = new QWidget(this);
    m_panel->setObjectName("panel");
    m_panel->setFixedWidth(kPanelWidth);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setAlignment(Qt::AlignTop);
    auto* name = new QLabel(QString::fromStdString(title), m_panel);
    QFont big = name->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    layout->addWidget(name);
    // The clock and the speeds are the controls box's.
    m_leave = new QPushButton("Leave Game", m_panel);
    m_leave->setObjectName("leave");
    layout->addWidget(m_leave);
    // The sounds' volume, whichever form the interface takes.
    auto* sound = new QWidget(m_panel);
    auto* soundRow = new QHBoxLayout(sound);
    soundRow->setContentsMargins(0, 4, 0, 0);
    auto* soundName = new QLabel("Sound", sound);
    soundRow->addWidget(soundName);
    m_soundLevel = new FGSoundLevelControl(QPoint(0, 0), sound);
    m_soundLevel->setFixedSize(FGSoundLevelControl::kWidth, FGSoundLevelControl::kHeight);
    soundRow->addWidget(m_soundLevel);
    soundRow->addStretch(1);
    layout->addWidget(sound);
    layout->addSpacing(12);
    m_status = new QLabel(m_panel);
    m_status->setObjectName("status");
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);
    m_ordersTimer.setSingleShot(true);
    m_ordersTimer.setInterval(kOrdersMilliseconds);
    connect(&m_ordersTimer, &QTimer::timeout, this, [this] { OnOrdersTimer(); });
    m_autoSaveTimer.setInterval(kAutoSaveMilliseconds);
    connect(&m_autoSaveTimer, &QTimer::timeout, this, [this] { AutoSave(); });
    connect(m_leave, &QPushButton::clicked, this, [this] {
        if (ConfirmLeavingUnsavedPlay(false))
            Notify(kLeaveGameCode, nullptr);
    });
    // The game's keys of the map view: Ctrl+1 (64 m) to Ctrl+6 (2 m), Ctrl+G.
    for (int key = 1; key <= 6; ++key) {
        auto* zoom = new QShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(key)), this);
        connect(zoom, &QShortcut::activated, this, [this, key] {
            if (Win32MapView* view = GetMapView())
                view->OnCommand(Win32MapView::kLastZoomCommand + 1 - key);
        });
    }
    auto* grid = new QShortcut(QKeySequence(QStringLiteral("Ctrl+G")), this);
    connect(grid, &QShortcut::activated, this, [this] {
        if (Win32MapView* view = GetMapView())
            view->OnCommand(Win32MapView::kGridCommand);
    });
}

FGGameWindow::~FGGameWindow()
{
    // Deleted without a close (the main window goes): the same ending.
    if (!m_closed) {
        m_closed = true;
        if (m_observingDocument)
            ReleaseMapFrame();
        if (m_toolView)
            m_toolView->Shutdown();
        m_toolView.reset();
        if (m_observingDocument)
            m_document.Detach(this);
        CloseDialogs();
        DeleteSideBar();
        m_reportActions.reset();
        ReleaseTools();
        SetToolStatusSink({});
        ToolSelections::SetChangeScheduler(nullptr);
        ReleaseToolSelections();
    }
}

void FGGameWindow::Update(std::int32_t code, void* data)
{
    if (code == kFPSubjectDestroyedCode && data == static_cast<FPSubject*>(&m_document)) {
        m_observingDocument = false;
        return;
    }
    if (code == GameDocument::kPlanChangedCode) {
        m_ordersSinceSave = true;
        StartOrdersTimer();
    } else if (code == kAutoSaveOnCode || code == kAutoSaveOffCode) {
        // The options tab asks through the document; the next game starts
        // the way the player left it.
        if (code == kAutoSaveOnCode)
            StartAutoSave();
        else
            StopAutoSave();
        FPSettingsStore::Get().PutInt(kViewOptionsSection, kAutoSaveKey, m_autoSave ? 1 : 0);
        SetStatusText(m_autoSave ? "Auto Save on: the game is saved every five minutes." : "Auto Save off.");
    } else
        UpdateWindowCommands(code, data);
}

void FGGameWindow::StartOrdersTimer()
{
    m_ordersTimer.start();
    m_ordersPending = true;
    m_pausedSave = false;
}

void FGGameWindow::OnOrdersTimer()
{
    m_ordersTimer.stop();
    if (!m_ordersPending)
        return;
    m_ordersPending = false;
    if (m_document.IsGameRunning())
        m_document.SendOrders();
}

void FGGameWindow::StartAutoSave()
{
    m_autoSave = true;
    m_pausedSave = false;
    m_autoSaveNumber = 0;
    m_autoSaveTimer.start();
}

void FGGameWindow::StopAutoSave()
{
    m_autoSave = false;
    m_pausedSave = false;
    m_autoSaveTimer.stop();
}

std::filesystem::path FGGameWindow::AutoSavePath(std::int32_t number)
{
    return FPContentFolders::GetFolder("Saved Games") / ("AutoSave #" + std::to_string(number) + ".tvg");
}

bool FGGameWindow::AutoSave()
{
    if (!NoSaveInProgress() || !m_document.IsGameRunning())
        return false;
    m_saveInProgress = true;
    const std::int32_t speed = m_document.GetLocalSpeed();
    const FPDateTime runUntil = m_document.GetLocalRunUntil();
    bool written = false;
    // One auto-save per paused stretch, until the plan changes.
    if (speed != 0 || !m_pausedSave) {
        if (speed == 0)
            m_pausedSave = true;
        m_document.SetLocalSpeed(0);
        // The orders go before the file is written.
        if (m_ordersPending)
            OnOrdersTimer();
        m_autoSaveNumber = m_autoSaveNumber >= kAutoSaveFiles ? 1 : m_autoSaveNumber + 1;
        const std::filesystem::path path = AutoSavePath(m_autoSaveNumber);
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        written = m_document.SaveGameAs(path);
        if (written) {
            MarkSaved();
            RememberView(path);
            SetStatusText(QStringLiteral("Game auto saved to %1.")
                              .arg(QString::fromStdString(path.filename().string())));
        }
        if (written)
            MapMessages::Add("Game auto saved.", MapMessages::kReport, FPPoint<std::int32_t>(-1, -1), -1,
                             kSavedMessageColour, 1);
        if (!written)
            QMessageBox::critical(this, "Auto Save Failed",
                                  QStringLiteral("Failed trying to auto save game: %1")
                                      .arg(QString::fromStdString(path.string())));
        // The speed and its run-until in one step: the woken simulation
        // thread must not run without the time to stop at. The run-until
        // alone again when the speed did not change (a save while paused).
        m_document.SetLocalSpeed(speed, runUntil);
        m_document.SetLocalRunUntil(runUntil);
    }
    m_saveInProgress = false;
    return written;
}

bool FGGameWindow::Create(QWidget* parent)
{
    setParent(parent);
    setGeometry(parent != nullptr ? parent->rect() : QRect(0, 0, 800, 600));
    // The map of the game, through the document's tiles, fills the rest.
    m_document.ResetMapGraphics(false);
    m_mapFrame = m_document.CreateGameViewFrame();
    if (!m_mapFrame->Create(QRect(0, 0, std::max(1, width() - kPanelWidth), height()), this))
        return false;
    // The view takes the display settings the last game's view left, and a
    // Yes to the quit question of its close saves through the save dialog.
    m_document.AddView(*m_mapFrame);
    m_document.SetSaveHandler([this] {
        m_lastSaveWritten = false;
        SaveGame();
        return m_lastSaveWritten;
    });
    // The map and its panel above the row of bars.
    m_topArea = new QWidget(this);
    auto* row = new QHBoxLayout(m_topArea);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_mapFrame, 1);
    row->addWidget(m_panel);
    m_timer = startTimer(kRefreshMilliseconds);
    // The map tools: the arrow to begin with; the selection's changes of one
    // pass of the event loop become one notification after it.
    if (auto* view = dynamic_cast<Win32ScenarioView*>(GetMapView())) {
        m_toolView = std::make_unique<Win32ToolView>(view, &m_document);
        // The map's context menu opens the data dialogs the window has.
        m_toolView->SetCommandTarget([this](std::int32_t command) { return OnCommand(command); },
                                     [this](std::int32_t command) {
                                         constexpr std::pair<std::int32_t, std::int32_t> kDialogOf[] = {
                                             {7430, 15}, {7431, 12}, {7434, 14}, {7435, 13}, {7436, 11}};
                                         for (const auto& [menuCommand, type] : kDialogOf)
                                             if (menuCommand == command)
                                                 return GetDialog(type) != nullptr;
                                         return false;
                                     });
    }
    ToolSelections::SetChangeScheduler([] {
        QTimer::singleShot(0, [] { GetToolSelections().NotifyIfChanged(); });
    });
    SelectTool(ToolId::kArrow);
    // The older form of the interface: the side bar at the left edge, which
    // the layout then gives its full width and the window's height.
    if (!m_document.GetNewStyleUI()) {
        m_sideBar = new FGSideBar(m_document, GetMapView(), this, [this](std::int32_t command) { OnCommand(command); });
        if (!m_sideBar->Create(this, QRect(0, 0, 10, height())))
            return false;
        resizeEvent(nullptr);
    }
    SetToolStatusSink([this](const std::string& text) { SetStatusText(QString::fromStdString(text)); });
    // The tool bars along the bottom, laid out with the window's bars; the
    // game bar's Menu and Surrender run the window's commands. Each report's
    // action is carried out once, here.
    m_toolBars = new FGToolBarRow(m_document, GetMapView(), this);
    m_menuButton = m_toolBars->GetMenuButton();
    m_surrenderButton = m_toolBars->GetSurrenderButton();
    m_reportActions = std::make_unique<FGReportActions>(m_document);
    // The floating dialogs, the controls box and the message log among them.
    BuildDialogs();
    // The task tool palette, up only when asked for; closing it hides it.
    {
        // One palette a game, from the program's window factory.
        QtWindow handle(this);
        ToolPalette* made = Win32WindowFactory::GetOrMake().CreateToolPalette(true, &handle);
        m_taskToolPalette = dynamic_cast<Win32ToolPalette*>(made);
        if (m_taskToolPalette != nullptr)
            m_taskToolPalette->hide();
        else
            delete made;
    }
    // A dialog bar button whose dialog this game cannot show yet says so
    // instead of doing nothing (the controls box is rebuilt by its toggle).
    for (int index = 1; index < FGToolBarRow::kDialogButtons - 1; ++index) {
        QPushButton* button = m_toolBars->GetDialogButton(index);
        if (button == nullptr || GetDialog(index + 1) != nullptr)
            continue;
        button->setEnabled(false);
        button->setToolTip(button->toolTip() + " (not available yet)");
    }
    // The keys the view bar's tooltips name: G the grid, U the units, J the objectives.
    const std::pair<const char*, int> viewKeys[] = {{"G", 0}, {"U", 1}, {"J", 3}};
    for (const auto& [key, index] : viewKeys) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key)), this);
        // Also while a floating dialog has the keyboard, as the dialog keys.
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, index = index] {
            if (QAbstractButton* button = m_toolBars->GetViewButton(index))
                button->click();
        });
    }
    m_document.Attach(this);
    m_observingDocument = true;
    if (FPSettingsStore::Get().GetInt(kViewOptionsSection, kAutoSaveKey).value_or(0) != 0)
        StartAutoSave();
    // What the game opened with is on file (a new game's scenario, a save).
    MarkSaved();
    Refresh();
    show();
    // The map takes its size now, so the first view fits it; once more when
    // the window's events have laid it out for good.
    if (m_topArea->layout() != nullptr)
        m_topArea->layout()->activate();
    ShowFirstView();
    const Win32MapView* first = GetMapView();
    const int firstZoom = first != nullptr ? first->GetZoom() : 0;
    const QPoint firstOffset = first != nullptr ? first->GetScrollOffset() : QPoint();
    QTimer::singleShot(0, this, [this, firstZoom, firstOffset] {
        // Unless the player (or a test) has moved the map meanwhile.
        const Win32MapView* view = GetMapView();
        if (!m_closed && view != nullptr && view->GetZoom() == firstZoom && view->GetScrollOffset() == firstOffset)
            ShowFirstView();
    });
    m_mapFrame->GetView()->setFocus();
    m_dialogLists.ShowAll();
    if (!m_dialogLists.IsShown(GetDialog(6)))
        RepostMapMessages();
    return true;
}

void FGGameWindow::ReleaseMapFrame()
{
    // The view's display settings go to the profile for the next game.
    if (m_mapFrame != nullptr)
        m_document.RemoveView(*m_mapFrame);
    m_document.SetSaveHandler({});
}

void FGGameWindow::DeleteSideBar()
{
    delete m_sideBar;
    m_sideBar = nullptr;
}

Win32MapView* FGGameWindow::GetMapView() const
{
    return m_mapFrame != nullptr ? m_mapFrame->GetView() : nullptr;
}

void FGGameWindow::Refresh()
{
    RefreshSurrenderButton();
    // A change of the main view's options, however it was made (a bar, a
    // key, a menu), is announced once, so the bars show it.
    if (Win32MapView* view = GetMapView())
        if (FPMapViewOptions* options = view->GetOptions(); options != nullptr &&
                                                            options->GetChangeCount() != m_optionsChangeCount) {
            m_optionsChangeCount = options->GetChangeCount();
            MapViewNotifier::Get().Notify(MapViewNotifier::kDisplayOptionChanged, options);
        }
    CheckReplayEnd();
    // The reports over the map age whether or not the map is redrawn.
    if (m_reportClock)
        MapMessages::AgeAt(m_reportClock());
    else
        MapMessages::Age();
}

void FGGameWindow::SetStatusText(const QString& text)
{
    if (m_status != nullptr)
        m_status->setText(text);
}

QString FGGameWindow::GetStatusText() const
{
    return m_status != nullptr ? m_status->text() : QString();
}

void FGGameWindow::CheckReplayEnd()
{
    if (m_replayRecorder == nullptr || m_replayEndShown || m_closed)
        return;
    // The recorder is read once the simulation thread has left its loop:
    // nothing writes it any more.
    const GameEventThread* thread = m_document.GetEventThread();
    if (thread == nullptr || !thread->GetRunState().loopEnded || !FGReplayVerdict::HasEnded(*m_replayRecorder))
        return;
    m_replayEndShown = true;
    bool wrong = false;
    const std::string text = FGReplayVerdict::Describe(*m_replayRecorder, &wrong);
    SetStatusText(QString::fromStdString(text));
    QTimer::singleShot(0, this, [text, wrong] { ShowReplayVerdict(text, wrong); });
}

void FGGameWindow::ShowReplayVerdict(const std::string& text, bool wrong)
{
    // A replay that went wrong is an alert; one that played its recording
    // through is only news.
    if (wrong)
        FPAlert alert(text.c_str());
    else
        FPInfo info(text.c_str());
}

void FGGameWindow::ShowReplayVerdictAtGameOver()
{
    if (m_replayRecorder == nullptr || m_replayEndShown || m_closed)
        return;
    std::string text;
    bool wrong = false;
    {
        // The simulation thread reads the recording only under its state
        // lock, and may still be running its loop.
        std::unique_lock<std::mutex> lock;
        GameEventThread* thread = m_document.GetEventThread();
        if (thread != nullptr)
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
        const ScenScenario* scenario = m_document.GetScenario();
        const std::uint32_t minutes = scenario != nullptr ? scenario->GetCurrentTime().GetMinutes() : 0;
        text = FGReplayVerdict::DescribeGameOver(*m_replayRecorder, minutes, &wrong);
    }
    m_replayEndShown = true;
    SetStatusText(QString::fromStdString(text));
    ShowReplayVerdict(text, wrong);
}

void FGGameWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        Refresh();
    else
        QWidget::timerEvent(event);
}

void FGGameWindow::closeEvent(QCloseEvent* event)
{
    // While the window is up a close only asks whether to quit; the main
    // window hides it before it closes it at the end of a game.
    if (!m_closed && !isHidden()) {
        event->ignore();
        OnCommand(kCloseCommand);
        return;
    }
    event->accept();
    if (m_closed)
        return;
    m_closed = true;
    if (m_observingDocument)
        ReleaseMapFrame();
    if (m_timer != 0)
        killTimer(m_timer);
    m_timer = 0;
    // Orders still waiting go now, while the game still takes them.
    if (m_ordersPending)
        OnOrdersTimer();
    m_ordersTimer.stop();
    // Auto-save stays as the player left it for the next game.
    FPSettingsStore::Get().PutInt(kViewOptionsSection, kAutoSaveKey, m_autoSave ? 1 : 0);
    StopAutoSave();
    CloseDialogs();
    // The side bar's panes observe the game and the selection: they go too.
    DeleteSideBar();
    // From here no mouse or key event reaches the map's tools, and the view
    // may go while the game ends.
    // The controls box and the log observe the game: they went with the
    // dialogs above; the reports' actions go before the game ends.
    m_reportActions.reset();
    if (m_toolView)
        m_toolView->Shutdown();
    m_toolView.reset();
    if (m_observingDocument)
        m_document.Detach(this);
    m_observingDocument = false;
    ReleaseTools();
    SetToolStatusSink({});
    ToolSelections::SetChangeScheduler(nullptr);
    ReleaseToolSelections();
    Notify(kClosedCode, this);
    hide();
    deleteLater();
}
