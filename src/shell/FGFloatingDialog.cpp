#include "shell/FGFloatingDialog.h"

#include "foundation/FPUIOptions.h"
#include "shell/FGGameWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

FGFloatingDialog::FGFloatingDialog(std::int32_t type, const char* positionKey, FGGameWindow* window)
    : QDialog(window, Qt::Tool), m_type(type), m_positionKey(positionKey), m_window(window)
{
    setObjectName(QStringLiteral("floatingDialog%1").arg(type));
    setModal(false);
}

FGFloatingDialog::~FGFloatingDialog()
{
    // A dialog still up when its game ends keeps its place for the next one.
    if (m_showing)
        StorePlacement();
}

QPoint FGFloatingDialog::PlaceOnScreens(QPoint stored, QSize size, const std::vector<QRect>& screens,
                                        QPoint fallback)
{
    // A point read from the profile may be anything: one beyond any desktop
    // would overflow the strip's edges.
    constexpr int kFarthest = 1 << 24;
    if (stored.x() > kFarthest || stored.x() < -kFarthest || stored.y() > kFarthest || stored.y() < -kFarthest)
        return fallback;
    // The title strip is what the player takes hold of: enough of it must
    // show on one screen, or the dialog could never be moved back.
    const QRect strip(stored, QSize(std::max(size.width(), kVisibleWidth), kVisibleHeight));
    for (const QRect& screen : screens) {
        const QRect seen = screen.intersected(strip);
        if (seen.width() >= kVisibleWidth && seen.height() >= kVisibleHeight)
            return stored;
    }
    return fallback;
}

QPoint FGFloatingDialog::DefaultPlacement() const
{
    // The game window's own places for the dialogs it opens at first, clear
    // of one another and of its bars; the others beside the window's
    // top-left corner, a step lower for each type, so dialogs first shown
    // together do not hide one another.
    if (m_window != nullptr)
        if (const auto place = FGGameWindow::FirstPlacement(
                m_type, m_window->GetMapArea(),
                (testAttribute(Qt::WA_Resized) ? size() : sizeHint()).expandedTo(minimumSize())))
            return m_window->mapToGlobal(*place);
    const QWidget* anchor = parentWidget();
    const QPoint origin = anchor != nullptr ? anchor->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    return origin + QPoint(24 + 24 * (m_type % 8), 24 + 24 * m_type);
}

void FGFloatingDialog::SetPlacement(QPoint point)
{
    m_placement = point;
    m_placed = true;
    move(point);
}

void FGFloatingDialog::StorePlacement()
{
    if (m_positionKey != nullptr && m_placed)
        PutUIOptionPoint(kUIOptionsSection, m_positionKey, m_placement.x(), m_placement.y());
}

void FGFloatingDialog::ShowDialog(bool)
{
    if (!m_placed) {
        std::vector<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.push_back(screen->availableGeometry());
        const QPoint fallback = DefaultPlacement();
        QPoint stored = fallback;
        if (m_positionKey != nullptr) {
            std::int32_t x = 0;
            std::int32_t y = 0;
            GetProfilePoint(kUIOptionsSection, m_positionKey, x, y);
            if (x != 0 || y != 0)
                stored = PlaceOnScreens(QPoint(x, y), sizeHint().expandedTo(minimumSize()), screens, fallback);
            // A place kept from a larger game window would open the dialog
            // outside this one.
            if (m_window != nullptr) {
                const QRect inside(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
                if (!inside.contains(QRect(stored, sizeHint().expandedTo(minimumSize()))))
                    stored = fallback;
            }
        }
        SetPlacement(stored);
    }
    move(m_placement);
    show();
    raise();
    m_showing = true;
}

void FGFloatingDialog::Hide(bool)
{
    if (m_showing) {
        m_placement = pos();
        m_placed = true;
        StorePlacement();
    }
    m_showing = false;
    hide();
}

void FGFloatingDialog::OnOK(bool* handled)
{
    if (m_window != nullptr)
        m_window->CloseDialog(this);
    Hide(true);
    if (handled != nullptr)
        *handled = true;
}

void FGFloatingDialog::closeEvent(QCloseEvent* event)
{
    // The close box is OK; the dialog object stays with its window.
    event->ignore();
    OnOK(nullptr);
}

void FGFloatingDialog::leaveEvent(QEvent* event)
{
    QDialog::leaveEvent(event);
    if (m_window != nullptr)
        m_window->FocusMapView();
}

void FGFloatingDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape would reject the dialog behind the lists' back: it is OK here.
    if (event->key() == Qt::Key_Escape) {
        OnOK(nullptr);
        return;
    }
    QDialog::keyPressEvent(event);
}

void FGFloatingDialog::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (m_showing)
        m_placement = pos();
    if (m_window != nullptr)
        m_window->UpdateCoveredMapAreas();
}

void FGFloatingDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_window != nullptr)
        m_window->UpdateCoveredMapAreas();
}

void FGFloatingDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_window != nullptr)
        m_window->UpdateCoveredMapAreas();
}

void FGFloatingDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (m_window != nullptr)
        m_window->UpdateCoveredMapAreas();
}

void FGFloatingDialog::LayOutTabWithClose(QWidget* tab)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tab, 1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("control1"));
    close->setAutoDefault(false);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, [this] { OnOK(nullptr); });
}
