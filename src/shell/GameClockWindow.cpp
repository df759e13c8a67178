/*
 * Shows a running game as a map with a side panel, and polls the simulation for what the panel
 * says. The constructor builds the panel and the shortcuts; Create must follow, as it makes the
 * map frame, connects the overview map to it and starts the refresh timer. From then on each tick
 * copies the event thread's run state into the labels. Control goes the other way through the
 * document's local speed, while leaving and closing are only announced to observers, who act on
 * them.
 */
#include "shell/GameClockWindow.h"

#include "app/GameDocument.h"
#include "mapview/Win32GameViewFrame.h"
#include "mapview/Win32MapView.h"
#include "shell/FGStratMapControl.h"
#include "shell/Win32GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GameSpeedManager.h"
#include "foundation/FPDateTime.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>

GameClockWindow::GameClockWindow(Win32GameDocument& document, const std::string& title) : m_document(document)
{
    setObjectName("GameClockWindow");
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(40, 46, 32));
    colours.setColor(QPalette::WindowText, QColor(232, 222, 190));
    setPalette(colours);
    // The panel beside the map: the overview on top, then the game's clock.
    m_panel = new QWidget(this);
    m_panel->setObjectName("panel");
    m_panel->setFixedWidth(kPanelWidth);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setAlignment(Qt::AlignTop);
    // Made without a parent; adding it to the layout puts it under the panel. It is set up only in
    // Create, once there is a map view to give it.
    m_stratMap = new FGStratMapControl();
    layout->addWidget(m_stratMap, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    auto* name = new QLabel(QString::fromStdString(title), m_panel);
    QFont big = name->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    layout->addWidget(name);
    m_clock = new QLabel(m_panel);
    m_clock->setObjectName("clock");
    QFont clockFont = m_clock->font();
    clockFont.setPointSize(clockFont.pointSize() + 2);
    m_clock->setFont(clockFont);
    m_clock->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_clock);
    m_state = new QLabel(m_panel);
    m_state->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_state);
    auto* buttons = new QHBoxLayout();
    m_run = new QPushButton("Run", m_panel);
    m_run->setObjectName("run");
    m_leave = new QPushButton("Leave Game", m_panel);
    m_leave->setObjectName("leave");
    buttons->addWidget(m_run);
    buttons->addWidget(m_leave);
    layout->addLayout(buttons);
    connect(m_run, &QPushButton::clicked, this, [this] {
        // Speed 0 means paused and anything else running, so resuming goes to the maximum speed
        // and not to the one before the pause. The refresh updates the caption without waiting for
        // the next tick.
        m_document.SetLocalSpeed(m_document.GetLocalSpeed() == 0 ? GameSpeedManager::kMaxSpeed : 0);
        Refresh();
    });
    // Only tells the observers; the window stays open until it is closed from elsewhere.
    connect(m_leave, &QPushButton::clicked, this, [this] { Notify(kLeaveGameCode, nullptr); });
    // The game's keys of the map view: Ctrl+1 (64 m) to Ctrl+6 (2 m), Ctrl+G.
    for (int key = 1; key <= 6; ++key) {
        auto* zoom = new QShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(key)), this);
        connect(zoom, &QShortcut::activated, this, [this, key] {
            // Commands run against the keys: key 1 sends kLastZoomCommand and key 6 sends
            // kLastZoomCommand - 5. Before Create there is no view and the key does nothing.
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

GameClockWindow::~GameClockWindow() = default;

bool GameClockWindow::Create(QWidget* parent)
{
    setParent(parent);
    // Set before the frame is made, whose size comes from it: without a parent, 800 by 600 leaves
    // the map 580 by 600. A parent narrower than the panel still gives the map one pixel.
    setGeometry(parent != nullptr ? parent->rect() : QRect(0, 0, 800, 600));
    // The map of the game, through the document's tiles, fills the rest.
    m_document.ResetMapGraphics(false);
    m_mapFrame = m_document.CreateGameViewFrame();
    // A failure returns before the layout and the timer exist, so no refresh runs.
    if (!m_mapFrame->Create(QRect(0, 0, std::max(1, width() - kPanelWidth), height()), this))
        return false;
    m_stratMap->Create(QPoint(0, 0), m_panel, &m_document, GetMapView());
    // From here the layout sizes the map: it takes the stretch, while the panel keeps its fixed
    // width.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_mapFrame, 1);
    row->addWidget(m_panel);
    m_timer = startTimer(kRefreshMilliseconds);
    Refresh();
    // Needed because setParent hides a widget, even one that was visible.
    show();
    m_mapFrame->GetView()->setFocus();
    return true;
}

Win32MapView* GameClockWindow::GetMapView() const
{
    return m_mapFrame != nullptr ? m_mapFrame->GetView() : nullptr;
}

void GameClockWindow::Refresh()
{
    const GameEventThread* thread = m_document.GetEventThread();
    // Without an event thread the labels keep their last text.
    if (thread == nullptr)
        return;
    const GameEventThread::RunState state = thread->GetRunState();
    std::string time;
    FPDateTime::FromMinutes(state.gameMinutes).GetDateTimeText(time);
    m_clock->setText(QString::fromStdString(time));
    // Taken from the document's local speed, not from the run state, so a click on the button
    // shows at once. The end of the game takes precedence over both words in the state label.
    const bool running = m_document.GetLocalSpeed() != 0;
    m_run->setText(running ? "Pause" : "Run");
    m_state->setText(state.gameOver ? "The game is over." : running ? "Running" : "Paused");
}

void GameClockWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        Refresh();
    else
        QWidget::timerEvent(event);
}

void GameClockWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A further close event before the deletion is accepted but not announced again.
    if (m_closed)
        return;
    m_closed = true;
    // Stopped before the observers are told, so no tick reads the document while they take the
    // game down.
    if (m_timer != 0)
        killTimer(m_timer);
    m_timer = 0;
    Notify(kClosedCode, this);
    hide();
    // Deletion waits for the event loop, so the pointer handed to observers stays valid during
    // Notify and this method can finish. Observers must not keep it afterwards.
    deleteLater();
}
