/*
 * Shows an establishment's name in a label that is also a drop target. DragOver decides whether a
 * drag is welcome and lights the border; DragLeave and Drop put it out. Drop does not repeat
 * DragOver's checks, so it counts on DragOver having accepted the object first.
 */
#include "tools/EstabForceBox.h"

#include "estab/EstabForce.h"
#include "estab/EstabService.h"
#include "frontend/DataExchange.h"

#include <QPainter>

EstabForceBox::EstabForceBox(QWidget* parent) : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A name containing markup characters is shown as written.
    setTextFormat(Qt::PlainText);
}

EstabForceBox::~EstabForceBox() = default;

void EstabForceBox::SetEstab(EstabForce* estab)
{
    m_estab = estab;
    setText(estab != nullptr ? QString::fromLatin1(estab->GetName()) : QString());
}

bool EstabForceBox::AcceptsEstab(EstabForce* estab) const
{
    // The test for a missing service matters: without it, a box with no service would match an
    // establishment that has none either.
    return estab != nullptr && m_service.Get() != nullptr && estab->GetService() == m_service.Get();
}

bool EstabForceBox::DragOver(DragDrop::Object*& object)
{
    if (m_refuseDrops)
        return false;
    const auto* dragged = dynamic_cast<const EstabDragObject*>(object);
    if (dragged == nullptr || !AcceptsEstab(dragged->GetEstab()))
        return false;
    m_highlight = true;
    update();
    return true;
}

void EstabForceBox::DragLeave(DragDrop::Object*&)
{
    m_highlight = false;
    update();
}

void EstabForceBox::Drop(DragDrop::Object*& object)
{
    if (const auto* dragged = dynamic_cast<const EstabDragObject*>(object))
        SetEstab(dragged->GetEstab());
    m_highlight = false;
    update();
}

void EstabForceBox::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!m_highlight)
        return;
    QPainter painter(this);
    painter.setPen(QColor(255, 255, 0));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so a 100 by 20
    // box is drawn as 99 by 19 to keep its right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void DDX_EstabForce(DataExchange& exchange, std::int32_t id, CPtr<EstabForce>& estab)
{
    // When the control is missing or of another type, the caller's pointer is left as it was.
    auto* box = exchange.GetControl<EstabForceBox>(id);
    if (box == nullptr)
        return;
    if (exchange.IsSaving())
        estab = box->GetEstab();
    else
        box->SetEstab(estab.Get());
}
