#include "shell/FGEndOfGameDialog.h"

#include "frontend/KXButtonControl.h"
#include "frontend/KXStaticTextWidget.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FGEndOfGameDialog::FGEndOfGameDialog(const Report& report, QWidget* parent) : KXWidgetDialog(kResourceID, parent)
{
    SetCaption("End of Game");
    auto* layout = new QVBoxLayout(GetWindow());
    QLabel* heading = AddText(kHeading, report.heading).GetWidget();
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    QLabel* result = AddText(kResult, report.result).GetWidget();
    QFont big = result->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    result->setFont(big);
    result->setAlignment(Qt::AlignCenter);
    layout->addWidget(result);
    QLabel* message = AddText(kMessage, report.message, true).GetWidget();
    layout->addWidget(message);
    // A scenario without a closing message or commander shows none.
    message->setVisible(!report.message.empty());
    heading->setVisible(report.heading.find_first_not_of(" \n") != std::string::npos);
    layout->addWidget(AddText(kLosses, report.losses, true).GetWidget());
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(AddButton(kCancelButton, "View Map").GetWidget());
    buttons->addWidget(AddButton(kOkButton, "OK").GetWidget());
    layout->addLayout(buttons);
    GetWindow()->setMinimumWidth(420);
}

bool FGEndOfGameDialog::Run()
{
    return !DoModal();
}
