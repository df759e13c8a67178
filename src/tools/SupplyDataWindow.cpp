/*
 * Opens and runs the modeless windows that edit supply entry points, and keeps a list of the open
 * ones so that a point is not opened twice. A window takes the edit lock, switches the map keys
 * off and observes the selections when it is made; Finish gives all of this back. Load copies the
 * point into m_values, DoDataExchange moves the copy to and from the controls, and Save writes it
 * to the point. After each load the arrival rule has to run on the filled boxes, since it reads
 * its input from them.
 */
#include "tools/SupplyDataWindow.h"

#include "anim/Win32ScenarioView.h"
#include "app/ScenarioDocument.h"
#include "scenario/ScenPodDatabase.h"
#include "frontend/DataExchange.h"
#include "frontend/DialogItem.h"
#include "frontend/SupplyArrivalTypeComboBox.h"
#include "frontend/SupplyOffMapMoveTypeComboBox.h"
#include "frontend/SupplyRoadTypeComboBox.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tools/DataWindowButtonRow.h"
#include "tools/EditLock.h"
#include "tools/ToolDeleteSelection.h"
#include "tools/ToolSelections.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolView.h"
#include "tools/Win32ToolView.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace
{
// Plain pointers that own nothing: a window is added once it is built and taken out by its own
// Finish.
std::vector<SupplyDataWindow*> g_supplyDataWindows;
bool g_supplyDataCloseHookAdded = false;
} // namespace

SupplyDataWindow* SupplyDataWindow::ShowSupplyDataWindow(ScenSupplyEntryPoint* entryPoint, QWidget* parent)
{
    if (entryPoint == nullptr)
        return nullptr;
    // The flag is never reset, so the hook is added once however often windows are opened and
    // closed.
    if (!g_supplyDataCloseHookAdded) {
        g_supplyDataCloseHookAdded = true;
        ScenarioDocument::AddCloseHook([] { CloseAllSupplyDataWindows(); });
    }
    for (SupplyDataWindow* window : g_supplyDataWindows) {
        if (window->GetEntryPoint() == entryPoint) {
            window->show();
            window->raise();
            window->activateWindow();
            return window;
        }
    }
    auto* window = new SupplyDataWindow(entryPoint, parent);
    g_supplyDataWindows.push_back(window);
    window->show();
    return window;
}

// Closing runs Finish, which erases the window from the list at once, not at its later deletion.
// That is why the loop takes the front entry each time instead of iterating over a list that
// shrinks under it.
void SupplyDataWindow::CloseAllSupplyDataWindows()
{
    // Each window leaves the list as it closes; the map keys come back with
    // the last editor that closes, not here.
    while (!g_supplyDataWindows.empty())
        g_supplyDataWindows.front()->close();
}

const std::vector<SupplyDataWindow*>& SupplyDataWindow::GetOpenWindows()
{
    return g_supplyDataWindows;
}

void SupplyDataWindow::RegisterShowData()
{
    Win32ToolView::SetDataWindowMaker(
        ToolSelectionKind::kSupplyEntryPoint, [](const ToolSelectedObject& object, Win32ToolView& view) {
            ScenarioDocument* document = view.GetDocument();
            if (document == nullptr || object.GetKind() != ToolSelectionKind::kSupplyEntryPoint)
                return;
            // The selection carries only an id, so the point is looked up in the document's
            // database. An id that finds nothing, or an object of another class, opens no window.
            auto* entryPoint = dynamic_cast<ScenSupplyEntryPoint*>(document->GetScenarioDatabase().GetObject(
                ScenSupplyEntryPoint::GetStaticClassID(), object.GetObjectID()));
            if (entryPoint != nullptr)
                ShowSupplyDataWindow(entryPoint, view.GetView());
        });
}

bool SupplyDataWindow::CanWrite()
{
    return CurrentDocumentIsEditor();
}

SupplyDataWindow::SupplyDataWindow(ScenSupplyEntryPoint* entryPoint, QWidget* parent)
    : QDialog(parent), m_entryPoint(entryPoint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Supply Entry Point"));
    SetMapKeysEnabled(false);
    m_holdsMapKeys = true;
    AcquireEditLock(entryPoint, this);
    // The entry point is no subject: a change of the selection (which a
    // deletion of the point makes) is when the window looks whether it is gone.
    GetToolSelections().Attach(this);
    m_observingSelections = true;
    // The controls must exist before the values are loaded and shown: OnInitDialog measures the
    // name label and fills the boxes.
    BuildControls();
    Load();
    OnInitDialog();
}

SupplyDataWindow::~SupplyDataWindow()
{
    Finish();
}

// Runs from closeEvent and again from the destructor, which also covers a window destroyed with
// its parent without being closed. m_finished makes the second run do nothing, so the lock and the
// map keys are given back once.
void SupplyDataWindow::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    std::erase(g_supplyDataWindows, this);
    ReleaseEditLock(m_entryPoint.Get());
    // False when the selection model has ended before the window; there is then nothing to detach
    // from.
    if (m_observingSelections) {
        GetToolSelections().Detach(this);
        m_observingSelections = false;
    }
    if (m_holdsMapKeys) {
        SetMapKeysEnabled(true);
        m_holdsMapKeys = false;
    }
}

void SupplyDataWindow::BuildControls()
{
    auto* grid = new QGridLayout;
    int row = 0;
    // Adds one labelled line to the grid. The id set here is the one by which DoDataExchange names
    // the field.
    const auto addRow = [&](const char* label, QWidget* field, std::int32_t id) {
        SetDialogItemId(field, id);
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    m_sideName = new QLabel(this);
    addRow("Side:", m_sideName, kSideNameId);
    m_name = new QLabel(this);
    addRow("Name:", m_name, kNameId);
    m_arrival = new SupplyArrivalTypeComboBox(this);
    addRow("Arrival:", m_arrival, kArrivalId);
    m_road = new SupplyRoadTypeComboBox(this);
    addRow("Road Type:", m_road, kRoadId);
    m_move = new SupplyOffMapMoveTypeComboBox(this);
    addRow("Off-Map Move:", m_move, kMoveId);
    grid->setColumnStretch(1, 1);

    DataWindowButtonRow buttonRow(*this, *grid, {kOkId, kCancelId, kSaveId, kRevertId});
    m_ok = buttonRow.ok;
    m_save = buttonRow.save;
    QPushButton* cancel = buttonRow.cancel;
    QPushButton* revert = buttonRow.revert;

    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    connect(revert, &QPushButton::clicked, this, [this] { Revert(); });
    // The activated signal comes from the user's choice and not from a selection made by code, so
    // filling the box does not run the rule; OnInitDialog and Revert call it themselves.
    connect(m_arrival, &QComboBox::activated, this, [this](int) { ApplyArrivalRule(); });

    if (!CanWrite())
        buttonRow.DisableWriting(QStringLiteral("A running game's supply entry points are not changed from this window"));
    setMinimumWidth(320);
}

// The supply value has no field and stays in m_values as loaded. A save reads the name and side
// labels back too, but Apply does not write them.
void SupplyDataWindow::DoDataExchange(bool save)
{
    DataExchange exchange(this, save);
    DDX_EnumValue(exchange, kArrivalId, m_values.arrivalType);
    DDX_Text(exchange, kNameId, m_values.name);
    DDX_Text(exchange, kSideNameId, m_values.sideName);
    DDX_EnumValue(exchange, kRoadId, m_values.roadType);
    DDX_EnumValue(exchange, kMoveId, m_values.moveType);
}

void SupplyDataWindow::Load()
{
    if (m_entryPoint)
        m_values = SupplyDataValues::Load(*m_entryPoint);
}

void SupplyDataWindow::OnInitDialog()
{
    // The three boxes' selection fields as tall as the name's line.
    const int height = m_name->sizeHint().height();
    // The casts give the three different box types one common type, which the braced list needs.
    for (EnumComboBoxCtrl* combo : {static_cast<EnumComboBoxCtrl*>(m_arrival), static_cast<EnumComboBoxCtrl*>(m_road),
                                    static_cast<EnumComboBoxCtrl*>(m_move)})
        combo->SetSelectionHeight(height);
    // The boxes are filled first because the arrival rule takes both of its inputs from them.
    DoDataExchange(false);
    ApplyArrivalRule();
}

void SupplyDataWindow::ApplyArrivalRule()
{
    // Works on what the boxes show, not on m_values, which takes in the user's choices only at the
    // next save. Choosing an air drop (1) for a point reached on foot hides 1 and 5 and selects 6;
    // going back to ground (0) shows them again, hides 6 and selects 1.
    const SupplyDataValues::MoveTypeChoice choice =
        SupplyDataValues::ChooseMoveTypes(m_arrival->GetValue(), m_move->GetValue());
    if (!choice.changes)
        return;
    m_move->SetItemHidden(SupplyDataValues::kFoot, !choice.footShown);
    m_move->SetItemHidden(SupplyDataValues::kWheeled, !choice.wheeledShown);
    m_move->SetItemHidden(SupplyDataValues::kAir, !choice.airShown);
    m_move->SelectValue(choice.moveType);
}

void SupplyDataWindow::Revert()
{
    Load();
    // An arrival chosen since the last load may have hidden the loaded move type. With air drop
    // chosen over a ground point on wheels, entry 5 is hidden; it is shown again before the
    // exchange selects it, and the rule then hides only air.
    for (const std::int32_t moveType : {SupplyDataValues::kFoot, SupplyDataValues::kWheeled, SupplyDataValues::kAir})
        m_move->SetItemHidden(moveType, false);
    // The loaded move type stays when the arrival allows it: a ground point
    // that moves on wheels is not turned into one on foot.
    DoDataExchange(false);
    ApplyArrivalRule();
}

bool SupplyDataWindow::IsEntryPointLive() const
{
    // The window's own pointer keeps the object in existence after its removal, so a non-null
    // pointer is not enough; the missing database tells that the point has left.
    return m_entryPoint && m_entryPoint->GetDatabase() != nullptr;
}

bool SupplyDataWindow::Save()
{
    // Asked before anything is written, so that the values never go to a point that is no longer
    // in its scenario.
    if (!IsEntryPointLive()) {
        close();
        return false;
    }
    if (!CanWrite())
        return false;
    DoDataExchange(true);
    m_values.Apply(*m_entryPoint);
    ToolView::InvalidateAllViews();
    return true;
}

void SupplyDataWindow::OnOK()
{
    if (Save())
        close();
}

void SupplyDataWindow::OnCancel()
{
    Load();
    close();
}

// Escape takes the same way as the Cancel button.
void SupplyDataWindow::reject()
{
    OnCancel();
}

void SupplyDataWindow::closeEvent(QCloseEvent* event)
{
    // The lock, the map keys and the place in the list are given back as the window closes,
    // because the deletion that WA_DeleteOnClose asks for comes later.
    Finish();
    QDialog::closeEvent(event);
}

// The selection model is the only subject observed, so the end of a subject needs no check of
// which one it was. Clearing the flag keeps Finish from detaching from a model that has ended.
void SupplyDataWindow::Update(std::int32_t code, void* data)
{
    (void)data;
    // The selection model ends: it has detached this window itself.
    if (code == kFPSubjectDestroyedCode)
        m_observingSelections = false;
    else if (code == ToolSelections::kChangedCode && !IsEntryPointLive())
        close();
}
