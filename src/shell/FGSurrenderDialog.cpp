/*
 * Builds a confirmation box with a question above an OK and a Cancel button. The constructor lays
 * the controls out with empty texts, and OnInitDialog fills in the question and the OK button's
 * words to suit the mode.
 */
#include "shell/FGSurrenderDialog.h"

#include "frontend/KXButtonControl.h"
#include "frontend/KXStaticTextWidget.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

FGSurrenderDialog::FGSurrenderDialog(std::int32_t mode, QWidget* parent)
    : KXWidgetDialog(kResourceID, parent), m_mode(mode)
{
    SetCaption("Surrender");
    auto* layout = new QVBoxLayout(GetWindow());
    layout->addWidget(AddText(kQuestion, "").GetWidget());
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(AddButton(kOkButton, "").GetWidget());
    buttons->addWidget(AddButton(kCancelButton, "Cancel").GetWidget());
    layout->addLayout(buttons);
}

void FGSurrenderDialog::OnInitDialog()
{
    KXWidgetDialog::OnInitDialog();
    // Any mode other than kAccept, not just kOffer, gets the wording of the player's own
    // surrender.
    const bool accept = m_mode == kAccept;
    GetControl(kQuestion)->SetControlText(accept ? "Are you sure you want to accept the enemy's offer to surrender?"
                                                 : "Are you sure you want to surrender to the enemy?");
    GetControl(kOkButton)->SetControlText(accept ? "Accept Surrender" : "Surrender");
}
