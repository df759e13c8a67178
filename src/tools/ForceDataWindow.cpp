/*
 * Opens, refreshes and closes the windows that show one unit's data. ShowForceDataWindow reuses
 * the unit's open window or makes one; Create then builds the controls, and OnInitDialog adds the
 * buttons, starts listening to the document and loads the first values. Update receives
 * notifications from the unit and the document and reloads, refreshes or closes. LoadRecord copies
 * the unit's values into the record, from which the pages are filled. The ways of closing all meet
 * in DestroyWindow, which takes the window out of the shared list of open windows.
 */
#include "tools/ForceDataWindow.h"

#include "anim/GameAnimForceObject.h"
#include "anim/Win32ScenarioView.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/ScenarioDocument.h"
#include "forces/ScenRealForce.h"
#include "frontend/DialogItem.h"
#include "tools/DataToolBar.h"
#include "tools/ForceDataPage.h"
#include "tools/ForceDataViewWindow.h"
#include "tools/ToolSelectedObject.h"
#include "tools/Win32ToolView.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <mutex>

namespace
{
// The list holds plain pointers and owns nothing, so a window has to take itself out before it is
// gone. DestroyWindow does that, and the destructor repeats it.
std::vector<ForceDataWindow*>& OpenForceDataWindows()
{
    static std::vector<ForceDataWindow*> windows;
    return windows;
}

bool g_forceDataCloseHookAdded = false;
} // namespace

ForceDataWindow::ForceDataWindow(ScenBaseForce* force, QWidget* parent)
    : FPPropertySheet(parent), m_force(force), m_toolBar(std::make_unique<DataToolBar>())
{
    // Closing must not delete the object directly, because DestroyWindow arranges the deletion
    // itself with deleteLater.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(false);
    if (force != nullptr)
        force->Attach(this);
    SetEnabled(true);
}

ForceDataWindow::~ForceDataWindow()
{
    StopObserving();
    // Covers a window deleted without DestroyWindow, for example along with its parent widget.
    // After DestroyWindow the search finds nothing and the erase does nothing.
    auto& windows = OpenForceDataWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    // The buttons are children of this dialog: they go with the tool bar.
    m_toolBar.reset();
}

const std::vector<ForceDataWindow*>& ForceDataWindow::GetOpenWindows()
{
    return OpenForceDataWindows();
}

void ForceDataWindow::BuildDialog()
{
    setWindowTitle(QStringLiteral("Force Data"));
    auto* layout = new QGridLayout(this);
    auto* pageLabel = new QLabel(QStringLiteral("Page:"), this);
    auto* selector = new QComboBox(this);
    SetDialogItemId(selector, kPageSelectorId);
    selector->setToolTip(QStringLiteral("Choose the page of the unit's data to show"));
    auto* navigation = new QLabel(QStringLiteral("Navigation Controls"), this);
    SetDialogItemId(navigation, kNavigationPlaceholderId);
    navigation->setFixedSize(40, 16);
    // The hidden placeholder still keeps its space in the layout. The tool bar is created from its
    // id, and the page frame below is handled in the same way.
    QSizePolicy keep = navigation->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    navigation->setSizePolicy(keep);
    navigation->hide();
    auto* frame = new QWidget(this);
    SetDialogItemId(frame, kPageFrameId);
    frame->setMinimumSize(470, 470);
    QSizePolicy keepFrame = frame->sizePolicy();
    keepFrame.setRetainSizeWhenHidden(true);
    frame->setSizePolicy(keepFrame);
    frame->hide();
    layout->addWidget(pageLabel, 0, 0);
    layout->addWidget(selector, 0, 1);
    layout->setColumnStretch(2, 1);
    layout->addWidget(navigation, 0, 3, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(frame, 1, 0, 1, 4);
    layout->activate();
    resize(layout->sizeHint());
}

bool ForceDataWindow::Create(QWidget* parent)
{
    // Giving a widget a new parent also sets its window flags, so Qt::Dialog is passed again to
    // keep this a window of its own instead of a child drawn inside the parent.
    if (parent != nullptr && parentWidget() != parent)
        setParent(parent, windowFlags() | Qt::Dialog);
    // The controls have to exist before OnInitDialog, which passes the placeholder's id to the
    // tool bar.
    BuildDialog();
    if (!OnInitDialog())
        return false;
    show();
    raise();
    activateWindow();
    return true;
}

bool ForceDataWindow::OnInitDialog()
{
    if (!FPPropertySheet::OnInitDialog())
        return false;
    if (!m_toolBar->Create(this, kNavigationPlaceholderId, 20, 16))
        return false;
    m_toolBar->AddButton(2, "_CANCEL_");
    m_toolBar->AddButton(1, "_OK_");
    // Only a game document is listened to, so outside a game no minute notification from it
    // refreshes the window.
    if (CurrentDocumentIsGame())
        if (ScenarioDocument* document = GetCurrentDocument())
            document->Attach(this);
    RefreshWindow();
    return true;
}

void ForceDataWindow::LoadRecord()
{
    // In a game the unit belongs to the simulation thread: read it between
    // its passes.
    std::unique_lock<std::mutex> lock;
    // Outside a game the lock stays empty and nothing is locked. In a game it is held to the end
    // of the function, so the record and the figures come from the same moment. The mutex is not
    // recursive: a caller that already holds the state lock must not come here.
    if (auto* game = dynamic_cast<GameDocument*>(GetCurrentDocument()))
        if (GameEventThread* thread = game->GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    ScenBaseForce* force = m_force.Get();
    m_record.Load(force);
    // Starting from defaults clears known and the superior, so values from an earlier load do not
    // survive when the unit no longer provides them.
    m_figures = UnitFigures();
    if (force != nullptr && !force->IsEstabMissing() && force->GetEstab() != nullptr) {
        // The deployed fire state's figures at point-blank range.
        m_figures.known = true;
        m_figures.antiPersonnel = force->GetAPerFirepower(1, 0);
        m_figures.antiArmour = force->GetAArmFirepower(1, 0);
        m_figures.armour = force->GetAFVArmour();
    }
    if (auto* real = dynamic_cast<ScenRealForce*>(force))
        m_figures.superior = real->GetSuperior();
}

void ForceDataWindow::RefreshWindow()
{
    ScenBaseForce* force = m_force.Get();
    // With the unit gone, the window keeps its last title and values.
    if (force == nullptr)
        return;
    const bool ownUnit = force->IsRealForce();
    LoadRecord();
    setWindowTitle(QString::fromStdString(m_record.name) +
                   (ownUnit ? QStringLiteral(" - Unit Data") : QStringLiteral(" - Enemy Unit")));
    // Only the page in view is refreshed; the others catch up in OnPageChanged when they are
    // chosen.
    if (auto* page = dynamic_cast<ForceDataPage*>(GetCurrentPage()))
        page->RefreshPage();
}

void ForceDataWindow::OnPageChanged(FPPropertyPage*)
{
    if (auto* page = dynamic_cast<ForceDataPage*>(GetCurrentPage()))
        page->RefreshPage();
}

// Notifications may still arrive while the window is closing, and they are dropped. A status
// change copies just the status and refreshes the page, without the full reload that a game minute
// brings.
void ForceDataWindow::Update(std::int32_t code, void*)
{
    if (m_closing)
        return;
    switch (code) {
    case kMinuteCode:
        RefreshWindow();
        break;
    case kForceRemovedCode:
        DestroyWindow();
        break;
    case kStatusChangedCode:
        if (m_force.Get() != nullptr)
            m_record.status = m_force->GetStatus();
        if (auto* page = dynamic_cast<ForceDataPage*>(GetCurrentPage()))
            page->RefreshPage();
        break;
    default:
        break;
    }
}

void ForceDataWindow::DestroyWindow()
{
    // Makes a second call harmless, for instance when closing the window leads back here.
    if (m_closing)
        return;
    m_closing = true;
    if (QWidget* owner = parentWidget())
        owner->activateWindow();
    // Nothing more reaches the window, and it leaves the list of open
    // windows at once; the object itself goes when the event loop next runs,
    // after the notification that may have closed it has finished.
    StopObserving();
    auto& windows = OpenForceDataWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    hide();
    deleteLater();
}

void ForceDataWindow::accept()
{
    // Nothing is written to the unit from this window.
    DestroyWindow();
}

void ForceDataWindow::reject()
{
    DestroyWindow();
}

void ForceDataWindow::closeEvent(QCloseEvent* event)
{
    // The event is refused so that Qt does not carry out its own close; DestroyWindow hides the
    // window and deletes it later.
    event->ignore();
    DestroyWindow();
}

bool ShowForceDataWindow(ScenBaseForce* force, QWidget* parent)
{
    if (force == nullptr)
        return false;
    // The hook closes whatever windows are open at the time, so one registration serves for the
    // whole run.
    if (!g_forceDataCloseHookAdded) {
        ScenarioDocument::AddCloseHook([] { CloseAllForceDataWindows(); });
        g_forceDataCloseHookAdded = true;
    }
    for (ForceDataWindow* window : OpenForceDataWindows()) {
        if (window->GetForce() == force) {
            window->show();
            window->raise();
            window->activateWindow();
            return true;
        }
    }
    auto* window = new ForceDataViewWindow(force, parent);
    // The window is listed before Create, so if that fails, DestroyWindow both unlists it and
    // schedules its deletion.
    OpenForceDataWindows().push_back(window);
    if (!window->Create(parent)) {
        window->DestroyWindow();
        return false;
    }
    return true;
}

void CloseAllForceDataWindows()
{
    // DestroyWindow shrinks the list, which would break an iteration over it, so the loop takes
    // the front window until none is left.
    while (!OpenForceDataWindows().empty())
        OpenForceDataWindows().front()->DestroyWindow();
}

void RegisterForceDataWindowMaker()
{
    // Both selection kinds share this handler. A selection that is not a force, or has no map
    // object, opens nothing; without a view the window gets no parent.
    const auto open = [](const ToolSelectedObject& object, Win32ToolView& view) {
        const auto* selected = dynamic_cast<const ToolSelectedForce*>(&object);
        if (selected == nullptr || selected->GetAnimForce() == nullptr)
            return;
        QWidget* parent = view.GetView() != nullptr ? view.GetView()->window() : nullptr;
        ShowForceDataWindow(selected->GetAnimForce()->GetForce(), parent);
    };
    Win32ToolView::SetDataWindowMaker(ToolSelectionKind::kForce, open);
    Win32ToolView::SetDataWindowMaker(ToolSelectionKind::kForceOther, open);
}
