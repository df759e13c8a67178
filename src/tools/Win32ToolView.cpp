/*
 * Stands between the map view and the current tool, in both directions. The view's events enter at
 * eventFilter, which lets the chat line, the middle-button drag, Alt scrolling and the unit tips
 * take theirs, and passes the rest to HandleEvent. The gestures come back through the On...
 * methods, which build a ToolEvent relative to the map's origin and hand it to the tool by
 * Deliver. The other way, tools ask for scrolling, zoom, popups, menus and redraws, and these are
 * forwarded to the view. The constructor hangs callbacks on the view and Shutdown takes them off;
 * after that m_view is null and the forwarding methods do nothing or answer with neutral values.
 */
#include "tools/Win32ToolView.h"

#include "mapview/MapMessages.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimForceToolTip.h"
#include "anim/GameAnimManager.h"
#include "anim/Win32ScenarioView.h"
#include "app/ScenarioDocument.h"
#include "tools/ToolPathDisplay.h"
#include "tools/ToolSelections.h"
#include "tools/Win32ToolPathDisplay.h"
#include "tools/ToolState.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <map>
#include <mutex>
#include <vector>

namespace
{
// The map is built on the first call, so a maker can be registered from another file's static
// initialiser whatever the order of initialisation. All tool views share it, and nothing here
// locks it.
std::map<std::int32_t, Win32ToolView::DataWindowMaker>& DataWindowMakers()
{
    static std::map<std::int32_t, Win32ToolView::DataWindowMaker> makers;
    return makers;
}
} // namespace

// A null view is allowed: no filter or callback is installed, and the methods behave as they do
// after Shutdown.
Win32ToolView::Win32ToolView(Win32ScenarioView* view, ScenarioDocument* document)
    : ToolView(document), InteractionFilter(view), m_view(view)
{
    if (view != nullptr) {
        view->installEventFilter(this);
        // Without tracking, Qt sends mouse moves only while a button is down.
        view->setMouseTracking(true);
        // Key events go to the widget with the focus; this policy lets the view take it by a click
        // as well as by Tab.
        view->setFocusPolicy(Qt::StrongFocus);
        // The path tool's result belongs to the selection and is drawn over
        // the animation objects.
        view->SetToolDrawing([](GameAnimRefreshContext& context) {
            // The display is looked up at each drawing and not captured, so a path display that
            // was replaced or dropped in between is never drawn through an old pointer.
            if (ToolPathDisplay* display = GetToolSelections().GetPathDisplay())
                display->Draw(context);
        });
        // Its visited cells lie on the ground, under the units and the route.
        view->SetGroundMarks([]() -> MapGroundMarks* {
            // The cast gives null both when there is no path display and when it is of another
            // class; the view then gets no ground marks.
            return dynamic_cast<Win32ToolPathDisplay*>(GetToolSelections().GetPathDisplay());
        });
        // This callback holds a bare pointer to this object, which is why Shutdown must withdraw
        // it before the object dies.
        view->SetToolCommands([this](std::int32_t command) { return OnCommand(command); });
    }
}

Win32ToolView::~Win32ToolView()
{
    // Covers the case that nobody called Shutdown before. After an earlier call m_view is already
    // null, so the part that touches the view is skipped.
    Shutdown();
}

void Win32ToolView::Shutdown()
{
    // deleteLater waits until control is back in the event loop, so a menu is not destroyed in the
    // middle of its own action.
    if (m_menu)
        m_menu->deleteLater();
    // The hooks must come off while m_view still points at the view; cleared first, it would leave
    // the view with a command callback into this object.
    if (m_view) {
        m_view->removeEventFilter(this);
        m_view->SetToolDrawing({});
        m_view->SetGroundMarks({});
        m_view->SetToolCommands({});
    }
    m_view.clear();
    Detach();
}

FPMapViewOptions* Win32ToolView::GetMapViewOptions() const
{
    return m_view ? m_view->GetOptions() : nullptr;
}

GameAnimManager* Win32ToolView::GetAnimManager() const
{
    return m_view ? &m_view->GetAnimManager() : nullptr;
}

std::int32_t Win32ToolView::GetZoom() const
{
    // 0 means that there is no view, so a caller must not divide by the zoom unchecked.
    return m_view ? m_view->GetZoom() : 0;
}

void Win32ToolView::GetScrollPosition(std::int32_t& x, std::int32_t& y) const
{
    const QPoint offset = m_view ? m_view->GetScrollOffset() : QPoint();
    x = offset.x();
    y = offset.y();
}

void Win32ToolView::GetScrollRange(std::int32_t& minX, std::int32_t& minY, std::int32_t& maxX,
                                   std::int32_t& maxY) const
{
    // QRect's right and bottom are inclusive: a range at (0, 0) of 100 by 50 gives the maxima 99
    // and 49. With no view the empty rectangle gives minima of 0 and maxima of -1, a maximum below
    // its minimum.
    const QRect range = m_view ? m_view->GetScrollRange() : QRect();
    minX = range.left();
    minY = range.top();
    maxX = range.right();
    maxY = range.bottom();
}

void Win32ToolView::ScrollBy(std::int32_t dx, std::int32_t dy)
{
    if (m_view)
        m_view->ScrollBy(dx, dy);
}

void Win32ToolView::SetSelectionRect(const FPRect<std::int32_t>& rect)
{
    if (m_view)
        m_view->SetDragRect(rect);
}

void Win32ToolView::ClearSelectionRect(const FPRect<std::int32_t>&)
{
    if (m_view)
        m_view->ClearDragRect();
}

void Win32ToolView::SetDataWindowMaker(std::int32_t kind, DataWindowMaker maker)
{
    // An empty maker takes the kind's entry out and is not stored, since calling an empty
    // std::function throws. A second maker for the same kind replaces the first.
    if (maker)
        DataWindowMakers()[kind] = std::move(maker);
    else
        DataWindowMakers().erase(kind);
}

void Win32ToolView::ShowData(const ToolSelectedObject& object)
{
    // find, unlike the index operator, adds no empty entry for a kind without a maker.
    const auto found = DataWindowMakers().find(object.GetKind());
    if (found != DataWindowMakers().end())
        found->second(object, *this);
}

bool Win32ToolView::IsInTerrainPopup(FPPoint<std::int32_t> point) const
{
    // The point is relative to the map's origin, as in a ToolEvent. Adding the origin undoes
    // MakeEvent's subtraction: with the origin at (20, 10), point (100, 50) is client point (120,
    // 60) again.
    return m_view && m_view->IsOverPopup(QPoint(point.x, point.y) + m_view->GetMapOrigin());
}

void Win32ToolView::HideTerrainPopup()
{
    if (m_view)
        m_view->HidePopup();
}

void Win32ToolView::ShowTerrainInfo(FPPoint<std::int32_t> mapPoint)
{
    if (m_view)
        m_view->ShowTerrainInfo(mapPoint);
}

void Win32ToolView::SetZoomAt(std::int32_t zoom, FPPoint<std::int32_t> mapPoint)
{
    if (m_view)
        m_view->ZoomAbout(zoom, mapPoint);
}

void Win32ToolView::OnSightListsChanged()
{
    if (m_view)
        m_view->SetSightLists(GetLOSList(), GetLOSAreaList());
}

bool Win32ToolView::OnCommand(std::int32_t command)
{
    constexpr std::int32_t kFoot = 1;
    constexpr std::int32_t kMotorised = 5;
    switch (command) {
    case 2323:
        SelectTool(ToolId::kLOS);
        return true;
    case 2324:
        SelectTool(ToolId::kLOSArea);
        return true;
    case 2325:
    case 2327:
    case 2329:
        // The odd numbers are the ones on foot, two apart for each mode: 2327 gives (2327 - 2325)
        // / 2 = 1.
        SelectPathTool((command - 2325) / 2, kFoot);
        return true;
    case 2326:
    case 2328:
    case 2330:
        // The even numbers run alongside from 2326: 2330 gives (2330 - 2326) / 2 = 2.
        SelectPathTool((command - 2326) / 2, kMotorised);
        return true;
    case 2331:
    case 2332:
    case 2333:
        // These continue the modes at 3 to 5, so 2332 gives 4. With no unit or several selected
        // nothing happens, yet the command still counts as handled.
        if (GetToolSelections().GetSelectedForces().size() == 1)
            SelectPathTool(3 + (command - 2331), kFoot);
        return true;
    default:
        return false;
    }
}

void Win32ToolView::SetCommandTarget(std::function<bool(std::int32_t)> send,
                                     std::function<bool(std::int32_t)> available)
{
    m_sendCommand = std::move(send);
    m_canSendCommand = std::move(available);
}

// Works from its arguments alone, without a view or a document. "Terrain Info" is put in first
// whatever is selected, so the list is never empty; ShowContextMenu relies on that.
std::vector<Win32ToolView::MenuItem> Win32ToolView::BuildContextMenu(
    bool editor, const ToolSelections& selections, const std::function<bool(std::int32_t)>& available)
{
    namespace K = ToolSelectionKind;
    std::vector<MenuItem> items;
    items.push_back({kTerrainInfoCommand, QStringLiteral("Terrain Info"), true, false});
    if (editor)
        return items;
    const auto add = [&](std::int32_t command, const char* text) {
        // An empty function counts as "not available", so it is tested before it is called.
        items.push_back({command, QString::fromLatin1(text), available && available(command), true});
    };
    if (selections.HasSelection(K::kCrossingPoint))
        add(kCrossingDataCommand, "Crossing Data");
    if (selections.HasSelection(K::kForce))
        add(kForceDataCommand, "Force Data");
    if (selections.HasSelection(K::kForceOther))
        add(kIntelReportCommand, "Intel Report");
    if (selections.HasSelection(K::kForceSecondPass))
        add(kViewReasonCommand, "View Reason");
    // A selected objective way point suppresses this item even when task way points are selected
    // too.
    if (selections.HasSelection(K::kTaskWayPoints) && !selections.HasSelection(K::kObjectiveWayPoint))
        add(kViewTaskDataCommand, "View Task Data");
    if (selections.HasSelection(13))
        add(kEditTaskDataCommand, "Edit Task Data");
    if (selections.HasSelection(K::kSupplyEntryPoint))
        add(kSepInfoCommand, "View SEP Info");
    return items;
}

void Win32ToolView::RunMenuCommand(std::int32_t command)
{
    if (command == kTerrainInfoCommand) {
        // The menu's action carries only a command number, so the place comes from m_menuPoint,
        // stored when the menu was asked for.
        ShowTerrainInfo(m_menuPoint);
        return;
    }
    // Availability is asked again here, as it may have changed while the menu was up. If no check
    // was set, the command is sent without one.
    if (m_sendCommand && (!m_canSendCommand || m_canSendCommand(command)))
        m_sendCommand(command);
}

void Win32ToolView::ShowContextMenu(FPPoint<std::int32_t> point, FPPoint<std::int32_t> mapPoint)
{
    if (!m_view)
        return;
    // Must be stored before the menu shows: popup returns at once, and the choice arrives later
    // through RunMenuCommand.
    m_menuPoint = mapPoint;
    const ScenarioDocument* document = GetDocument();
    const std::vector<MenuItem> items =
        BuildContextMenu(document != nullptr && document->IsEditor(), GetToolSelections(), m_canSendCommand);
    // A lone item can only be "Terrain Info", so its popup opens directly instead of a menu with
    // one entry.
    if (items.size() == 1) {
        ShowTerrainInfo(mapPoint);
        return;
    }
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(m_view.data());
    // The menu deletes itself when closed; the QPointer m_menu then turns null, which is how
    // GetContextMenu knows that none is up.
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuItem& item : items) {
        if (item.separatorBefore)
            m_menu->addSeparator();
        QAction* action = m_menu->addAction(item.text);
        action->setEnabled(item.enabled);
        if (!item.enabled)
            action->setToolTip(QStringLiteral("Its data window is not available yet"));
        // Copied for the lambda, because item refers into a local vector that is gone by the time
        // the action is triggered. Passing this as the context ends the connection when this
        // object is destroyed.
        const std::int32_t command = item.command;
        QObject::connect(action, &QAction::triggered, this, [this, command] { RunMenuCommand(command); });
    }
    m_menu->popup(m_view->mapToGlobal(QPoint(point.x, point.y) + m_view->GetMapOrigin()));
}

void Win32ToolView::BeforeToolChange()
{
    // The grab is released only if it is this view's own; another widget's grab is left alone.
    if (m_view && QWidget::mouseGrabber() == m_view.data())
        m_view->releaseMouse();
    Reset();
}

void Win32ToolView::AfterToolChange()
{
    SetToolCursor();
}

void Win32ToolView::Invalidate()
{
    if (m_view)
        m_view->Invalidate();
}

void Win32ToolView::EnsureVisible(FPPoint<std::int32_t> point)
{
    if (!m_view)
        return;
    // The visible area is compared in map coordinates, from the client's corners. Right and bottom
    // are exclusive: in a view 800 wide the last pixel is 799, so a point that falls at 800 counts
    // as hidden. A point already visible moves nothing.
    const FPPoint<std::int32_t> topLeft = m_view->ClientToMap(QPoint(0, 0));
    const FPPoint<std::int32_t> bottomRight = m_view->ClientToMap(QPoint(m_view->width(), m_view->height()));
    if (point.x < topLeft.x || point.y < topLeft.y || point.x >= bottomRight.x || point.y >= bottomRight.y)
        m_view->ZoomToCentreOn(m_view->GetZoom(), point);
}

ToolEvent Win32ToolView::MakeEvent(const QPoint& clientPoint, bool shift, bool ctrl) const
{
    ToolEvent event;
    const QPoint origin = m_view ? m_view->GetMapOrigin() : QPoint();
    // Turns a client point into one relative to the map's origin: (120, 60) with the origin at
    // (20, 10) becomes (100, 50). The key fields are left for OnKeyDown and OnKeyUp to fill.
    event.x = clientPoint.x() - origin.x();
    event.y = clientPoint.y() - origin.y();
    event.shift = shift;
    event.ctrl = ctrl;
    // The cast lets tools call the view's changing methods through an event that a const method
    // made.
    event.view = const_cast<Win32ToolView*>(this);
    return event;
}

std::int32_t Win32ToolView::TranslateKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace:
        return ToolKey::kBackspace;
    case Qt::Key_Tab:
        return ToolKey::kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ToolKey::kEnter;
    case Qt::Key_Shift:
        return ToolKey::kShift;
    case Qt::Key_Control:
        return ToolKey::kControl;
    case Qt::Key_Alt:
        return ToolKey::kAlt;
    case Qt::Key_Escape:
        return ToolKey::kEscape;
    case Qt::Key_PageUp:
        return ToolKey::kPageUp;
    case Qt::Key_PageDown:
        return ToolKey::kPageDown;
    case Qt::Key_End:
        return ToolKey::kEnd;
    case Qt::Key_Home:
        return ToolKey::kHome;
    case Qt::Key_Left:
        return ToolKey::kLeft;
    case Qt::Key_Up:
        return ToolKey::kUp;
    case Qt::Key_Right:
        return ToolKey::kRight;
    case Qt::Key_Down:
        return ToolKey::kDown;
    case Qt::Key_Delete:
        return ToolKey::kDelete;
    case Qt::Key_Equal:
    case Qt::Key_Comma:
    case Qt::Key_Minus:
    case Qt::Key_Period:
    case Qt::Key_Slash:
    case Qt::Key_Backslash:
        // Qt numbers these keys by their ASCII codes, so they pass unchanged: the comma is 44, the
        // equals sign 61.
        return qtKey;
    case Qt::Key_QuoteLeft:
        return 96;
    case Qt::Key_Space:
        return 32;
    default:
        break;
    }
    // Qt's function keys are consecutive, so the distance from F1 carries over: F5 gives
    // ToolKey::kF1 + 4. F13 and above fall through to 0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return ToolKey::kF1 + (qtKey - Qt::Key_F1);
    // Letters have their capital's code with or without Shift: A is 65 either way, and Shift
    // travels in the event's own flag.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    return 0;
}

Qt::CursorShape Win32ToolView::CursorShapeOf(std::int32_t cursorId)
{
    // Stand-ins for the cursor pictures: the arrow, the grabbing hand while
    // scrolling, a magnifier-like cross, and a cross for every order.
    switch (cursorId) {
    case 0:
        return Qt::ArrowCursor;
    case 3:
        return Qt::ClosedHandCursor;
    case 1:
    case 4:
        return Qt::SizeAllCursor;
    default:
        return Qt::CrossCursor;
    }
}

void Win32ToolView::SetToolCursor()
{
    const ToolState* tool = GetActiveTool();
    if (!m_view || tool == nullptr)
        return;
    const std::int32_t id = tool->GetCursorId();
    // A cursor id with no resource leaves the cursor that is showing as it is.
    if (GetCursorResource(id) < 0)
        return;
    m_view->setCursor(CursorShapeOf(id));
}

bool Win32ToolView::eventFilter(QObject* watched, QEvent* event)
{
    // After Shutdown m_view is null and matches no watched object, so the event goes on untouched.
    if (watched != m_view.data())
        return false;
    // The chat line over the map takes the keys while it is open.
    if (event->type() == QEvent::KeyPress) {
        // The chat line comes before the test for a tool, so typing works even when there is none.
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (MapMessages::HandleChatKey(key->key(), key->text().toStdString()))
            return true;
    } else if (event->type() == QEvent::KeyRelease && MapMessages::IsChatTyping()) {
        // The press was kept from the tools, so its release is too. Alt is let through.
        if (static_cast<const QKeyEvent*>(event)->key() != Qt::Key_Alt)
            return true;
    } else if (event->type() == QEvent::ShortcutOverride && MapMessages::IsChatTyping()) {
        // The window's one-key shortcuts (G the grid, U the units) would
        // take their letters out of the line: while it is open the key
        // comes to the view as a key press instead.
        if (static_cast<const QKeyEvent*>(event)->key() != Qt::Key_Alt) {
            event->accept();
            return true;
        }
    }
    // Without a tool the event goes straight on to the view: middle-button scrolling, Alt
    // scrolling and tips are off as well.
    if (GetActiveTool() == nullptr)
        return false;
    if (event->type() == QEvent::Destroy) {
        Shutdown();
        return false;
    }
    // Scrolling is tried before HandleEvent, so a middle drag or an Alt arrow never reaches a tool
    // as a gesture or a key.
    if (ScrollByMiddleDrag(event))
        return true;
    if (event->type() == QEvent::KeyPress && ScrollByKey(*static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::ToolTip)
        return ShowUnitsTip(*static_cast<QHelpEvent*>(event));
    return HandleEvent(event);
}

QString Win32ToolView::ComposeUnitsTip(const QPoint& clientPoint)
{
    GameAnimManager* manager = GetAnimManager();
    if (!m_view || manager == nullptr)
        return QString();
    // The modifiers do not matter here; the event is made only for its map point and zoom.
    const ToolEvent at = MakeEvent(clientPoint, false, false);
    if (IsInTerrainPopup(FPPoint<std::int32_t>(at.x, at.y)))
        return QString();
    // The units a click there would pick from, read from their records under
    // the manager's lock, which every change of an object is made under.
    std::lock_guard lock(manager->GetLock());
    ToolSelections::Entries found;
    if (!GetToolSelections().FindForcesAt(*this, at.GetMapPoint(), at.GetZoom(), found))
        return QString();
    // These are pointers into live objects, not copies, so the text must be composed before the
    // lock is let go. The guard lasts until the return, after Compose is done.
    std::vector<const GameAnimForceData*> records;
    // The last found is drawn on top: it heads the list.
    for (auto entry = found.rbegin(); entry != found.rend(); ++entry)
        if (const auto* force = dynamic_cast<const ToolSelectedForce*>(entry->get());
            force != nullptr && force->GetAnimForce() != nullptr)
            records.push_back(&force->GetAnimForce()->GetData());
    return GameAnimForceToolTip::Compose(records);
}

bool Win32ToolView::ShowUnitsTip(QHelpEvent& event)
{
    // Nothing pops up over a drag or a click in progress.
    const QString text = GetPressedButton() == 0 ? ComposeUnitsTip(event.pos()) : QString();
    if (text.isEmpty()) {
        // Takes down a tip still showing from an earlier spot. The event is reported as handled
        // with or without a tip, so the view's own handling never sees it.
        QToolTip::hideText();
        event.ignore();
        return true;
    }
    // The tip goes once the pointer leaves the units' spot, so resting on
    // the next unit tells of that one.
    constexpr int kReach = 6;
    // The rectangle is in the view's client coordinates, a square of 13 pixels centred on the
    // pointer: at (100, 50) it covers 94 to 106 across and 44 to 56 down.
    QToolTip::showText(event.globalPos(), text, m_view.data(),
                       QRect(event.pos() - QPoint(kReach, kReach), QSize(2 * kReach + 1, 2 * kReach + 1)));
    return true;
}

bool Win32ToolView::ScrollByMiddleDrag(QEvent* event)
{
    if (!m_view)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A middle press during another button's gesture is refused, so the two never run
        // together.
        if (mouse->button() != Qt::MiddleButton || GetPressedButton() != 0)
            return false;
        m_middleDragAt = mouse->position().toPoint();
        m_view->setCursor(Qt::ClosedHandCursor);
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // An empty m_middleDragAt means that no middle drag is running, and the move belongs to
        // the tools.
        if (!m_middleDragAt)
            return false;
        if ((mouse->buttons() & Qt::MiddleButton) == 0) {
            // The release went elsewhere.
            m_middleDragAt.reset();
            SetToolCursor();
            return false;
        }
        const QPoint at = mouse->position().toPoint();
        const QPoint moved = at - *m_middleDragAt;
        // The start moves along, so each event scrolls by its own step only. From (100, 80) to
        // (110, 75) the step is (10, -5) and the view scrolls by (-10, 5).
        m_middleDragAt = at;
        // The map follows the pointer: the view's origin goes the other way.
        m_view->ScrollBy(-moved.x(), -moved.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Another button's release during the drag is not taken here; it goes on and the drag
        // continues.
        if (mouse->button() != Qt::MiddleButton || !m_middleDragAt)
            return false;
        m_middleDragAt.reset();
        SetToolCursor();
        return true;
    }
    default:
        return false;
    }
}

bool Win32ToolView::ScrollByKey(const QKeyEvent& event)
{
    if (!m_view || (event.modifiers() & Qt::AltModifier) == 0)
        return false;
    const int percent = (event.modifiers() & Qt::ShiftModifier) != 0 ? 90 : 10;
    // Multiplied before dividing, because percent / 100 alone would be 0 in integers. A view 800
    // wide scrolls 80 pixels, or 720 with Shift.
    const int across = m_view->width() * percent / 100;
    const int down = m_view->height() * percent / 100;
    switch (event.key()) {
    case Qt::Key_Left: m_view->ScrollBy(-across, 0); return true;
    case Qt::Key_Right: m_view->ScrollBy(across, 0); return true;
    case Qt::Key_Up: m_view->ScrollBy(0, -down); return true;
    case Qt::Key_Down: m_view->ScrollBy(0, down); return true;
    default: return false;
    }
}

template <typename Operation>
void Win32ToolView::Deliver(const ToolEvent& event, Operation operation)
{
    // The operation runs inside the tool's own method and may switch tools, so the old one must
    // live until it returns; only then does DeleteRetiredTools run. Callers must not use a tool
    // pointer taken before Deliver afterwards.
    if (ToolState* tool = GetActiveTool())
        operation(*tool, event);
    DeleteRetiredTools();
}

void Win32ToolView::OnLeftClick(const MouseEvent& e)
{
    Deliver(MakeEvent(QPoint(e.x, e.y), e.shift, e.control),
            [](ToolState& tool, const ToolEvent& event) { tool.OnLeftClick(event); });
}

void Win32ToolView::OnLeftConfirmedClick(const QPoint& point)
{
    // This gesture brings only a point, so Shift and Ctrl are taken as they were at the press,
    // even if they were let go since.
    const MouseEvent& press = GetPressEvent();
    Deliver(MakeEvent(point, press.shift, press.control),
            [](ToolState& tool, const ToolEvent& event) { tool.OnLeftClickConfirmed(event); });
}

void Win32ToolView::OnLeftDoubleClick(const MouseEvent& e)
{
    Deliver(MakeEvent(QPoint(e.x, e.y), e.shift, e.control),
            [](ToolState& tool, const ToolEvent& event) { tool.OnLeftDoubleClick(event); });
}

void Win32ToolView::OnLeftDragStart(const QPoint& point)
{
    const MouseEvent& press = GetPressEvent();
    Deliver(MakeEvent(point, press.shift, press.control),
            [](ToolState& tool, const ToolEvent& event) { tool.OnLeftDragStart(event); });
}

void Win32ToolView::OnLeftDrag(const QPoint& point)
{
    // Unlike the start and the end, each step reads the keyboard as it is now, so pressing or
    // releasing Shift during the drag takes effect at the next move.
    const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
    Deliver(MakeEvent(point, keys & Qt::ShiftModifier, keys & Qt::ControlModifier),
            [](ToolState& tool, const ToolEvent& event) { tool.OnLeftDrag(event); });
    SetToolCursor();
}

void Win32ToolView::OnLeftDragEnd(const QPoint& point)
{
    // Back to the press's keys: a Shift released during the drag still counts at its end.
    const MouseEvent& press = GetPressEvent();
    Deliver(MakeEvent(point, press.shift, press.control),
            [](ToolState& tool, const ToolEvent& event) { tool.OnLeftDragEnd(event); });
}

void Win32ToolView::OnRightClick(const MouseEvent& e)
{
    Deliver(MakeEvent(QPoint(e.x, e.y), e.shift, e.control),
            [](ToolState& tool, const ToolEvent& event) { tool.OnRightClick(event); });
}

void Win32ToolView::OnRightConfirmedClick(const QPoint& point)
{
    // The right button's confirmed click and drags reach the tool without modifiers, whatever keys
    // are down.
    Deliver(MakeEvent(point, false, false),
            [](ToolState& tool, const ToolEvent& event) { tool.OnRightClickConfirmed(event); });
}

void Win32ToolView::OnRightDoubleClick(const MouseEvent& e)
{
    Deliver(MakeEvent(QPoint(e.x, e.y), e.shift, e.control),
            [](ToolState& tool, const ToolEvent& event) { tool.OnRightDoubleClick(event); });
}

// A right drag's points are on the map, as every tool event's: the scroll
// each step makes moves the origin with it, so the distance from the drag's
// start stays the pointer's travel on the screen. (Client points would add
// that travel again at every step, and the map would run away from the
// pointer.)
void Win32ToolView::OnRightDragStart(const QPoint& point)
{
    Deliver(MakeEvent(point, false, false), [](ToolState& tool, const ToolEvent& e) { tool.OnRightDragStart(e); });
    // Set after Deliver, so the cursor is that of the tool's new state, or of a new tool.
    SetToolCursor();
}

void Win32ToolView::OnRightDrag(const QPoint& point)
{
    Deliver(MakeEvent(point, false, false), [](ToolState& tool, const ToolEvent& e) { tool.OnRightDrag(e); });
    SetToolCursor();
}

void Win32ToolView::OnRightDragEnd(const QPoint& point)
{
    Deliver(MakeEvent(point, false, false), [](ToolState& tool, const ToolEvent& e) { tool.OnRightDragEnd(e); });
    SetToolCursor();
}

bool Win32ToolView::OnKeyDown(const QKeyEvent& e)
{
    const std::int32_t key = TranslateKey(e.key());
    if (key == 0 || !m_view)
        return false;
    // A key event has no position, so the pointer's place is asked for and mapped to the view. It
    // can lie outside the view.
    ToolEvent event = MakeEvent(m_view->mapFromGlobal(QCursor::pos()), e.modifiers() & Qt::ShiftModifier,
                                e.modifiers() & Qt::ControlModifier);
    event.alt = (e.modifiers() & Qt::AltModifier) != 0;
    event.key = key;
    event.repeat = e.isAutoRepeat();
    const ToolState* before = GetActiveTool();
    // The id is read now because the tool may be deleted during Deliver. With no tool, -1 stands
    // in for it.
    const std::int32_t cursorBefore = before != nullptr ? before->GetCursorId() : -1;
    bool handled = false;
    Deliver(event, [&handled](ToolState& tool, const ToolEvent& ev) { handled = tool.OnKeyDown(ev); });
    const ToolState* after = GetActiveTool();
    // Ids are compared, not tool pointers: a held, repeating key that changes nothing does not set
    // the cursor again.
    if (after != nullptr && after->GetCursorId() != cursorBefore)
        SetToolCursor();
    return handled;
}

bool Win32ToolView::OnKeyUp(const QKeyEvent& e)
{
    const std::int32_t key = TranslateKey(e.key());
    // While a key is held, Qt can send repeated releases too; these are dropped, so the tool sees
    // only the real one.
    if (key == 0 || !m_view || e.isAutoRepeat())
        return false;
    ToolEvent event = MakeEvent(m_view->mapFromGlobal(QCursor::pos()), e.modifiers() & Qt::ShiftModifier,
                                e.modifiers() & Qt::ControlModifier);
    event.key = key;
    bool handled = false;
    Deliver(event, [&handled](ToolState& tool, const ToolEvent& ev) { handled = tool.OnKeyUp(ev); });
    SetToolCursor();
    return handled;
}
