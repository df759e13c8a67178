#include "shell/FGScenObjDialog.h"

#include "app/GameDocument.h"
#include "shell/FGScenarioTab.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"

#include <QPushButton>
#include <QVBoxLayout>

FGScenObjDialog::FGScenObjDialog(GameDocument* document, FGGameWindow* window)
    : FGFloatingDialog(kDialogType, kPositionKey, window), m_document(document)
{
    setObjectName(QStringLiteral("objectivesDialog"));
    setWindowTitle(QStringLiteral("Objectives"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_tab = FGScenarioTab::CreateInDialog(4, 4, document, this);
    layout->addWidget(m_tab, 1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("control1"));
    close->setAutoDefault(false);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, [this] { OnOK(nullptr); });
    GetToolSelections().Attach(this);
    if (m_document != nullptr)
        m_document->Attach(this);
}

FGScenObjDialog::~FGScenObjDialog()
{
    StopObserving();
}

void FGScenObjDialog::ShowDialog(bool followSelection)
{
    m_tab->RefreshDetails();
    adjustSize();
    FGFloatingDialog::ShowDialog(followSelection);
}

void FGScenObjDialog::Update(std::int32_t code, void*)
{
    if (!IsShowing())
        return;
    // A marker of an objective picked on the map selects its row; the
    // minute brings the points earned.
    if ((code == ToolSelections::kChangedCode && GetToolSelections().HasSelection(ToolSelectionKind::kObjectiveWayPoint)) ||
        code == kMinuteCode)
        m_tab->RefreshDetails();
}
