/*
 * Draws the main menu, follows the mouse and turns presses into commands for the sink. Mouse moves
 * set m_hovered, which decides both the highlighted button and the one a click presses. m_busy
 * counts the presses still running; while it is above 0, mouse moves, left clicks and timer ticks
 * are ignored and deletion waits. Destroy and PressButton share that last step: whichever finds
 * the window closed and no press running calls deleteLater.
 */
#include "shell/StartupWindow.h"

#include "shell/FGGeneralGameOptionsDialog.h"

#include "frontend/KXGraphics.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <cstdlib>

StartupWindow::StartupWindow(CommandSink sink) : m_sink(std::move(sink))
{
    // Qt no longer clears the background, so paintEvent has to cover the whole window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events come only while a mouse button is held, and nothing would
    // highlight on hover.
    setMouseTracking(true);
    setObjectName("StartupWindow");
    for (int i = 0; i < KXGraphics::kButtonCount; ++i) {
        m_buttons[static_cast<std::size_t>(i)].name = KXGraphics::kButtonNames[static_cast<std::size_t>(i)];
        // The button images are stacked 36 pixels apart, normal ones on the left and highlighted
        // ones from x 160. QRect includes both corner points, so each is 159 by 36; button 2
        // covers y 72 to 107.
        m_buttons[static_cast<std::size_t>(i)].normalImage = QRect(QPoint(0, 36 * i), QPoint(158, 36 * i + 35));
        m_buttons[static_cast<std::size_t>(i)].highlightedImage =
            QRect(QPoint(160, 36 * i), QPoint(318, 36 * i + 35));
    }
}

StartupWindow::~StartupWindow()
{
    KXGraphics::ReleaseGUIGraphics();
    // Deleting the menu takes it out of the window's children, so the QWidget destructor does not
    // delete it again.
    delete m_popupMenu;
}

bool StartupWindow::Create(QWidget* parent)
{
    m_hovered.reset();
    // Changing the parent hides a widget, hence the show() at the end.
    setParent(parent);
    setGeometry(parent != nullptr ? parent->rect() : QRect(0, 0, 1280, 720));
    LayOutButtons();
    m_timer = startTimer(kTimerPeriodMilliseconds);
    // startTimer returns 0 on failure. The player is warned, but the window still opens and true
    // is returned.
    if (m_timer == 0)
        QMessageBox::warning(this, QString(), "Warning!  Couldn't create timer for animations!\n");
    show();
    return true;
}

QRect StartupWindow::ScreenRectFor(int index, QSize client)
{
    const float sx = static_cast<float>(client.width()) / 1920.0f;
    const float sy = static_cast<float>(client.height()) / 1080.0f;
    // Corners as (left, top, right, bottom), each truncated.
    const int left = static_cast<int>(1600.0f * sx);
    const int top = static_cast<int>(static_cast<float>(700 + 40 * index) * sy);
    const int right = static_cast<int>(1758.0f * sx);
    const int bottom = static_cast<int>(static_cast<float>(735 + 40 * index) * sy);
    // QRect takes its lower right point as part of the rectangle, hence the 1 taken off. In a 960
    // x 540 client, button 0 runs from (800, 350) to (878, 366): 735 * 0.5 is 367.5, cut to 367,
    // less 1.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void StartupWindow::LayOutButtons()
{
    for (int i = 0; i < KXGraphics::kButtonCount; ++i)
        m_buttons[static_cast<std::size_t>(i)].screen = ScreenRectFor(i, size());
}

void StartupWindow::paintEvent(QPaintEvent*)
{
    LayOutButtons();
    QPainter painter(this);
    KXGraphics::DrawMainMenu(painter, rect());
    for (const Button& button : m_buttons)
        KXGraphics::DrawButtons(painter, button.screen, button.normalImage, button.name, false);
    // Drawn after the normal images so that the highlighted one covers its own.
    if (m_hovered) {
        const Button& button = m_buttons[static_cast<std::size_t>(*m_hovered)];
        KXGraphics::DrawButtons(painter, button.screen, button.highlightedImage, button.name, true);
    }
}

void StartupWindow::resizeEvent(QResizeEvent*)
{
    LayOutButtons();
}

void StartupWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (IsBusy())
        return;
    // Stays empty when the mouse is over no button, which clears the highlight.
    std::optional<int> hit;
    for (int i = 0; i < KXGraphics::kButtonCount; ++i)
        if (m_buttons[static_cast<std::size_t>(i)].screen.contains(event->position().toPoint()))
            hit = i;
    if (hit != m_hovered) {
        // The switch click of a new button would play here.
        m_hovered = hit;
        update();
    }
}

void StartupWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        delete m_popupMenu;
        // popup() returns at once, so the menu must outlive this call; it is kept in m_popupMenu
        // until the next right click or the destructor.
        m_popupMenu = new QMenu(this);
        QAction* options = m_popupMenu->addAction("Show Options Dialog");
        connect(options, &QAction::triggered, this, [this] { OnOwnCommand(kOptionsCommand); });
        m_popupMenu->popup(mapToGlobal(rect().center()));
        return;
    }
    if (event->button() != Qt::LeftButton || IsBusy())
        return;
    // Brings m_hovered up to the click's position, since a press may arrive without a move before
    // it.
    mouseMoveEvent(event);
    if (m_hovered)
        PressButton(*m_hovered, (event->modifiers() & Qt::ShiftModifier) != 0);
}

// The sink runs synchronously and the window may be closed before it returns. Raising m_busy keeps
// this object alive until then. Shift turns buttons 0 and 1 into a replay; the others ignore it.
void StartupWindow::PressButton(int index, bool shiftHeld)
{
    ++m_busy;
    switch (index) {
    case 0:
        m_sink(shiftHeld ? kReplayCommand : kNewCommand);
        break;
    case 1:
        m_sink(shiftHeld ? kReplayCommand : kLoadCommand);
        break;
    case 2:
        m_sink(kReplayCommand);
        break;
    case 3:
        m_sink(kHostCommand);
        break;
    case 4:
        m_sink(kJoinCommand);
        break;
    case 5:
        OnOwnCommand(kAboutCommand);
        break;
    case 6:
        OnOwnCommand(kQuitCommand);
        break;
    default:
        break;
    }
    --m_busy;
    if (m_busy == 0 && m_destroyed)
        deleteLater();
}

void StartupWindow::OnOwnCommand(std::int32_t command)
{
    if (command == kAboutCommand) {
        // Paints immediately, where update() would wait until the sink has returned to the event
        // loop.
        repaint();
        m_sink(kAboutCommand);
        // The window may have been closed while the sink ran.
        if (!m_destroyed)
            repaint();
    } else if (command == kQuitCommand) {
        repaint();
        m_sink(kQuitCommand);
    } else if (command == kOptionsCommand) {
        FGGeneralGameOptionsDialog options(this);
        options.DoModal();
    }
}

void StartupWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer) {
        QWidget::timerEvent(event);
        return;
    }
    if (IsBusy())
        return;
    // The first tick passes at once; later ones pass for 5 of 256 values, about one tick in 51, or
    // one every ten seconds at 200 ms.
    if (m_chatterStarted && (std::rand() & 255) >= 5)
        return;
    // A radio sound would play here; sounds are silent.
    m_chatterStarted = true;
}

void StartupWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    Destroy();
}

void StartupWindow::Destroy()
{
    if (m_destroyed)
        return;
    if (m_timer != 0) {
        killTimer(m_timer);
        m_timer = 0;
    }
    // Set before the observers are told, so that an observer closing the window again returns at
    // the check above and is not notified twice.
    m_destroyed = true;
    Notify(kClosedCode, this);
    hide();
    // With a press still running, the end of PressButton does this instead.
    if (m_busy == 0)
        deleteLater();
}
