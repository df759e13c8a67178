/*
 * Lets the user type a new designation while the old and new symbols are shown side by side. Each
 * change of the text goes to OnTextChanged, which either accepts it and redraws the previews or
 * puts the last accepted text back. GetDesignation therefore returns the starting text or one that
 * passed the check. The caller has to look at the dialog's result, since cancelling does not
 * restore the old designation.
 */
#include "tools/ForceDesignationDialog.h"

#include "estab/EstabForceIcon.h"
#include "foundation/FPSystem.h"
#include "frontend/DialogItem.h"
#include "tools/ForceIconCtrl.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The icon is copied, so the caller's need not outlive the dialog.
ForceDesignationDialog::ForceDesignationDialog(const EstabForceIcon& icon, const std::string& designation,
                                               QWidget* parent)
    : QDialog(parent), m_icon(std::make_unique<EstabForceIcon>(icon)), m_designation(designation),
      m_oldDesignation(designation)
{
    setWindowTitle(QStringLiteral("Force Designation"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Designation:"), this), 0, 0);
    m_edit = new QLineEdit(QString::fromStdString(designation), this);
    SetDialogItemId(m_edit, 1816);
    layout->addWidget(m_edit, 0, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Old"), this), 1, 1, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("New"), this), 1, 2, Qt::AlignHCenter);
    m_oldSymbol = new ForceIconCtrl(this);
    SetDialogItemId(m_oldSymbol, 1608);
    m_newSymbol = new ForceIconCtrl(this);
    SetDialogItemId(m_newSymbol, 1606);
    layout->addWidget(m_oldSymbol, 2, 1, Qt::AlignHCenter);
    layout->addWidget(m_newSymbol, 2, 2, Qt::AlignHCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetDialogItemId(buttons->button(QDialogButtonBox::Ok), 1);
    SetDialogItemId(buttons->button(QDialogButtonBox::Cancel), 2);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 3, 0, 1, 3);
    RefreshPreviews();
    // Connected only after the edit has its starting text, so that text is not checked; only later
    // changes are.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) { OnTextChanged(text); });
    m_edit->setFocus();
}

// Defined here because unique_ptr needs the complete EstabForceIcon to delete it, and the header
// only declares that class.
ForceDesignationDialog::~ForceDesignationDialog() = default;

void ForceDesignationDialog::RefreshPreviews()
{
    m_oldSymbol->SetIcon(*m_icon, m_oldDesignation);
    m_newSymbol->SetIcon(*m_icon, m_designation);
}

void ForceDesignationDialog::OnTextChanged(const QString& text)
{
    if (m_restoring)
        return;
    const std::string typed = text.toStdString();
    if (ForceIconCtrl::IsValidDesignation(typed)) {
        m_designation = typed;
        RefreshPreviews();
        return;
    }
    FPBeep();
    // setText emits textChanged at once, which calls OnTextChanged again; the flag makes that
    // inner call return. If 12 was accepted and the next character makes the text invalid, the
    // field goes back to 12 and the previews stay as they are.
    m_restoring = true;
    m_edit->setText(QString::fromStdString(m_designation));
    m_restoring = false;
}
