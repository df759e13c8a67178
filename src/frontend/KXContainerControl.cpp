/*
 * Owns child controls by ID and passes their notifications up through the containers until an
 * override consumes them or the dialog gets them. Its rectangle is the widget's geometry,
 * converted between Qt's inclusive right and bottom edges and exclusive ones.
 */
#include "frontend/KXContainerControl.h"

#include "net/KXDialog.h"

#include <algorithm>

KXContainerControl::KXContainerControl(std::int32_t id, QWidget* parent, KXContainerControl* container,
                                       KXDialog* dialog)
    : QWidget(parent), m_id(id), m_container(container), m_dialog(dialog)
{
    setObjectName(QString("control%1").arg(id));
}

KXContainerControl::~KXContainerControl()
{
    DeleteAllControls();
}

KXControl& KXContainerControl::AddControl(std::unique_ptr<KXControl> control)
{
    // The reference is taken before the move empties the pointer; control must not be null.
    KXControl& added = *control;
    m_controls[added.GetControlID()] = std::move(control);
    return added;
}

KXControl* KXContainerControl::GetControl(std::int32_t controlID) const
{
    const auto found = m_controls.find(controlID);
    return found != m_controls.end() ? found->second.get() : nullptr;
}

void KXContainerControl::DeleteAllControls()
{
    m_controls.clear();
}

void KXContainerControl::ResizeToFit()
{
    QRect bounds;
    // isHidden leaves out children that are hidden themselves, while isVisible would leave out all
    // of them until the container is shown.
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            bounds = bounds.united(child->geometry());
    // QRect's right is inclusive: a child at x 10, 50 wide, has right 59, so the width becomes 60.
    // With no child counted, right stays -1 and the width is 0.
    resize(std::max(0, bounds.right() + 1), std::max(0, bounds.bottom() + 1));
}

void KXContainerControl::ReceiveNotification(std::int32_t code, KXControl* control)
{
    if (m_container != nullptr)
        m_container->ReceiveNotification(code, control);
    else if (m_dialog != nullptr)
        m_dialog->ReceiveNotification(code, control);
}

bool KXContainerControl::CreateReplacementControl(std::int32_t, KXControl** control)
{
    if (control != nullptr)
        *control = nullptr;
    return false;
}

FPRect<std::int32_t> KXContainerControl::GetControlRect() const
{
    const QRect r = geometry();
    return FPRect<std::int32_t>(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void KXContainerControl::SetControlRect(const FPRect<std::int32_t>& rect)
{
    setGeometry(rect.GetLeft(), rect.GetTop(), rect.GetRight() - rect.GetLeft(), rect.GetBottom() - rect.GetTop());
}
