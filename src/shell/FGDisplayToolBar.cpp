/*
 * Lets the player step through the map's display settings and shows the present value of each on
 * its button. The settings live in the view's options, and the message level in MapMessageLevel;
 * the bar's own fields are copies from the last refresh. Click steps a setting, has the map
 * redrawn and calls RefreshCaptions, which reads everything back. Update does the same reading
 * when a setting was changed elsewhere, so captions and copies follow both ways.
 */
#include "shell/FGDisplayToolBar.h"

#include "foundation/FPMapViewOptions.h"
#include "mapview/MapMessageLevel.h"
#include "mapview/MapViewNotifier.h"
#include "mapview/Win32MapView.h"
#include "tools/ToolState.h"

#include <QApplication>
#include <QStringList>
#include <QMouseEvent>
#include <QPushButton>

namespace
{
// left and right are x positions in the bar, and the width is their difference: 1 to 110 makes a
// button 109 wide, with a gap of 2 before the next at 112.
struct Place
{
    int id;
    int left;
    int right;
    const char* tip;
};

// The rows must stand in the order of the Button enum, because the constructor casts the row index
// to a Button and RefreshCaptions uses the enum to index both rows and buttons.
constexpr std::array<Place, 7> kPlaces = {{{1497, 1, 110, "Unit Info"},
                                           {1498, 112, 221, "Unit Filter"},
                                           {1501, 223, 272, "I - Intel Filter"},
                                           {7396, 274, 323, "Message Filter"},
                                           {1500, 325, 374, "Display Lines"},
                                           {7402, 376, 425, "Range Rings"},
                                           {7424, 427, 536, "Overlays"}}};

// The position is the mode number given to SetUnitInfoMode. KeyStepTip takes the labels apart at
// the first " - ", so keep that form, and keep labels of one key in the order the key steps
// through them.
constexpr std::array<const char*, 15> kUnitInfoNames = {
    "F1 - Task",        "F2 - Rout Status",  "F3 - Strength", "F4 - Combat Power",  "F5 - Deployment",
    "F5 - Facing",      "F6 - Morale",       "F6 - Cohesion", "F6 - Fatigue",       "F6 - Asslt. Cap.",
    "F7 - Ammo",        "F7 - Arty Ammo",    "F7 - Basic Supply", "F7 - Fuel",      "F7 - Supply Line"};
// The position is the filter number. The key may itself be a dash: "- - With No Orders" splits
// into the key "-" and the name "With No Orders".
constexpr std::array<const char*, 15> kUnitFilterNames = {
    "1 - All units",   "2 - HQ units",     "3 - Line units",      "4 - Support units", "4 - Bases",
    "5 - Armour units", "6 - Mech Inf units", "7 - Soft units",   "8 - Gun units",     "8 - Guns - bombard",
    "9 - Engineer units", "0 - Bridge units", "- - With No Orders", "= - With Orders", "\\ - Recent logs"};
constexpr std::array<const char*, 4> kIntelNames = {"None", "Cur", "Rec", "All"};
constexpr std::array<const char*, 4> kMessageNames = {"None", "Flash", "Urgent", "Routine"};
constexpr std::array<const char*, 4> kLinesNames = {"Cmd", "Sup", "None", "All"};
constexpr std::array<const char*, 5> kRingNames = {"All", "APer", "AArm", "Bombard", "None"};
constexpr std::array<const char*, 10> kOverlayNames = {
    "None",           "Enemy - APer",    "Enemy - AArm",    "Enemy - Armour", "Friendly - APer",
    "Friendly - AArm", "Friendly - Armour", "Mov. - Foot", "Mov. - Motor.",  "Control"};

template <std::size_t N>
const char* NameOf(const std::array<const char*, N>& names, std::int32_t index)
{
    // An index outside the table gives an empty text, so an unknown setting shows a blank caption.
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[static_cast<std::size_t>(index)] : "";
}

// A label reads "<key> - <display>"; where the same key steps through
// several displays, the tooltip names them all in the key's order and says
// the key steps on, so that two labels with one key do not read as a slip.
template <std::size_t N>
QString KeyStepTip(const char* what, const std::array<const char*, N>& names, std::int32_t index)
{
    // For index 4 of the unit info names, "F5 - Deployment", the key is "F5" and the names found
    // are Deployment and Facing, so the tooltip says that F5 shows both in turn. "F1 - Task" has
    // its key to itself and gets the short form.
    const std::string label = NameOf(names, index);
    const std::size_t dash = label.find(" - ");
    // A label without a separator, such as the empty one of an index out of range, leaves just the
    // button's plain tip.
    if (dash == std::string::npos)
        return what;
    const std::string key = label.substr(0, dash);
    QStringList shared;
    for (const char* name : names) {
        const std::string other = name;
        // The separator is compared along with the key, so that a key "F1" would not match a label
        // of "F10". dash + 3 is the length of both, and the name starts there.
        if (other.size() > dash + 3 && other.compare(0, dash + 3, key + " - ") == 0)
            shared << QString::fromStdString(other.substr(dash + 3));
    }
    if (shared.size() < 2)
        return QStringLiteral("%1: %2 shows %3").arg(what, QString::fromStdString(key), shared.value(0));
    return QStringLiteral("%1: %2 shows %3 in turn; press %2 again for the next")
        .arg(what, QString::fromStdString(key), shared.join(", "));
}

std::int32_t Cycle(std::int32_t value, std::int32_t count, bool backwards)
{
    // Wraps at both ends: with a count of 15, 14 goes forward to 0 and 0 goes back to 14. A value
    // past the end also goes forward to 0.
    return backwards ? (value <= 0 ? count - 1 : value - 1) : (value + 1 >= count ? 0 : value + 1);
}

// A button that also reports right clicks.
class CyclingButton final : public QPushButton
{
public:
    // onClick hears right clicks only, always with true; left clicks come through the usual
    // clicked signal.
    CyclingButton(QWidget* parent, std::function<void(bool)> onClick)
        : QPushButton(parent), m_onClick(std::move(onClick))
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // As with a left click, letting go outside the button cancels it.
        if (event->button() == Qt::RightButton && rect().contains(event->position().toPoint())) {
            m_onClick(true);
            return;
        }
        QPushButton::mouseReleaseEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // The base class never sees the right press, so the button does not look pressed. The
        // event stays accepted, as mouse events are by default, so the release comes to this
        // button too.
        if (event->button() == Qt::RightButton)
            return;
        QPushButton::mousePressEvent(event);
    }

private:
    std::function<void(bool)> m_onClick;
};
} // namespace

FGDisplayToolBar::FGDisplayToolBar(Win32MapView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setObjectName("displayToolBar");
    // The last button ends at 536, which makes the bar 538 wide.
    setFixedSize(kPlaces.back().right + 2, 26);
    for (std::size_t i = 0; i < kPlaces.size(); ++i) {
        const auto which = static_cast<Button>(i);
        auto* button = new CyclingButton(this, [this, which](bool backwards) { Click(which, backwards); });
        button->setObjectName(QStringLiteral("control%1").arg(kPlaces[i].id));
        button->setGeometry(kPlaces[i].left, 1, kPlaces[i].right - kPlaces[i].left, 24);
        button->setToolTip(kPlaces[i].tip);
        // This path serves left clicks, with Shift read at the moment of the click. Right clicks
        // come through the callback above and go backwards with or without Shift.
        connect(button, &QPushButton::clicked, this, [this, which] {
            Click(which, (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
        });
        m_buttons[i] = button;
    }
    // The buttons exist by now, as a notice may lead straight to RefreshCaptions, which uses them
    // all.
    MapViewNotifier::Get().Attach(this);
    GetToolSubject().Attach(this);
    RefreshCaptions();
}

FGDisplayToolBar::~FGDisplayToolBar()
{
    // Both must be undone, or a later notice would be sent to a deleted bar.
    MapViewNotifier::Get().Detach(this);
    GetToolSubject().Detach(this);
}

const char* FGDisplayToolBar::GetUnitInfoName(std::int32_t index)
{
    return NameOf(kUnitInfoNames, index);
}

const char* FGDisplayToolBar::GetMessageFilterName(std::int32_t level)
{
    return NameOf(kMessageNames, level);
}

void FGDisplayToolBar::Click(Button which, bool backwards)
{
    // m_view is a QPointer and turns null when the view is deleted; clicks then do nothing, even
    // for the message level, which is not kept in the options.
    FPMapViewOptions* options = m_view ? m_view->GetOptions() : nullptr;
    if (options == nullptr)
        return;
    switch (which) {
    case kUnitInfo:
        // Steps from the copy made by the last refresh, not from the options. The count must match
        // the number of names in the table, here and for the filter and the overlay.
        m_unitInfo = Cycle(m_unitInfo, 15, backwards);
        options->SetUnitInfoMode(m_unitInfo);
        break;
    case kUnitFilter:
        m_unitFilter = Cycle(m_unitFilter, 15, backwards);
        options->SetUnitFilter(m_unitFilter);
        break;
    case kIntelFilter:
        if (backwards)
            options->PreviousIntelFilter();
        else
            options->NextIntelFilter();
        break;
    // Hence the negated flag: a left click takes Routine (3) to Urgent (2), and None (0) wraps
    // round to Routine.
    case kMessageFilter:
        // Here a left click goes down the levels and a right click up.
        MapMessageLevel::Set(Cycle(MapMessageLevel::Get(), 4, !backwards));
        break;
    case kDisplayLines:
        if (backwards)
            options->PreviousDisplayLines();
        else
            options->NextDisplayLines();
        break;
    case kRangeRings:
        if (backwards)
            options->PreviousRangeRings();
        else
            options->NextRangeRings();
        break;
    case kOverlays:
        m_overlay = Cycle(m_overlay, 10, backwards);
        options->SetOverlay(m_overlay);
        break;
    }
    if (m_view)
        m_view->Invalidate();
    // The captions are read back from the options, so they show the value really held there, not
    // the one asked for.
    RefreshCaptions();
}

void FGDisplayToolBar::RefreshCaptions()
{
    const FPMapViewOptions* options = m_view ? m_view->GetOptions() : nullptr;
    if (options == nullptr)
        return;
    m_buttons[kRangeRings]->setText(NameOf(kRingNames, options->GetRangeRings()));
    m_buttons[kDisplayLines]->setText(NameOf(kLinesNames, options->GetDisplayLines()));
    m_buttons[kIntelFilter]->setText(NameOf(kIntelNames, options->GetIntelFilter()));
    // The copy is taken even when the filter has no name here, so that the next click steps from
    // the true value.
    m_unitFilter = options->GetUnitFilter();
    // A filter of 15 or more leaves the old caption and tooltip standing; a forward click from
    // there goes to 0.
    if (m_unitFilter < 15) {
        m_buttons[kUnitFilter]->setText(NameOf(kUnitFilterNames, m_unitFilter));
        m_buttons[kUnitFilter]->setToolTip(KeyStepTip(kPlaces[kUnitFilter].tip, kUnitFilterNames, m_unitFilter));
    }
    m_unitInfo = options->GetUnitInfoMode();
    m_buttons[kUnitInfo]->setText(NameOf(kUnitInfoNames, m_unitInfo));
    // The tooltip depends on the mode, as its key and list of names change with it, so it is set
    // again along with the caption.
    m_buttons[kUnitInfo]->setToolTip(KeyStepTip(kPlaces[kUnitInfo].tip, kUnitInfoNames, m_unitInfo));
    m_buttons[kMessageFilter]->setText(NameOf(kMessageNames, MapMessageLevel::Get()));
    m_overlay = options->GetOverlay();
    m_buttons[kOverlays]->setText(NameOf(kOverlayNames, m_overlay));
}

void FGDisplayToolBar::Update(std::int32_t code, void*)
{
    // Both codes lead to a full refresh, whichever setting changed; the data pointer is not used.
    if (code == kOptionsChangedCode || code == kIntelFilterKeyCode)
        RefreshCaptions();
}
