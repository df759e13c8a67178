// The game window's floating dialogs, bars and commands: the dialog
// toggles, the layout of the bars, saving and loading through the file
// dialogs, the game menu, surrender and the end-of-game report.
#include "shell/FGGameWindow.h"
#include "shell/FGGameOptionsDialog.h"

#include "anim/GameAnimSession.h"
#include "app/DeveloperDump.h"
#include "app/GameSummary.h"
#include "events/ScenReinforcementSchedule.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenPodDatabase.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"

#include "shell/FGCrossingPointViewDialog.h"
#include "shell/FGForceViewDialog.h"
#include "shell/FGTaskEditDialog.h"
#include "shell/FGTaskViewDialog.h"
#include "shell/FGGameControlsDialog.h"
#include "shell/FGMsgLogDialog.h"
#include "shell/FGFireSptDialog.h"
#include "shell/FGOrbatDialog.h"
#include "shell/FGScenSupplyDialog.h"
#include "shell/FGReinfDialog.h"
#include "shell/FGScenBriefDialog.h"
#include "shell/FGScenPlanDialog.h"
#include "shell/FGScenObjDialog.h"
#include "shell/FGSideBar.h"
#include "shell/FGOrdersDialog.h"
#include "shell/FGOrdersTab.h"
#include "shell/FGToolsPaletteDialog.h"
#include "shell/FGToolsTab.h"
#include "shell/FGGameToolBar.h"
#include "shell/FGToolBarRow.h"
#include "tools/Win32ToolPalette.h"
#include "shell/FGTaskToolButton.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPFileDialogImp.h"
#include "foundation/FPUIOptions.h"
#include "mapview/Win32MapView.h"
#include "platform/FPSettingsStore.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "shell/FGEndGameConfirmationDialog.h"
#include "frontend/QtWindow.h"
#include "shell/Win32WindowFactory.h"
#include "shell/FGFloatingDialog.h"
#include "shell/FGSurrenderDialog.h"
#include "shell/Win32GameDocument.h"
#include "events/ScenReport.h"
#include "events/ScenReportList.h"
#include "mapview/GameTimeText.h"
#include "mapview/MapMessages.h"
#include "mapview/ToolViewReports.h"
#include "scenario/ScenHumanPlayer.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimWayPoint.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QPushButton>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QShortcut>
#include <QKeySequence>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <optional>
#include <vector>

namespace
{
std::array<FGGameWindow::DialogMaker, FGGameWindow::kDialogTypes + 1>& Makers()
{
    static std::array<FGGameWindow::DialogMaker, FGGameWindow::kDialogTypes + 1> makers;
    return makers;
}

bool IsDialogType(std::int32_t type)
{
    return type >= 1 && type <= FGGameWindow::kDialogTypes;
}

// The registered maker of a type; the controls box, the tools palette and
// the message log are the window's own when none is registered.
FGGameWindow::DialogMaker MakerFor(std::int32_t type)
{
    const FGGameWindow::DialogMaker& maker = Makers()[static_cast<std::size_t>(type)];
    if (maker)
        return maker;
    switch (type) {
    case FGGameControlsDialog::kDialogType:
        return [](FGGameWindow& window) -> FGFloatingDialog* {
            return new FGGameControlsDialog(window.GetDocument(), window.GetMapView(), &window);
        };
    case FGToolsPaletteDialog::kDialogType:
        return [](FGGameWindow& window) -> FGFloatingDialog* { return new FGToolsPaletteDialog(&window); };
    case FGOrdersDialog::kDialogType:
        return [](FGGameWindow& window) -> FGFloatingDialog* { return new FGOrdersDialog(&window); };
    case FGMsgLogDialog::kDialogType:
        return [](FGGameWindow& window) -> FGFloatingDialog* {
            return new FGMsgLogDialog(window.GetDocument(), &window);
        };
    case FGReinfDialog::kDialogType:
        return [](FGGameWindow& window) -> FGFloatingDialog* {
            return new FGReinfDialog(&window.GetDocument(), &window);
        };
    case FGScenPlanDialog::kDialogType:
        return [](FGGameWindow& window) -> FGFloatingDialog* {
            return new FGScenPlanDialog(&window.GetDocument(), &window);
        };
    case FGScenBriefDialog::kDialogType:
        return [](FGGameWindow& window) -> FGFloatingDialog* {
            return new FGScenBriefDialog(&window.GetDocument(), &window);
        };
    case FGScenObjDialog::kDialogType:
        return [](FGGameWindow& window) -> FGFloatingDialog* {
            return new FGScenObjDialog(&window.GetDocument(), &window);
        };
    case FGOrbatDialog::kDialogType:
        return [](FGGameWindow& window) -> FGFloatingDialog* {
            return new FGOrbatDialog(&window.GetDocument(), &window);
        };
    case FGFireSptDialog::kDialogType:
        return [](FGGameWindow& window) -> FGFloatingDialog* {
            return new FGFireSptDialog(&window.GetDocument(), &window);
        };
    case FGScenSupplyDialog::kDialogType:
        return [](FGGameWindow& window) -> FGFloatingDialog* {
            return new FGScenSupplyDialog(&window.GetDocument(), &window);
        };
    case FGCrossingPointViewDialog::kDialogType:
        return [](FGGameWindow& window) -> FGFloatingDialog* {
            return new FGCrossingPointViewDialog(&window, &window.GetDocument());
        };
    case FGForceViewDialog::kDialogType:
        return [](FGGameWindow& window) -> FGFloatingDialog* {
            return new FGForceViewDialog(&window, &window.GetDocument());
        };
    case FGTaskEditDialog::kDialogType:
        return [](FGGameWindow& window) -> FGFloatingDialog* {
            return new FGTaskEditDialog(&window, &window.GetDocument());
        };
    case FGTaskViewDialog::kDialogType:
        return [](FGGameWindow& window) -> FGFloatingDialog* {
            return new FGTaskViewDialog(&window, &window.GetDocument());
        };
    default:
        return {};
    }
}

// Dialogs up in a first game, before the profile says anything of them.
bool IsShownAtFirst(std::int32_t type)
{
    return type == FGGameControlsDialog::kDialogType || type == FGMsgLogDialog::kDialogType ||
           type == FGOrdersDialog::kDialogType;
}

// The order the window builds its dialogs in.
constexpr std::array<std::int32_t, FGGameWindow::kDialogTypes> kCreationOrder = {1, 2,  3,  4,  5,  6,  8, 10,
                                                                                 9, 11, 7, 12, 13, 14, 15};
// The context menu's data dialogs.
constexpr std::pair<std::int32_t, std::int32_t> kDataDialogCommands[] = {
    {7430, 15}, {7431, 12}, {7434, 14}, {7435, 13}};
// The commands that toggle a dialog: the menus', then the keys' (Shift+1 to
// Shift+0, "_", "{", "}", "|" and the double quote).
constexpr std::pair<std::int32_t, std::int32_t> kToggleCommands[] = {
    {7436, 11},  {32951, 11}, {32939, 2},  {32941, 1},  {32942, 3},  {32944, 8},  {32946, 10}, {32948, 9},
    {32953, 7},  {32955, 4},  {32957, 6},  {32963, 1},  {32964, 2},  {32965, 3},  {32966, 4},  {32968, 5},
    {32969, 6},  {32970, 7},  {32971, 8},  {32973, 9},  {32974, 10}, {32975, 11}, {32976, 12}, {32977, 13},
    {32978, 14}, {32979, 15}};
} // namespace

void FGGameWindow::SetDialogMaker(std::int32_t type, DialogMaker maker)
{
    if (IsDialogType(type))
        Makers()[static_cast<std::size_t>(type)] = std::move(maker);
}

FGFloatingDialog* FGGameWindow::GetDialog(std::int32_t type) const
{
    return IsDialogType(type) ? m_dialogs[static_cast<std::size_t>(type)] : nullptr;
}

FGGameControlsDialog* FGGameWindow::GetControlsDialog() const
{
    return dynamic_cast<FGGameControlsDialog*>(GetDialog(FGGameControlsDialog::kDialogType));
}

FGOrdersTab* FGGameWindow::GetOrdersTab() const
{
    const auto* orders = dynamic_cast<const FGOrdersDialog*>(GetDialog(FGOrdersDialog::kDialogType));
    return orders != nullptr ? orders->GetTab() : nullptr;
}

FGTaskToolButton* FGGameWindow::GetTaskButton(std::int32_t taskType) const
{
    const FGOrdersTab* tab = GetOrdersTab();
    return tab != nullptr ? tab->GetTaskButton(taskType) : nullptr;
}

FGToolsTab* FGGameWindow::GetToolsTab() const
{
    const auto* tools = dynamic_cast<const FGToolsPaletteDialog*>(GetDialog(FGToolsPaletteDialog::kDialogType));
    return tools != nullptr ? tools->GetTab() : nullptr;
}

FGMsgLogDialog* FGGameWindow::GetMessageLog() const
{
    return dynamic_cast<FGMsgLogDialog*>(GetDialog(FGMsgLogDialog::kDialogType));
}

void FGGameWindow::BuildDialogs()
{
    // The map tools ask for dialogs on the tool subject; the local player
    // announces its reports.
    GetToolSubject().Attach(this);
    GetToolSelections().Attach(this);
    // Whether Home is held, for the selection's centring.
    qApp->installEventFilter(this);
    if (ScenHumanPlayer* player = m_document.GetPlayer()) {
        player->Attach(this);
        m_observedPlayer = player;
    }
    // The dialog keys: Shift with a digit, "_", "{", "}", "|", the double
    // quote, and "+" for all of them at once. A shifted digit arrives as
    // its symbol on most keyboards, so both are taken.
    const std::pair<QKeySequence, std::int32_t> keys[] = {
        {QKeySequence(Qt::SHIFT | Qt::Key_1), 32963}, {QKeySequence(Qt::Key_Exclam), 32963},
        {QKeySequence(Qt::SHIFT | Qt::Key_2), 32964}, {QKeySequence(Qt::Key_At), 32964},
        {QKeySequence(Qt::SHIFT | Qt::Key_3), 32965}, {QKeySequence(Qt::Key_NumberSign), 32965},
        {QKeySequence(Qt::SHIFT | Qt::Key_4), 32966}, {QKeySequence(Qt::Key_Dollar), 32966},
        {QKeySequence(Qt::SHIFT | Qt::Key_5), 32968}, {QKeySequence(Qt::Key_Percent), 32968},
        {QKeySequence(Qt::SHIFT | Qt::Key_6), 32969}, {QKeySequence(Qt::Key_AsciiCircum), 32969},
        {QKeySequence(Qt::SHIFT | Qt::Key_7), 32970}, {QKeySequence(Qt::Key_Ampersand), 32970},
        {QKeySequence(Qt::SHIFT | Qt::Key_8), 32971}, {QKeySequence(Qt::Key_Asterisk), 32971},
        {QKeySequence(Qt::SHIFT | Qt::Key_9), 32973}, {QKeySequence(Qt::Key_ParenLeft), 32973},
        {QKeySequence(Qt::SHIFT | Qt::Key_0), 32974}, {QKeySequence(Qt::Key_ParenRight), 32974},
        {QKeySequence(Qt::Key_Underscore), 32975},    {QKeySequence(Qt::Key_BraceLeft), 32976},
        {QKeySequence(Qt::Key_BraceRight), 32977},    {QKeySequence(Qt::Key_Bar), 32978},
        {QKeySequence(Qt::Key_QuoteDbl), 32979},      {QKeySequence(Qt::Key_Plus), kToggleAllCommand}};
    for (const auto& [sequence, command] : keys) {
        // A symbol may come with Shift held or without, as the keyboard has it.
        const QKeyCombination key = sequence[0];
        std::vector<QKeySequence> forms = {sequence};
        if (key.keyboardModifiers() == Qt::NoModifier)
            forms.emplace_back(QKeySequence(Qt::SHIFT | key.key()));
        for (const QKeySequence& form : forms) {
            // Also while one of the floating dialogs has the keyboard.
            auto* shortcut = new QShortcut(form, this);
            shortcut->setContext(Qt::ApplicationShortcut);
            const std::int32_t chosen = command;
            connect(shortcut, &QShortcut::activated, this, [this, chosen] { OnCommand(chosen); });
            // Two forms of one key may both match; they mean the same.
            connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, chosen] { OnCommand(chosen); });
        }
    }
    QPointer<FGGameWindow> self(this);
    MapMessages::SetRepaintHook([self] {
        if (self)
            if (Win32MapView* view = self->GetMapView())
                view->Invalidate();
    });
    // The profile says whether the game controls box was up; one that was
    // taken down is not built (a toggle builds it), so there is never a
    // second box.
    m_controlsBox = FPSettingsStore::Get().GetInt(kUIOptionsSection, kHideControlsBoxKey).value_or(1) != 0;
    for (const std::int32_t type : kCreationOrder) {
        if (type == 1 && !m_controlsBox)
            continue;
        const DialogMaker maker = MakerFor(type);
        FGFloatingDialog* dialog = maker ? maker(*this) : nullptr;
        if (dialog == nullptr)
            continue;
        m_dialogs[static_cast<std::size_t>(type)] = dialog;
        // A status the profile should not hold (edited by hand, or from
        // another program's version) reads as closed, so the dialog is
        // still in a list and its toggle still works.
        const bool stored = FPSettingsStore::Get().GetInt(kUIOptionsSection, GetUIOptionKey(type)).has_value();
        std::int32_t status = !stored && IsShownAtFirst(type) ? FGDialogLists::kShown : GetUIOptionInt(type);
        if (status < FGDialogLists::kShown || status > FGDialogLists::kClosed)
            status = FGDialogLists::kClosed;
        m_dialogLists.Add(dialog, status);
    }
}

void FGGameWindow::CloseDialogs()
{
    delete m_taskToolPalette;
    m_taskToolPalette = nullptr;
    GetToolSubject().Detach(this);
    GetToolSelections().Detach(this);
    qApp->removeEventFilter(this);
    if (m_observedPlayer != nullptr)
        m_observedPlayer->Detach(this);
    m_observedPlayer = nullptr;
    MapMessages::SetRepaintHook({});
    // Each type's status for the next game, then the dialogs go: the
    // registered ones, and the extra data dialogs with the closed list.
    m_dialogLists.SaveStatus();
    m_dialogLists.CloseAll();
    for (std::size_t type = 1; type < m_dialogs.size(); ++type) {
        FGFloatingDialog* dialog = m_dialogs[type];
        if (dialog == nullptr)
            continue;
        m_dialogLists.RemoveClosed(dialog);
        m_dialogs[type] = nullptr;
        delete dialog;
    }
    m_dialogLists.DeleteClosed();
}

void FGGameWindow::ToggleGameControls()
{
    FGFloatingDialog*& box = m_dialogs[1];
    if (box != nullptr) {
        m_dialogLists.Remove(box);
        box->Hide(true);
        delete box;
        box = nullptr;
        m_controlsBox = false;
    } else {
        const DialogMaker maker = MakerFor(1);
        box = maker ? maker(*this) : nullptr;
        if (box != nullptr) {
            box->SetDelegate(GetMapView());
            box->ShowDialog(false);
        }
        m_controlsBox = true;
    }
    FPSettingsStore::Get().PutInt(kUIOptionsSection, kHideControlsBoxKey, m_controlsBox ? 1 : 0);
}

void FGGameWindow::ToggleDialog(std::int32_t type)
{
    FGFloatingDialog* dialog = GetDialog(type);
    if (dialog == nullptr)
        return;
    if (m_dialogLists.Activate(dialog)) {
        dialog->SetDelegate(GetMapView());
        dialog->ShowDialog(type >= kFirstDataDialog);
        return;
    }
    m_dialogLists.Close(dialog);
    bool handled = false;
    dialog->OnOK(&handled);
}

void FGGameWindow::ToggleAllDialogs()
{
    if (!m_dialogLists.GetHidden().empty())
        m_dialogLists.RestoreHidden(GetMapView());
    else if (!m_dialogLists.GetShown().empty())
        m_dialogLists.HideAll();
}

void FGGameWindow::OpenDataDialog(std::int32_t type, bool shift)
{
    if (type < kFirstDataDialog || type > kDialogTypes)
        return;
    FGFloatingDialog* dialog = GetDialog(type);
    if (dialog == nullptr)
        return;
    if (IsDialogHidden(dialog) || IsDialogClosed(dialog)) {
        m_dialogLists.Activate(dialog);
        dialog->SetDelegate(GetMapView());
        dialog->ShowDialog(true);
        return;
    }
    if (!shift)
        return;
    // A second dialog of the kind, a step right of and below the first.
    const DialogMaker maker = MakerFor(type);
    FGFloatingDialog* extra = maker ? maker(*this) : nullptr;
    if (extra == nullptr)
        return;
    m_dialogLists.AddShown(extra);
    extra->SetDelegate(GetMapView());
    extra->ShowDialog(true);
    extra->SetPlacement(dialog->GetPlacement() + QPoint(50, 50));
}

void FGGameWindow::OpenExtraForceDialog()
{
    const DialogMaker maker = MakerFor(kFirstDataDialog);
    FGFloatingDialog* extra = maker ? maker(*this) : nullptr;
    if (extra == nullptr)
        return;
    m_dialogLists.AddShown(extra);
    extra->SetDelegate(GetMapView());
    // An extra copy refreshes each minute like the main one.
    extra->ShowDialog(true);
    if (const FGFloatingDialog* main = GetDialog(kFirstDataDialog))
        extra->SetPlacement(main->GetPlacement() + QPoint(50, 50));
}

void FGGameWindow::CloseDialog(FGFloatingDialog* dialog)
{
    m_dialogLists.Close(dialog);
}

bool FGGameWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Home && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
        m_homeHeld = type == QEvent::KeyPress;
    else if (type == QEvent::ApplicationDeactivate)
        OnAppDeactivated();
    return QWidget::eventFilter(watched, event);
}

void FGGameWindow::OnAppDeactivated()
{
    // Keys let go elsewhere never come back: no key is held, and a tool
    // that lives while a key is held ends.
    m_homeHeld = false;
    RestoreSavedTool();
}

void FGGameWindow::SyncDataDialogs()
{
    Win32MapView* view = GetMapView();
    if (view == nullptr)
        return;
    ToolSelections& selections = GetToolSelections();
    std::optional<FPPoint<std::int32_t>> centre;
    if (!selections.GetSelectedForces().empty()) {
        const auto* force = dynamic_cast<const ToolSelectedForce*>(selections.GetSelectedForces().front().get());
        if (const GameAnimForceObject* object = force != nullptr ? force->GetAnimForce() : nullptr)
            centre = object->GetDisplayLocation();
    } else if (!selections.GetSelectedWayPoints().empty()) {
        const auto* waypoint =
            dynamic_cast<const ToolSelectedWayPoint*>(selections.GetSelectedWayPoints().front().get());
        if (const GameAnimWayPoint* object = waypoint != nullptr ? waypoint->GetWayPoint() : nullptr)
            centre = object->GetData().location;
    }
    // A new selection is named; the same one keeps what the last order said.
    if (const QString described = DescribeSelection(); described != m_selectionText) {
        m_selectionText = described;
        if (!described.isEmpty())
            SetStatusText(described);
    }
    if (centre && m_homeHeld)
        view->ZoomToCentreOn(view->GetZoom(), *centre);
    if (centre)
        view->setFocus();
    for (std::int32_t type = kFirstDataDialog; type <= kDialogTypes; ++type) {
        FGFloatingDialog* dialog = GetDialog(type);
        if (dialog != nullptr && !IsDialogHidden(dialog) && !IsDialogClosed(dialog))
            dialog->FollowSelection();
    }
}

QString FGGameWindow::DescribeSelection()
{
    // The names come from the units' drawn copies: the interface never
    // reads a unit of the running game outside the state lock.
    const auto& forces = GetToolSelections().GetSelectedForces();
    if (forces.empty())
        return QString();
    if (forces.size() > 1)
        return QStringLiteral("%1 units selected").arg(forces.size());
    const auto* force = dynamic_cast<const ToolSelectedForce*>(forces.front().get());
    const GameAnimForceObject* object = force != nullptr ? force->GetAnimForce() : nullptr;
    if (object == nullptr)
        return QStringLiteral("1 unit selected");
    const std::string& longName = object->GetData().GetLongName();
    const std::string& name = longName.empty() ? object->GetData().GetShortName() : longName;
    return QStringLiteral("Selected: %1").arg(QString::fromStdString(name));
}

void FGGameWindow::FocusMapView()
{
    if (Win32MapView* view = GetMapView())
        view->setFocus();
}

FGGameWindow::Places FGGameWindow::LayOut(int cx, int cy, bool sideBar, int dialogBarExtra,
                                         const std::array<bool, kBarCount>& present, int gameBarWidth)
{
    Places places;
    const int left = sideBar ? kSideBarWidth : 0;
    if (sideBar)
        places.sideBar = QRect(0, 0, kSideBarWidth, cy);
    const int room = std::max(0, cx - left);
    // The bars keep their widths, so every button stays whole: they run left
    // to right in their order, and one that does not fit beside the bars
    // before it starts a row of its own above the next. The last row ends
    // with the filler and the game bar (a row of its own when it is full).
    // Only a window narrower than a single bar, smaller than any the game
    // offers, cuts that bar short.
    const Bar leading[] = {kDisplayBar, kViewBar, kDialogBar};
    const int wanted[] = {541, 160, 436 + std::max(0, dialogBarExtra)};
    struct Placed
    {
        Bar bar;
        int row;
        int x;
        int width;
    };
    std::vector<Placed> placed;
    int row = 0;
    int used = 0;
    for (std::size_t i = 0; i < std::size(leading); ++i) {
        if (!present[static_cast<std::size_t>(leading[i])])
            continue;
        const int width = std::min(wanted[i], room);
        if (used > 0 && used + width > room) {
            ++row;
            used = 0;
        }
        placed.push_back({leading[i], row, left + used, width});
        used += width;
    }
    const int gameWidth = present[kGameBar] ? std::min(std::max(kGameBarWidth, gameBarWidth), room) : 0;
    if (used > 0 && used + gameWidth > room) {
        ++row;
        used = 0;
    }
    const int rows = row + 1;
    places.rows = rows;
    const auto top = [&](int r) { return cy - (rows - r) * kBarHeight; };
    for (const Placed& bar : placed)
        places.bars[static_cast<std::size_t>(bar.bar)] = QRect(bar.x, top(bar.row), bar.width, kBarHeight);
    if (present[kFillerBar])
        places.bars[kFillerBar] = QRect(left + used, top(row), std::max(0, room - used - gameWidth), kBarHeight);
    if (present[kGameBar])
        places.bars[kGameBar] = QRect(cx - gameWidth, top(row), gameWidth, kBarHeight);
    places.map = QRect(left, 0, room, std::max(0, cy - rows * kBarHeight));
    return places;
}

void FGGameWindow::SetToolBar(Bar bar, QWidget* widget, int extraWidth)
{
    if (bar < 0 || bar >= kBarCount)
        return;
    QWidget*& slot = m_bars[static_cast<std::size_t>(bar)];
    delete slot;
    slot = widget;
    if (widget != nullptr) {
        widget->setParent(this);
        widget->show();
    }
    if (bar == kDialogBar)
        m_dialogBarExtra = extraWidth;
    resizeEvent(nullptr);
}

void FGGameWindow::resizeEvent(QResizeEvent* event)
{
    // The map's area before: the bars' rows are still the old size's.
    const QRect was = event != nullptr && event->oldSize().isValid()
                          ? MapAreaFor(event->oldSize(), GetBarsHeight())
                          : QRect();
    if (event != nullptr)
        QWidget::resizeEvent(event);
    std::array<bool, kBarCount> present{};
    for (std::size_t bar = 0; bar < present.size(); ++bar)
        present[bar] = m_bars[bar] != nullptr;
    // The game bar's buttons are as wide as their texts in its font.
    const int gameBarWidth = m_bars[kGameBar] != nullptr ? m_bars[kGameBar]->sizeHint().width() : kGameBarWidth;
    const Places places = LayOut(width(), height(), m_sideBar != nullptr, m_dialogBarExtra, present, gameBarWidth);
    m_barRows = places.rows;
    if (m_sideBar != nullptr)
        m_sideBar->setGeometry(places.sideBar);
    for (std::size_t bar = 0; bar < present.size(); ++bar)
        if (m_bars[bar] != nullptr)
            m_bars[bar]->setGeometry(places.bars[bar]);
    if (m_topArea != nullptr)
        m_topArea->setGeometry(places.map);
    // A smaller window would leave boxes over the bars or beyond its edge,
    // a larger one the boxes of its right and bottom in the middle.
    if (was.isValid())
        KeepDialogsOverTheMap(was);
    UpdateCoveredMapAreas();
}

bool FGGameWindow::OnCommand(std::int32_t command)
{
    switch (command) {
    case kLoadGameCommand:
    case kLoadGameCommandAlso:
        LoadGame();
        return true;
    case kSaveGameCommand:
        SaveGame();
        return true;
    case kMinimiseCommand:
        if (QWidget* top = window())
            top->showMinimized();
        return true;
    case kCloseCommand: {
        // While the window is up a close only asks whether to quit (with
        // unsaved play, whether to save first).
        const std::int32_t speed = m_document.GetLocalSpeed();
        m_document.SetLocalSpeed(0);
        bool quit = false;
        Notify(kAskQuitCode, &quit);
        if (quit && !ConfirmLeavingUnsavedPlay(true))
            quit = false;
        if (quit)
            Notify(kQuitCode, nullptr);
        else
            m_document.SetLocalSpeed(speed);
        return true;
    }
    case kAboutCommand:
        Notify(kShowAboutCode, nullptr);
        return true;
    case kGameMenuCommand:
        ShowGameMenu();
        return true;
    case kSurrenderCommand:
        SurrenderOrReport();
        return true;
    case kToggleAllCommand:
        ToggleAllDialogs();
        return true;
    case kDumpForceCommand:
    case kDumpWeatherCommand:
    case kDumpPlayerCommand:
    case kDumpReinforcementsCommand:
        WriteDeveloperDump(command);
        return true;
    case kSideBarRightClickCommand:
        return true;
    case kLineOfSightCommand:
        SelectTool(ToolId::kLOS);
        return true;
    case kLineOfSightAreaCommand:
        SelectTool(ToolId::kLOSArea);
        return true;
    case kExtraForceDataCommand:
    case kExtraForceDataCommandAlso:
        OpenExtraForceDialog();
        return true;
    default:
        break;
    }
    // The map's context menu opens the data dialogs; Shift opens another.
    const bool shift = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    for (const auto& [item, type] : kDataDialogCommands)
        if (command == item) {
            OpenDataDialog(type, shift);
            return true;
        }
    // The dialog toggles of the menus and of the keys.
    for (const auto& [item, type] : kToggleCommands)
        if (command == item) {
            ToggleDialog(type);
            return true;
        }
    return false;
}

void FGGameWindow::SaveGame()
{
    if (!NoSaveInProgress() || !m_document.IsGameRunning())
        return;
    m_saveInProgress = true;
    const std::int32_t speed = m_document.GetLocalSpeed();
    const FPDateTime runUntil = m_document.GetLocalRunUntil();
    // A running game is paused for the save and runs on after it.
    const bool pausedHere = m_document.GetEffectiveSpeed() != 0;
    if (pausedHere)
        m_document.SetLocalSpeed(0);
    // The orders waiting for their timer go before the file is written.
    if (m_ordersPending)
        OnOrdersTimer();
    FPFileDialogRequest request;
    request.save = true;
    request.title = "Save game as";
    request.defaultExtension = ".tvg";
    request.filter = kSavedGameFilter;
    request.startFolder = FPContentFolders::GetFolder("Saved Games");
    std::error_code ignored;
    std::filesystem::create_directories(request.startFolder, ignored);
    if (const std::optional<std::string> chosen = GetFileDialogImp().Run(request)) {
        if (m_document.SaveGameAs(*chosen)) {
            MarkSaved();
            m_lastSaveWritten = true;
            RememberView(*chosen);
            SetStatusText(QStringLiteral("Game saved to %1.")
                              .arg(QString::fromStdString(std::filesystem::path(*chosen).filename().string())));
            MapMessages::Add("Game saved.", MapMessages::kReport, FPPoint<std::int32_t>(-1, -1), -1,
                             kSavedMessageColour, 1);
        } else
            QMessageBox::critical(this, "Save Failed",
                                  QStringLiteral("Failed trying to save game: %1").arg(QString::fromStdString(*chosen)));
    }
    // The speed and its run-until in one step: the woken simulation thread
    // must not run without the time to stop at.
    if (pausedHere)
        m_document.SetLocalSpeed(speed, runUntil);
    m_saveInProgress = false;
}

void FGGameWindow::LoadGame()
{
    const std::int32_t speed = m_document.GetLocalSpeed();
    m_document.SetLocalSpeed(0);
    FPFileDialogRequest request;
    request.title = "Choose a saved game to load";
    request.defaultExtension = ".tvg";
    request.filter = kSavedGameFilter;
    request.startFolder = FPContentFolders::GetFolder("Saved Games");
    if (const std::optional<std::string> chosen = GetFileDialogImp().Run(request)) {
        // The main window takes a copy at once.
        std::filesystem::path path(*chosen);
        Notify(kLoadCode, &path);
        return;
    }
    m_document.SetLocalSpeed(speed);
}

void FGGameWindow::ShowGameMenu()
{
    const std::int32_t speed = m_document.GetLocalSpeed();
    m_document.SetLocalSpeed(0);
    std::int32_t choice = FGEndGameConfirmationDialog::kResume;
    {
        FGEndGameConfirmationDialog menu(window());
        choice = menu.Run();
    }
    // Every choice but resume leaves the game paused.
    switch (choice) {
    case FGEndGameConfirmationDialog::kLeave:
        if (ConfirmLeavingUnsavedPlay(false))
            Notify(kLeaveGameCode, nullptr);
        else
            m_document.SetLocalSpeed(speed);
        break;
    case FGEndGameConfirmationDialog::kQuit:
        if (ConfirmLeavingUnsavedPlay(true))
            Notify(kQuitCode, nullptr);
        else
            m_document.SetLocalSpeed(speed);
        break;
    case FGEndGameConfirmationDialog::kLoad:
        LoadGame();
        break;
    case FGEndGameConfirmationDialog::kSave:
        SaveGame();
        break;
    case FGEndGameConfirmationDialog::kOptions:
        ShowGameOptions();
        m_document.SetLocalSpeed(speed);
        break;
    default:
        m_document.SetLocalSpeed(speed);
        break;
    }
}

FPDateTime FGGameWindow::ReadGameTime() const
{
    std::unique_lock<std::mutex> lock;
    if (GameEventThread* thread = m_document.GetEventThread())
        lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    const ScenScenario* scenario = m_document.GetScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

void FGGameWindow::MarkSaved()
{
    m_savedAt = ReadGameTime();
    m_ordersSinceSave = false;
}

bool FGGameWindow::HasUnsavedPlay() const
{
    if (IsReplay() || m_gameOverSeen || m_document.IsGameOver())
        return false;
    return m_ordersSinceSave || m_ordersPending || ReadGameTime() != m_savedAt;
}

bool FGGameWindow::ConfirmLeavingUnsavedPlay(bool quitting)
{
    if (!HasUnsavedPlay())
        return true;
    const std::int32_t speed = m_document.GetLocalSpeed();
    m_document.SetLocalSpeed(0);
    QMessageBox ask(QMessageBox::Question, quitting ? "Quit Program" : "Leave Game",
                    "The game has been played on since it was last saved.", QMessageBox::NoButton, this);
    ask.setObjectName("unsavedPlayQuestion");
    ask.setInformativeText(quitting ? "Save it before the program quits?" : "Save it before leaving?");
    QPushButton* save = ask.addButton("Save...", QMessageBox::AcceptRole);
    save->setObjectName("saveFirst");
    QPushButton* discard = ask.addButton(quitting ? "Quit Without Saving" : "Leave Without Saving",
                                         QMessageBox::DestructiveRole);
    discard->setObjectName("discard");
    QPushButton* cancel = ask.addButton(QMessageBox::Cancel);
    ask.setDefaultButton(save);
    ask.setEscapeButton(cancel);
    ask.exec();
    bool leave = false;
    if (ask.clickedButton() == discard) {
        leave = true;
    } else if (ask.clickedButton() == save) {
        // Only a save that was written lets the game go.
        m_lastSaveWritten = false;
        SaveGame();
        leave = m_lastSaveWritten;
    }
    if (!leave)
        m_document.SetLocalSpeed(speed);
    return leave;
}

void FGGameWindow::WriteDeveloperDump(std::int32_t command)
{
    std::vector<std::int32_t> selectedUnits;
    if (command == kDumpForceCommand) {
        for (const auto& entry : GetToolSelections().GetSelectedForces()) {
            const auto* selected = dynamic_cast<const ToolSelectedForce*>(entry.get());
            if (selected == nullptr || selected->GetAnimForce() == nullptr)
                continue;
            // Pictures of enemy units are not units of the game.
            const GameAnimForceData::Link link = selected->GetAnimForce()->GetUnitLink();
            if (link.classID == ScenRealForce::GetStaticClassID() && !link.IsNull())
                selectedUnits.push_back(link.objectID);
        }
    }
    std::unique_lock<std::mutex> lock;
    if (GameEventThread* thread = m_document.GetEventThread())
        lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    ScenScenario* scenario = m_document.GetScenario();
    ScenSide* side = m_document.GetSide();
    const std::string sideName = side != nullptr ? side->GetName() : std::string();
    switch (command) {
    case kDumpForceCommand:
        for (const std::int32_t id : selectedUnits) {
            auto* unit = dynamic_cast<ScenRealForce*>(
                m_document.GetScenarioDatabase().GetObject(ScenRealForce::GetStaticClassID(), id));
            if (unit == nullptr)
                continue;
            OpenDumpFile(GetDumpPath(unit->GetName() + ".htm"), scenario);
            DumpForce(unit);
            CloseDumpFile();
        }
        break;
    case kDumpWeatherCommand:
        OpenDumpFile(GetDumpPath("Weather.htm"), scenario);
        DumpWeather(scenario);
        CloseDumpFile();
        break;
    case kDumpPlayerCommand:
        OpenDumpFile(GetDumpPath(sideName + " Player.htm"), scenario);
        DumpPlayer(side, m_document.GetPlayer());
        CloseDumpFile();
        break;
    case kDumpReinforcementsCommand:
        OpenDumpFile(GetDumpPath(sideName + " Reinforcements.htm"), scenario);
        if (side != nullptr && !side->GetReinforcementSchedules().empty())
            DumpReinforcements(side, side->GetReinforcementSchedules().front().Get());
        else
            DumpReinforcements(side, nullptr);
        CloseDumpFile();
        break;
    default:
        break;
    }
}

void FGGameWindow::ShowGameOptions()
{
    FGGameOptionsDialog options(window(), *this);
    options.DoModal();
}

void FGGameWindow::SurrenderOrReport()
{
    if (m_document.IsGameOver()) {
        if (!ShowEndOfGameReport())
            Notify(kLeaveGameCode, nullptr);
        return;
    }
    const std::int32_t speed = m_document.GetLocalSpeed();
    m_document.SetLocalSpeed(0);
    const bool offered = m_document.IsSurrenderOffered();
    bool confirmed = false;
    {
        FGSurrenderDialog dialog(offered ? FGSurrenderDialog::kAccept : FGSurrenderDialog::kOffer, window());
        confirmed = dialog.DoModal();
    }
    if (confirmed) {
        if (offered)
            m_document.AcceptSurrender();
        else
            m_document.OfferSurrender();
    }
    m_document.SetLocalSpeed(speed);
}

bool FGGameWindow::ShowEndOfGameReport()
{
    WindowFactory::EndGameReport report;
    {
        std::unique_lock<std::mutex> lock;
        if (GameEventThread* thread = m_document.GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
        if (ScenSide* side = m_document.GetSide()) {
            side->GetResultMessage(report.heading, report.message);
            ScenSideStatistics statistics;
            side->FillStatistics(statistics);
            report.result = statistics.sideName + ": " + statistics.resultText;
            report.victoryPoints = side->GetVictoryPoints();
            GameSummary summary;
            m_document.ComposeGameSummary(summary);
            // The paragraphs of the summary, without the blank line at its end.
            report.summary = summary.summaryText;
            while (!report.summary.empty() && report.summary.back() == '\n')
                report.summary.pop_back();
            report.losses = "Personnel lost: " + std::to_string(statistics.personnelLosses) +
                            "\nVehicles lost: " + std::to_string(statistics.vehicleLosses) +
                            "\nGuns lost: " + std::to_string(statistics.gunLosses) +
                            "\nEnemy units destroyed: " + std::to_string(statistics.enemyUnitsKilled) +
                            "\nEnemy units surrendered: " + std::to_string(statistics.enemyUnitsSurrendered);
        }
    }
    // The game is over: the enemy the side knew of stands where it really is,
    // and the bars learn that the report is built.
    RevealTrueEnemyPositions(m_document);
    m_document.Notify(FGGameToolBar::kGameOverReportCode, nullptr);
    if (Win32MapView* view = GetMapView())
        view->update();
    // The dialog comes from the program's window factory; it answers 0 for OK.
    QtWindow handle(window());
    return Win32WindowFactory::GetOrMake().ShowEndGame(report, &handle) != 0;
}

void FGGameWindow::RefreshSurrenderButton()
{
    FGGameToolBar* bar = m_toolBars != nullptr ? m_toolBars->GetGameBar() : nullptr;
    const GameEventThread* thread = m_document.GetEventThread();
    const bool over = thread != nullptr && thread->GetRunState().gameOver;
    // The run state shows the end even when the notification comes late.
    // The enemy's offer (and its lapse) comes from the other machine's
    // action: the button turns into its acceptance and back.
    const bool offered = !over && m_document.IsSurrenderOffered();
    if (bar != nullptr && (over != m_surrenderShowsOver || offered != m_surrenderShowsOffer)) {
        m_surrenderShowsOver = over;
        m_surrenderShowsOffer = offered;
        bar->RefreshSurrender();
    }
    if (over && !m_gameOverSeen)
        QTimer::singleShot(0, this, [this] { OnGameOver(); });
}

void FGGameWindow::OnGameOver()
{
    if (m_gameOverSeen || m_closed)
        return;
    m_gameOverSeen = true;
    if (Win32MapView* view = GetMapView())
        view->update();
    if (m_toolBars != nullptr && m_toolBars->GetGameBar() != nullptr)
        m_toolBars->GetGameBar()->RefreshSurrender();
    if (IsReplay())
        ShowReplayVerdictAtGameOver();
    if (!ShowEndOfGameReport())
        Notify(kLeaveGameCode, nullptr);
}

void FGGameWindow::PostReportToMap(const void* report)
{
    // The report was announced on the simulation thread and may be gone by
    // now (the list keeps only the latest, and drops those about a unit
    // that is deleted): it is used only when the player's list still holds it.
    std::string text;
    std::int32_t category = 0;
    std::int32_t forceID = -1;
    FPPoint<std::int32_t> location(-1, -1);
    {
        std::unique_lock<std::mutex> lock;
        if (GameEventThread* thread = m_document.GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
        ScenHumanPlayer* player = m_document.GetPlayer();
        ScenScenario* scenario = m_document.GetScenario();
        if (player == nullptr || scenario == nullptr || report == nullptr)
            return;
        const ScenReportList& reports = player->GetReports();
        const ScenReport* found = nullptr;
        for (std::int32_t index = 0; index < reports.GetCount() && found == nullptr; ++index)
            if (static_cast<const void*>(reports.GetReport(index)) == report)
                found = reports.GetReport(index);
        if (found == nullptr)
            return;
        text = GameTimeText::Format(found->GetTime(), scenario->GetStartTime()) + " - " + found->GetText();
        category = found->GetCategory();
        location = found->GetLocation();
        if (const CPodPersistent* subject = found->GetSubject())
            forceID = subject->GetObjectID();
    }
    MapMessages::Add(text, MapMessages::kReport, location, forceID, MapMessages::GetReportColour(category), category);
}

void FGGameWindow::RepostMapMessages()
{
    std::vector<const void*> first;
    {
        std::unique_lock<std::mutex> lock;
        if (GameEventThread* thread = m_document.GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
        if (ScenHumanPlayer* player = m_document.GetPlayer()) {
            const ScenReportList& reports = player->GetReports();
            for (std::int32_t index = 0; index < reports.GetCount() && index < ToolViewReports::kSize; ++index)
                first.push_back(reports.GetReport(index));
        }
    }
    for (const void* report : first)
        PostReportToMap(report);
}

void FGGameWindow::ClearMapMessages()
{
    MapMessages::Clear();
}

bool FGGameWindow::UpdateWindowCommands(std::int32_t code, void* data)
{
    if (code == ScenHumanPlayer::kReportAddedCode) {
        // Whoever posted the report may still hold the state lock the
        // report is read under: it goes up from the event loop.
        QTimer::singleShot(0, this, [this, data] { PostReportToMap(data); });
        return true;
    }
    if (code == kFPSubjectDestroyedCode && m_observedPlayer != nullptr && data == m_observedPlayer) {
        m_observedPlayer = nullptr;
        return true;
    }
    if (code == ToolSelections::kChangedCode) {
        SyncDataDialogs();
        return true;
    }
    if (code >= kFirstToggleCode && code < kFirstToggleCode + kDialogTypes) {
        ToggleDialog(code - kFirstToggleCode + 1);
        return true;
    }
    switch (code) {
    case ScenScenario::kGameOverCode:
        OnGameOver();
        return true;
    case GameDocument::kSynchronisationLostCode:
        Notify(kLeaveGameCode, nullptr);
        return true;
    case 9012:
        StartAutoSave();
        return true;
    case 9013:
        StopAutoSave();
        return true;
    case 9014:
        SaveGame();
        return true;
    case kShowForceCode:
        OpenDataDialog(12, (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
        return true;
    case kToggleAllCode:
        ToggleAllDialogs();
        return true;
    default:
        return false;
    }
}
