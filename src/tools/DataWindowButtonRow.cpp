/*
 * Makes the four buttons as children of the window and stacks the caller's field grid above them
 * in a new layout, which becomes the window's own, so the window must not have a layout yet.
 */
#include "tools/DataWindowButtonRow.h"

#include "frontend/DialogItem.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DataWindowButtonRow::DataWindowButtonRow(QWidget& window, QGridLayout& fields, const Ids& ids)
{
    const auto button = [&window](const char* text, std::int32_t id) {
        auto* pushButton = new QPushButton(QString::fromLatin1(text), &window);
        // In a QDialog a push button is auto-default unless told otherwise, and Enter in a field
        // could then press it.
        pushButton->setAutoDefault(false);
        SetDialogItemId(pushButton, id);
        return pushButton;
    };
    ok = button("OK", ids.ok);
    cancel = button("Cancel", ids.cancel);
    save = button("Save", ids.save);
    revert = button("Revert", ids.revert);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* pushButton : {ok, cancel, save, revert})
        buttons->addWidget(pushButton);

    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(&fields);
    // Spare height goes between the fields and the buttons.
    layout->addStretch(1);
    layout->addLayout(buttons);
}

void DataWindowButtonRow::DisableWriting(const QString& why)
{
    for (QPushButton* pushButton : {ok, save}) {
        pushButton->setEnabled(false);
        pushButton->setToolTip(why);
    }
}
