/*
 * Paints its own button pictures and sets flat push buttons side by side on a dialog. Create comes
 * first: it stores the parent, the button size and the starting corner that AddButton relies on,
 * and AddButton refuses to work without a parent. Each added button gets three painted state
 * pictures, joins the list that GetButton searches by ID, and moves the corner on for the next
 * one.
 */
#include "tools/DataToolBar.h"

#include "frontend/DialogItem.h"

#include <QDialog>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

DataToolBar::DataToolBar() = default;

DataToolBar::~DataToolBar()
{
    for (QPushButton* button : m_buttons)
        delete button;
}

bool DataToolBar::Create(QWidget* parent, std::int32_t placeholderId, int width, int height)
{
    m_parent = parent;
    m_width = width;
    m_height = height;
    // Without a placeholder the corner keeps its earlier value, (0, 0) on a fresh bar, and the
    // call still succeeds.
    if (const QWidget* placeholder = GetDialogItem(parent, placeholderId)) {
        // Mapped into the parent's coordinates, because the placeholder may sit inside another
        // widget while the buttons are direct children of the parent.
        const QPoint corner = placeholder->mapTo(parent, QPoint(0, 0));
        m_x = corner.x();
        m_y = corner.y();
    }
    return true;
}

QImage DataToolBar::ButtonPicture(const std::string& stem, char state, int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(state == 'D' ? QColor(200, 200, 200) : QColor(224, 224, 224));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Light top and left edges with dark bottom and right ones look raised; 'D' swaps the two
    // colours, so the button looks sunken.
    painter.setPen(state == 'D' ? QColor(96, 96, 96) : QColor(255, 255, 255));
    painter.drawLine(0, 0, width - 1, 0);
    painter.drawLine(0, 0, 0, height - 1);
    painter.setPen(state == 'D' ? QColor(255, 255, 255) : QColor(96, 96, 96));
    painter.drawLine(0, height - 1, width - 1, height - 1);
    painter.drawLine(width - 1, 0, width - 1, height - 1);
    const int shift = state == 'D' ? 1 : 0;
    // A stem other than "_OK_" gets the red cross.
    const bool ok = stem == "_OK_";
    QColor ink = ok ? QColor(0, 128, 0) : QColor(176, 0, 0);
    if (state == 'X')
        ink = QColor(150, 150, 150);
    painter.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The pressed glyph moves one pixel right and down with the sunken face: in a 24 by 24 picture
    // the centre goes from (12, 12) to (13, 13).
    const QPointF c(width / 2.0 + shift, height / 2.0 + shift);
    if (ok) {
        QPainterPath tick;
        tick.moveTo(c + QPointF(-5, 0));
        tick.lineTo(c + QPointF(-1.5, 3.5));
        tick.lineTo(c + QPointF(5, -4));
        painter.drawPath(tick);
    } else {
        painter.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
        painter.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
    }
    return picture;
}

bool DataToolBar::AddButton(std::int32_t id, const char* stem)
{
    if (m_parent == nullptr || stem == nullptr)
        return false;
    auto* button = new QPushButton(m_parent);
    SetDialogItemId(button, id);
    button->setFlat(true);
    button->setGeometry(m_x, m_y, m_width, m_height);
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(ButtonPicture(stem, 'U', m_width, m_height)), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(ButtonPicture(stem, 'D', m_width, m_height)), QIcon::Active);
    icon.addPixmap(QPixmap::fromImage(ButtonPicture(stem, 'X', m_width, m_height)), QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize(QSize(m_width, m_height));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px; }"));
    const bool ok = id == 1;
    button->setToolTip(ok ? QStringLiteral("OK") : id == 2 ? QStringLiteral("Cancel") : QString());
    // IDs 1 and 2 close the dialog only when the parent is a QDialog; on a plain widget they are
    // ordinary buttons. The dialog is also the connection's context, so the connection ends with
    // it.
    if (auto* dialog = dynamic_cast<QDialog*>(m_parent); dialog != nullptr && (id == 1 || id == 2))
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, ok] { ok ? dialog->accept() : dialog->reject(); });
    button->show();
    m_buttons.push_back(button);
    // With a start at 10 and a width of 24, the buttons stand at 10, 34 and 58, touching each
    // other.
    m_x += m_width;
    return true;
}

QPushButton* DataToolBar::GetButton(std::int32_t id) const
{
    for (QPushButton* button : m_buttons)
        if (GetDialogItemId(button) == id)
            return button;
    return nullptr;
}
