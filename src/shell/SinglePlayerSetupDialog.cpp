/*
 * Adds the choice of command and the OK and Cancel buttons to the shared scenario panel, and fills
 * it from one scenario. The chosen side is kept only as its top command's ID in m_player and
 * turned back into a row when the list is filled. SetPlayerSettings, SetReplay and SetLocked
 * belong between construction and OnInitDialog, because only OnInitDialog selects the side,
 * enables or disables its box and sets the replay texts.
 */
#include "shell/SinglePlayerSetupDialog.h"

#include "frontend/KXButtonControl.h"
#include "frontend/KXComboBoxWidget.h"
#include "frontend/KXStaticTextWidget.h"
#include "net/KXNotification.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

SinglePlayerSetupDialog::SinglePlayerSetupDialog(const ScenScenario& scenario, QWidget* parent)
    : ScenarioSetupDialog(kResourceID, parent)
{
    QVBoxLayout* layout = GetMainLayout();
    auto* sideRow = new QHBoxLayout();
    sideRow->addWidget(new QLabel("Command:", GetWindow()));
    sideRow->addWidget(AddComboBox(kSideCombo).GetWidget(), 1);
    // The title's label, the title and description, the command, the options.
    layout->insertWidget(0, AddText(kTitleLabel, "Scenario:").GetWidget());
    // The label just inserted at 0 moved the title, description and options to 1, 2 and 3, so
    // position 3 puts this row directly above the options.
    layout->insertLayout(3, sideRow);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(AddButton(kOkButton, "OK").GetWidget());
    buttons->addWidget(AddButton(kCancelButton, "Cancel").GetWidget());
    layout->addLayout(buttons);

    GNScenarioDetails details;
    details.ReadFromScenario(scenario);
    GNScenarioOptions options;
    options.ResetForScenario(scenario);
    SetScenario(details, options);
    // Needs the details set by the line before; without them the answer would be -1. The player
    // starts with the first side.
    m_player.commandID = GetTopCommandID(0);
    ScenarioSetupDialog::SetLocked(0);
}

void SinglePlayerSetupDialog::OnInitDialog()
{
    ScenarioSetupDialog::OnInitDialog();
    auto* sides = dynamic_cast<KXComboBoxWidget*>(GetControl(kSideCombo));
    std::vector<std::string> list;
    FillSideList(list);
    sides->ClearAllItems();
    for (const std::string& side : list)
        sides->AddItem(side);
    // A command that heads no side gives -1 here instead of a row.
    sides->SetCurrentOption(FindSideOfCommand(m_player.commandID));
    // The base class does not know this box, so its lock is applied here.
    sides->Enable(m_locked == 0);
    // Tested first, so a replay wins over the texts of a new scenario.
    if (m_replay) {
        SetCaption("Replay");
        GetControl(kOkButton)->SetControlText("Begin Replay");
        GetControl(kTitleLabel)->SetControlText("Replay of:");
        // With nothing in m_recorded the heading is just "Recorded options"; a text of "Game 1"
        // makes it "Recorded options: Game 1".
        if (auto* group = GetWindow()->findChild<QGroupBox*>("optionsGroup"))
            group->setTitle(QString::fromStdString("Recorded options" + (m_recorded.empty() ? std::string() : ": " + m_recorded)));
    } else if (m_newScenario != 0) {
        SetCaption("New Scenario Options");
        GetControl(kOkButton)->SetControlText("Begin Scenario");
        GetControl(kTitleLabel)->SetControlText("Scenario:");
        if (auto* group = GetWindow()->findChild<QGroupBox*>("optionsGroup"))
            group->setTitle("Scenario Options");
    }
}

void SinglePlayerSetupDialog::SetReplay(const std::string& recorded)
{
    m_replay = true;
    m_recorded = recorded;
    SetLocked(1);
}

// Hides the base class's SetLocked rather than overriding it, so it must be called on this type
// for the side's box to follow the lock.
void SinglePlayerSetupDialog::SetLocked(std::uint8_t locked)
{
    m_locked = locked;
    ScenarioSetupDialog::SetLocked(locked);
}

void SinglePlayerSetupDialog::ReceiveNotification(std::int32_t code, KXControl* control)
{
    if (control != nullptr && code == KXNotification::kComboBoxSelectionChanged &&
        control->GetControlID() == kSideCombo) {
        // The row equals the side index because FillSideList writes one entry for each side.
        m_player.commandID = GetTopCommandID(static_cast<KXComboBoxControl*>(control)->GetCurrentOption());
        return;
    }
    if (control != nullptr && code == KXNotification::kButtonPressed) {
        if (control->GetControlID() == kNoStaffSupportItem) {
            m_player.staffSupport = 0;
            return;
        }
        if (control->GetControlID() == kTotalStaffSupportItem) {
            m_player.staffSupport = 1;
            return;
        }
    }
    ScenarioSetupDialog::ReceiveNotification(code, control);
}
