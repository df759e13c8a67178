/*
 * Lets the player set two gameplay options that are kept in the settings store. The stored values
 * are loaded into two bool fields, the fields set the check boxes, and each toggle copies its box
 * back into its field. Only closing with OK writes the fields to the store, so Cancel leaves the
 * stored values as they were.
 */
#include "shell/FGGeneralGameOptionsDialog.h"

#include "frontend/KXButtonControl.h"
#include "platform/FPSettingsStore.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FGGeneralGameOptionsDialog::FGGeneralGameOptionsDialog(QWidget* parent) : KXWidgetDialog(kResourceID, parent)
{
    SetCaption("Game Options");
    QDialog* window = GetWindow();
    window->setObjectName("generalGameOptions");
    auto* layout = new QVBoxLayout(window);
    auto* note = new QLabel("These options apply to the next game you start.", window);
    note->setWordWrap(true);
    layout->addWidget(note);
    m_reduceBox = new QCheckBox("Reduce the establishment weapons' accuracies", window);
    m_reduceBox->setObjectName(QString("control%1").arg(kReduceAccuraciesBox));
    m_reduceBox->setToolTip("Direct fire hits less often than the weapons' tables say");
    m_enfiladeBox = new QCheckBox("Enfilade effects in anti-personnel fire", window);
    m_enfiladeBox->setObjectName(QString("control%1").arg(kEnfiladeFireBox));
    m_enfiladeBox->setToolTip("Fire into a unit's flank or rear does more harm");
    layout->addWidget(m_reduceBox);
    layout->addWidget(m_enfiladeBox);
    // The window is the connection's context object, so the handlers are disconnected when it is
    // destroyed.
    QObject::connect(m_reduceBox, &QCheckBox::toggled, window, [this] { OnCheckBox(kReduceAccuraciesBox); });
    QObject::connect(m_enfiladeBox, &QCheckBox::toggled, window, [this] { OnCheckBox(kEnfiladeFireBox); });
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(AddButton(kOkButton, "OK").GetWidget());
    buttons->addWidget(AddButton(kCancelButton, "Cancel").GetWidget());
    layout->addLayout(buttons);
    Load();
}

FGGeneralGameOptionsDialog::~FGGeneralGameOptionsDialog() = default;

void FGGeneralGameOptionsDialog::Load()
{
    // A missing key reads as the game's own default, the value a game
    // started now would use.
    const FPSettingsStore& settings = FPSettingsStore::Get();
    // Any number but 0 counts as on: a stored 2 reads as true and goes back as 1 after OK.
    m_reduceAccuracies = settings.GetInt(kGameplaySection, kReduceAccuraciesKey).value_or(0) != 0;
    m_enfiladeFire = settings.GetInt(kGameplaySection, kEnfiladeFireKey).value_or(1) != 0;
}

void FGGeneralGameOptionsDialog::OnInitDialog()
{
    KXWidgetDialog::OnInitDialog();
    // Reading again here drops ticks left from an earlier showing that was cancelled.
    Load();
    // A box that changes state here emits toggled and so runs OnCheckBox, which updates that box's
    // field alone; the enfilade value just loaded survives until the next line uses it.
    m_reduceBox->setChecked(m_reduceAccuracies);
    m_enfiladeBox->setChecked(m_enfiladeFire);
}

void FGGeneralGameOptionsDialog::OnCheckBox(std::int32_t id)
{
    if (id == kReduceAccuraciesBox)
        m_reduceAccuracies = m_reduceBox->isChecked();
    else if (id == kEnfiladeFireBox)
        m_enfiladeFire = m_enfiladeBox->isChecked();
}

void FGGeneralGameOptionsDialog::EndDialog(bool ok)
{
    // The values are stored before the base class ends the dialog.
    if (ok) {
        FPSettingsStore& settings = FPSettingsStore::Get();
        settings.PutInt(kGameplaySection, kReduceAccuraciesKey, m_reduceAccuracies ? 1 : 0);
        settings.PutInt(kGameplaySection, kEnfiladeFireKey, m_enfiladeFire ? 1 : 0);
    }
    KXWidgetDialog::EndDialog(ok);
}

QCheckBox* FGGeneralGameOptionsDialog::GetCheckBox(std::int32_t id) const
{
    if (id == kReduceAccuraciesBox)
        return m_reduceBox;
    if (id == kEnfiladeFireBox)
        return m_enfiladeBox;
    // An id that belongs to neither box gives null, which callers must check for.
    return nullptr;
}
