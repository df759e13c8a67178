/*
 * Shows a force's symbol as a picture and lets an editable control change the text drawn into it.
 * SetIcon keeps a copy of the icon and the designation and has the shared icon set draw the bitmap
 * from the two. A double click hands that kept pair to the dialog and redraws from its answer. The
 * DDX functions carry the symbol from a page's data to the control and bring back at most the
 * designation.
 */
#include "tools/ForceIconCtrl.h"

#include "estab/EstabForce.h"
#include "forces/ScenBaseForce.h"
#include "frontend/DataExchange.h"
#include "mapview/MapViewGlobals.h"
#include "mapview/Win32ForceIcons.h"
#include "tools/ForceDesignationDialog.h"

#include <QPainter>

ForceIconCtrl::ForceIconCtrl(QWidget* parent) : SafeBitmapControl(Placeholder(), parent)
{
    setFixedSize(36, 33);
}

// Defined here because deleting m_icon needs the full EstabForceIcon, which the header only
// declares.
ForceIconCtrl::~ForceIconCtrl() = default;

QImage ForceIconCtrl::Placeholder()
{
    QImage picture(36, 33, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(160, 160, 160));
    QPainter painter(&picture);
    painter.setPen(QColor(112, 112, 112));
    // A one-pixel outline covers one pixel more than the rectangle's size, so 35 by 32 reaches the
    // last column and row of the 36 by 33 picture.
    painter.drawRect(0, 0, 35, 32);
    return picture;
}

bool ForceIconCtrl::IsValidDesignation(const std::string& text)
{
    return Win32ForceIcons::TextFitsIcon(text);
}

std::string ForceIconCtrl::DesignationOf(const ScenBaseForce& force)
{
    return std::string(Win32ForceIcons::FitWholeWords(force.GetName(), Win32ForceIcons::kFaceTextWidth));
}

void ForceIconCtrl::SetIcon(const EstabForceIcon& icon, const std::string& designation)
{
    m_icon = std::make_unique<EstabForceIcon>(icon);
    m_designation = designation;
    SetBitmap(MapViewGlobals::GetForceIcons().CreateEstabIconBitmap(icon, designation));
}

void ForceIconCtrl::SetFromForce(const ScenBaseForce* force)
{
    if (force != nullptr && !force->IsEstabMissing() && force->GetEstab() != nullptr) {
        SetIcon(force->GetIcon(), DesignationOf(*force));
        return;
    }
    // With no icon kept, a double click does nothing until the next SetIcon.
    m_icon.reset();
    m_designation.clear();
}

void ForceIconCtrl::mouseDoubleClickEvent(QMouseEvent*)
{
    if (m_readOnly || !m_icon)
        return;
    ForceDesignationDialog dialog(*m_icon, m_designation, this);
    if (dialog.exec() == QDialog::Accepted) {
        // SetIcon replaces m_icon and goes on using its argument afterwards, so it must get a copy
        // and not a reference into the icon it frees.
        const EstabForceIcon icon = *m_icon;
        SetIcon(icon, dialog.GetDesignation());
    }
}

void DDX_ForceIconFromEstab(DataExchange& exchange, std::int32_t id, const EstabForceIcon* icon,
                            std::string& designation)
{
    auto* control = exchange.GetControl<ForceIconCtrl>(id);
    if (control == nullptr)
        return;
    if (exchange.IsSaving())
        designation = control->GetDesignation();
    else if (icon != nullptr)
        control->SetIcon(*icon, designation);
}

void DDX_ForceIconFromForce(DataExchange& exchange, std::int32_t id, const ScenBaseForce* force)
{
    auto* control = exchange.GetControl<ForceIconCtrl>(id);
    if (control != nullptr && !exchange.IsSaving())
        control->SetFromForce(force);
}
