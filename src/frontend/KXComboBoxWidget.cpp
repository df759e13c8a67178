/*
 * Puts a Qt combo box behind the dialogs' control interface, with -1 for no selection. The methods
 * check the widget pointer first, so without a widget they do nothing or return -1 or an empty
 * text.
 */
#include "frontend/KXComboBoxWidget.h"

#include "net/KXDialog.h"
#include "net/KXNotification.h"

KXComboBoxWidget::KXComboBoxWidget(KXDialog& dialog, std::int32_t id, QComboBox* box)
    : KXWidgetControl(dialog, id, box)
{
    // Qt emits activated for the user's choices and not for changes made in code, so
    // SetCurrentOption and ClearAllItems report nothing to the dialog.
    QObject::connect(box, &QComboBox::activated, box,
                     [this](int) { Dialog().ReceiveNotification(KXNotification::kComboBoxSelectionChanged, this); });
}

void KXComboBoxWidget::AddItem(const std::string& text)
{
    if (QComboBox* box = GetWidget())
        box->addItem(QString::fromStdString(text));
}

void KXComboBoxWidget::ClearAllItems()
{
    if (QComboBox* box = GetWidget())
        box->clear();
}

std::int32_t KXComboBoxWidget::GetCurrentOption() const
{
    return GetWidget() != nullptr ? GetWidget()->currentIndex() : -1;
}

void KXComboBoxWidget::SetCurrentOption(std::int32_t option)
{
    // An option outside the list clears the selection: with 3 items, 3 becomes -1.
    if (QComboBox* box = GetWidget())
        box->setCurrentIndex(option >= 0 && option < box->count() ? option : -1);
}

std::string KXComboBoxWidget::GetItem(std::int32_t option) const
{
    return GetWidget() != nullptr ? GetWidget()->itemText(option).toStdString() : std::string();
}
