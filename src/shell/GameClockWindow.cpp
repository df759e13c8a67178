#include "shell/GameClockWindow.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GameSpeedManager.h"
#include "foundation/FPDateTime.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

GameClockWindow::GameClockWindow(GameDocument& document, const std::string& title) : m_document(document)
{
    setObjectName("GameClockWindow");
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(40, 46, 32));
    colours.setColor(QPalette::WindowText, QColor(232, 222, 190));
    setPalette(colours);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* name = new QLabel(QString::fromStdString(title), this);
    QFont big = name->font();
    big.setPointSize(big.pointSize() + 10);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    m_clock = new QLabel(this);
    m_clock->setObjectName("clock");
    QFont clockFont = m_clock->font();
    clockFont.setPointSize(clockFont.pointSize() + 16);
    m_clock->setFont(clockFont);
    m_clock->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_clock);
    m_state = new QLabel(this);
    m_state->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_state);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_run = new QPushButton("Run", this);
    m_run->setObjectName("run");
    m_leave = new QPushButton("Leave Game", this);
    m_leave->setObjectName("leave");
    buttons->addWidget(m_run);
    buttons->addWidget(m_leave);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(m_run, &QPushButton::clicked, this, [this] {
        m_document.SetLocalSpeed(m_document.GetLocalSpeed() == 0 ? GameSpeedManager::kMaxSpeed : 0);
        Refresh();
    });
    connect(m_leave, &QPushButton::clicked, this, [this] { Notify(kLeaveGameCode, nullptr); });
}

GameClockWindow::~GameClockWindow() = default;

bool GameClockWindow::Create(QWidget* parent)
{
    setParent(parent);
    setGeometry(parent != nullptr ? parent->rect() : QRect(0, 0, 800, 600));
    m_timer = startTimer(kRefreshMilliseconds);
    Refresh();
    show();
    return true;
}

void GameClockWindow::Refresh()
{
    const GameEventThread* thread = m_document.GetEventThread();
    if (thread == nullptr)
        return;
    const GameEventThread::RunState state = thread->GetRunState();
    std::string time;
    FPDateTime::FromMinutes(state.gameMinutes).GetDateTimeText(time);
    m_clock->setText(QString::fromStdString(time));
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
    if (m_closed)
        return;
    m_closed = true;
    if (m_timer != 0)
        killTimer(m_timer);
    m_timer = 0;
    Notify(kClosedCode, this);
    hide();
    deleteLater();
}
