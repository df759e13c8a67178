/*
 * Stores an item's number as a dynamic Qt property, so any widget can carry one without a special
 * base class.
 */
#include "frontend/DialogItem.h"

#include <QVariant>
#include <QWidget>

namespace
{
constexpr const char* kDialogItemIdProperty = "tarvexDialogItemId";
}

void SetDialogItemId(QWidget* item, std::int32_t id)
{
    if (item != nullptr)
        item->setProperty(kDialogItemIdProperty, id);
}

std::int32_t GetDialogItemId(const QWidget* item)
{
    if (item == nullptr)
        return 0;
    const QVariant id = item->property(kDialogItemIdProperty);
    return id.isValid() ? id.toInt() : 0;
}

QWidget* GetDialogItem(const QWidget* dialog, std::int32_t id)
{
    if (dialog == nullptr)
        return nullptr;
    // The search is recursive, so controls nested in group boxes are found; with duplicate ids the
    // first one found wins.
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (GetDialogItemId(child) == id)
            return child;
    }
    return nullptr;
}
