/*
 * Gives the data pages their common top and one route between controls and record. CreatePage in
 * the base class calls BuildPage, which hands the grid on to BuildControls, and then OnInitDialog,
 * which hands on to InitPage. Neither step loads values here: UpdateData does that, by making an
 * exchange for one direction and running DoDataExchange, which derived pages extend. The record is
 * fetched from the window at each use, so a page keeps no pointer to it.
 */
#include "tools/ForceDataPage.h"

#include "mapview/ForceEditRecord.h"

#include "estab/EstabForce.h"
#include "forces/ScenBaseForce.h"
#include "frontend/DataExchange.h"
#include "frontend/DialogItem.h"
#include "tools/ForceDataWindow.h"
#include "tools/ForceIconCtrl.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

const char* ForceDataPage::kViewOnlyTip = "Shown for viewing: a value typed here is not kept";

ForceDataPage::ForceDataPage(const char* name, std::uint32_t templateId, ForceDataWindow& window)
    : FPPropertyPage(name, templateId, &window), m_window(window)
{
}

ForceDataPage::~ForceDataPage() = default;

ForceEditRecord& ForceDataPage::GetRecord() const
{
    return m_window.GetRecord();
}

void ForceDataPage::BuildPage()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    AddReadOnlyEdit(*grid, 0, 0, "Name", kNameId);
    auto* symbol = new ForceIconCtrl(this);
    SetDialogItemId(symbol, kSymbolId);
    // The symbol spans rows 0 and 1 in column 3, which is why the derived page's controls start at
    // row 2.
    grid->addWidget(symbol, 0, 3, 2, 1, Qt::AlignRight | Qt::AlignTop);
    BuildControls(*grid, 2);
}

bool ForceDataPage::OnInitDialog()
{
    return InitPage();
}

bool ForceDataPage::InitPage()
{
    return true;
}

QLineEdit* ForceDataPage::AddReadOnlyEdit(QGridLayout& grid, int row, int column, const char* label, std::int32_t id)
{
    grid.addWidget(new QLabel(QString::fromLatin1(label), this), row, column);
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    SetDialogItemId(edit, id);
    // Each labelled field takes two columns, the label in the one given and the edit in the next.
    grid.addWidget(edit, row, column + 1);
    return edit;
}

QLineEdit* ForceDataPage::AddNumberEdit(QWidget* parent, std::int32_t id, bool readOnly)
{
    auto* edit = new QLineEdit(parent != nullptr ? parent : this);
    SetDialogItemId(edit, id);
    edit->setReadOnly(readOnly);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(80);
    // Only an editable field needs the range check and the tip. The validator is a child of the
    // edit and is destroyed with it.
    if (!readOnly) {
        edit->setValidator(new QIntValidator(0, 999999, edit));
        edit->setToolTip(QString::fromLatin1(kViewOnlyTip));
    }
    return edit;
}

QLabel* ForceDataPage::AddLabel(const char* text, std::int32_t id)
{
    auto* label = new QLabel(QString::fromLatin1(text), this);
    // An ID of 0 marks a plain caption that no exchange addresses.
    if (id != 0)
        SetDialogItemId(label, id);
    return label;
}

void ForceDataPage::UpdateData(bool save)
{
    // Before CreatePage there are no controls, so loading does nothing and saving leaves the
    // record as it was.
    if (!HasWindow())
        return;
    DataExchange exchange(this, save);
    DoDataExchange(exchange);
}

void ForceDataPage::RefreshPage()
{
    UpdateData(false);
}

void ForceDataPage::DoDataExchange(DataExchange& exchange)
{
    ForceEditRecord& record = GetRecord();
    DDX_Text(exchange, kNameId, record.name);
    const ScenBaseForce* force = m_window.GetForce();
    if (const EstabForce* estab = record.GetEstab()) {
        // The designation is taken from the force only when loading and is kept in the page, so a
        // save, or a load without a force, passes on the last one found.
        if (!exchange.IsSaving() && force != nullptr)
            m_designation = ForceIconCtrl::DesignationOf(*force);
        DDX_ForceIconFromEstab(exchange, kSymbolId, &estab->GetIcon(), m_designation);
    } else {
        // With no establishment in the record the symbol comes from the force itself, which may be
        // null here.
        DDX_ForceIconFromForce(exchange, kSymbolId, force);
    }
}
