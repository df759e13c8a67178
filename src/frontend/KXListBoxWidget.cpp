/*
 * Puts a QListWidget behind the list box interface and turns its item signals into dialog
 * notifications. Each method fetches the widget anew, since GetWidget gives null once the window
 * has deleted it.
 */
#include "frontend/KXListBoxWidget.h"

#include "net/KXDialog.h"
#include "net/KXNotification.h"

KXListBoxWidget::KXListBoxWidget(KXDialog& dialog, std::int32_t id, QListWidget* list)
    : KXWidgetControl(dialog, id, list)
{
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // itemClicked comes from the mouse, so SetSelectedItem reports nothing; a click on the row
    // already selected still reports.
    QObject::connect(list, &QListWidget::itemClicked, list,
                     [this](QListWidgetItem*) { Dialog().ReceiveNotification(KXNotification::kListBoxSelectionChanged, this); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [this](QListWidgetItem*) { Dialog().ReceiveNotification(KXNotification::kListItemDoubleClicked, this); });
}

void KXListBoxWidget::AddItem(const std::string& text)
{
    if (QListWidget* list = GetWidget())
        list->addItem(QString::fromStdString(text));
}

void KXListBoxWidget::DeleteAllItems()
{
    if (QListWidget* list = GetWidget())
        list->clear();
}

std::int32_t KXListBoxWidget::GetSelectedItem() const
{
    // currentRow is -1 with no current row, so callers see one value for an empty choice and a
    // widget that is gone.
    return GetWidget() != nullptr ? GetWidget()->currentRow() : -1;
}

void KXListBoxWidget::SetSelectedItem(std::int32_t item)
{
    if (QListWidget* list = GetWidget())
        list->setCurrentRow(item);
}

std::int32_t KXListBoxWidget::GetItemCount() const
{
    return GetWidget() != nullptr ? GetWidget()->count() : 0;
}
