/*
 * Builds the tab's controls, fills them from the game document, the game window and the map view,
 * and carries each change back to where the value lives. Create fixes the order: build, read, then
 * attach to the MapViewNotifier. A toggled box or a clicked style button arrives in
 * ReceiveNotification, which hands boxes to OnCheckBox and writes styles into the view options.
 * The two directions share m_reading: while it is set, controls changed by code are not taken for
 * the player's changes. The view and its options are fetched anew for each use, and either may be
 * null.
 */
#include "shell/FGOptionsTab.h"

#include "foundation/FPMapViewOptions.h"
#include "mapview/MapViewNotifier.h"
#include "mapview/Win32MapView.h"
#include "platform/FPSettingsStore.h"
#include "shell/FGFootprintStyleControl.h"
#include "shell/FGGameWindow.h"
#include "shell/FGIconStyleControl.h"
#include "shell/FGSoundLevelControl.h"
#include "shell/Win32GameDocument.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{
// One check box of a group. The id is the key in m_boxes and also ends the widget's object name,
// as in "control1246", so it must be unique across the groups.
struct OptionsTabBox
{
    std::int32_t id;
    const char* caption;
};

// The boxes in their groups, as the player reads them.
constexpr OptionsTabBox kOptionsTabMapBoxes[] = {
    {FGOptionsTab::kEdgeScrollingBox, "Scroll the map at its edges"},
    {FGOptionsTab::kReverseZoomBox, "Wheel forwards zooms in"},
    {FGOptionsTab::kAntialiasBox, "Smooth (anti-aliased) map"},
};
constexpr OptionsTabBox kOptionsTabUnitBoxes[] = {
    {FGOptionsTab::kMilitarySymbolsBox, "Military symbols"},
    {FGOptionsTab::kAutoscaleIconsBox, "Scale unit icons with the zoom"},
    {FGOptionsTab::kExtendedIconInfoBox, "Extended unit icon information"},
};
constexpr OptionsTabBox kOptionsTabOrderBoxes[] = {
    {FGOptionsTab::kRestAfterBombardBox, "Rest after a bombardment"},
    {FGOptionsTab::kNoRestByDefaultBox, "New orders without rest"},
    {FGOptionsTab::kDefendRetakesBox, "Defending units retake their position"},
};
constexpr OptionsTabBox kOptionsTabGameBoxes[] = {
    {FGOptionsTab::kAutoSaveBox, "Auto-save every five minutes"},
    {FGOptionsTab::kHideControlsBox, "Hide the game controls box"},
};
} // namespace

// Leaves the tab without controls: until Build has run, GetCheckBox returns null for every id.
FGOptionsTab::FGOptionsTab(QWidget* dialog, FGGameWindow& window) : QWidget(dialog), m_window(window)
{
    setObjectName("optionsTab");
}

// The dialog owns the tab as its Qt parent. Build must come before ReadSettings, which uses the
// boxes and style buttons without null checks, and attaching comes after both, so that an Update
// finds every box in place.
FGOptionsTab* FGOptionsTab::Create(int x, int y, QWidget* dialog, FGGameWindow& window)
{
    auto* tab = new FGOptionsTab(dialog, window);
    tab->move(x, y);
    tab->Build();
    tab->ReadSettings();
    MapViewNotifier::Get().Attach(tab);
    tab->resize(tab->sizeHint());
    tab->show();
    return tab;
}

FGOptionsTab::~FGOptionsTab()
{
    // Undoes the Attach in Create while the object is still a whole FGOptionsTab; the base parts
    // are destroyed after this body.
    MapViewNotifier::Get().Detach(this);
}

void FGOptionsTab::Build()
{
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    // Makes one titled group with a box per table entry. It returns the layout as well, because
    // the Units and Game groups get further rows below their boxes. The parameter is generic so
    // that a table of any length fits.
    auto group = [this](const char* title, const auto& boxes) {
        auto* box = new QGroupBox(title, this);
        auto* layout = new QVBoxLayout(box);
        for (const OptionsTabBox& entry : boxes) {
            auto* check = new QCheckBox(entry.caption, box);
            check->setObjectName(QString("control%1").arg(entry.id));
            // Copied so that the lambda, which runs long after the loop, carries a plain number.
            const std::int32_t id = entry.id;
            // toggled fires for setChecked in code as well as for clicks, which is why
            // ReceiveNotification needs m_reading. The signal's own bool is dropped; the state is
            // read back from the box.
            connect(check, &QCheckBox::toggled, this, [this, id] { ReceiveNotification(kCheckBoxCode, id); });
            m_boxes[entry.id] = check;
            layout->addWidget(check);
        }
        return std::pair{box, layout};
    };
    auto* left = new QVBoxLayout();
    auto* right = new QVBoxLayout();
    columns->addLayout(left);
    columns->addLayout(right);

    auto [mapGroup, mapLayout] = group("Map", kOptionsTabMapBoxes);
    left->addWidget(mapGroup);
    auto [unitGroup, unitLayout] = group("Units", kOptionsTabUnitBoxes);
    auto* styles = new QGridLayout();
    styles->addWidget(new QLabel("Footprint:", unitGroup), 0, 0);
    m_footprintStyleButton = new FGFootprintStyleControl(unitGroup);
    m_footprintStyleButton->setToolTip("Left click: next style; right click: previous style");
    // The button passes only a code, so the lambda adds the control id; ReceiveNotification
    // compares both before it takes the value.
    m_footprintStyleButton->SetNotify(
        [this](std::int32_t code) { ReceiveNotification(code, FGFootprintStyleControl::kControlId); });
    styles->addWidget(m_footprintStyleButton, 0, 1);
    styles->addWidget(new QLabel("Symbols:", unitGroup), 1, 0);
    m_iconStyleButton = new FGIconStyleControl(unitGroup);
    m_iconStyleButton->SetNotify(
        [this](std::int32_t code) { ReceiveNotification(code, FGIconStyleControl::kControlId); });
    styles->addWidget(m_iconStyleButton, 1, 1);
    unitLayout->addLayout(styles);
    left->addWidget(unitGroup);
    left->addStretch(1);

    auto [orderGroup, orderLayout] = group("New orders", kOptionsTabOrderBoxes);
    right->addWidget(orderGroup);
    auto [gameGroup, gameLayout] = group("Game", kOptionsTabGameBoxes);
    auto* volumeRow = new QHBoxLayout();
    volumeRow->addWidget(new QLabel("Volume:", gameGroup));
    m_volume = new FGSoundLevelControl(QPoint(0, 0), gameGroup);
    // A fixed size keeps the layout from stretching the control; the stretch behind it takes up
    // the spare width.
    m_volume->setFixedSize(FGSoundLevelControl::kWidth, FGSoundLevelControl::kHeight);
    volumeRow->addWidget(m_volume);
    volumeRow->addStretch(1);
    gameLayout->addLayout(volumeRow);
    right->addWidget(gameGroup);
    right->addStretch(1);
}

Win32MapView* FGOptionsTab::GetMapView() const
{
    return m_window.GetMapView();
}

// Null both when there is no view and when the view has no options, so callers need only one
// check.
FPMapViewOptions* FGOptionsTab::GetViewOptions() const
{
    const Win32MapView* view = GetMapView();
    return view != nullptr ? view->GetOptions() : nullptr;
}

QCheckBox* FGOptionsTab::GetCheckBox(std::int32_t id) const
{
    // A lookup with find leaves the map as it is for an unknown id, where operator[] would add a
    // null entry.
    const auto found = m_boxes.find(id);
    return found != m_boxes.end() ? found->second : nullptr;
}

void FGOptionsTab::ReadSettings()
{
    // Without the flag each setChecked that changes a box would run OnCheckBox. With auto-save on,
    // for example, ticking its box here would send the document kAutoSaveOnCode again.
    m_reading = true;
    const Win32GameDocument& document = m_window.GetDocument();
    const FPMapViewOptions* options = GetViewOptions();
    // Covers edge scrolling, reverse zoom and military symbols. It puts m_reading back to the
    // value it found, here true, so the guard still holds for the lines below.
    RefreshViewChecks(GetMapView());
    if (options != nullptr) {
        GetCheckBox(kAutoscaleIconsBox)->setChecked(options->IsAutoscaleIcons());
        GetCheckBox(kExtendedIconInfoBox)->setChecked(options->IsExtendedIconInfo());
        m_footprintStyleButton->SetValue(options->GetFootprintStyle());
        m_iconStyleButton->SetValue(options->GetIconStyle());
    } else {
        // With no options OnCheckBox would do nothing for these three, so they are greyed instead
        // of accepting clicks without effect.
        for (const std::int32_t id : {kMilitarySymbolsBox, kAutoscaleIconsBox, kExtendedIconInfoBox})
            GetCheckBox(id)->setEnabled(false);
        m_footprintStyleButton->setEnabled(false);
    }
    GetCheckBox(kRestAfterBombardBox)->setChecked(document.GetRestAfterBombard());
    GetCheckBox(kNoRestByDefaultBox)->setChecked(document.GetNoRestByDefault());
    GetCheckBox(kDefendRetakesBox)->setChecked(document.GetDefendRetakesPositionByDefault());
    GetCheckBox(kAutoSaveBox)->setChecked(m_window.IsAutoSaveOn());
    GetCheckBox(kAntialiasBox)->setChecked(Win32GameDocument::IsAntialiasMap());
    QCheckBox* hide = GetCheckBox(kHideControlsBox);
    // The box says "hide" while the window answers "shown", so the value is inverted: controls on
    // screen give an unticked box.
    hide->setChecked(!m_window.IsGameControlsShown());
    // The box exists on its own only with the new-style interface; the old
    // one keeps it in the side bar.
    hide->setEnabled(document.GetNewStyleUI());
    if (!document.GetNewStyleUI())
        hide->setToolTip("The game controls are part of the side bar in this interface style");
    // The unit symbols' style is chosen before the game; shown here only.
    m_iconStyleButton->setEnabled(false);
    m_iconStyleButton->setToolTip("The symbol style is chosen before a game starts");
    m_reading = false;
}

void FGOptionsTab::RefreshViewChecks(const Win32MapView* view)
{
    // The old value is kept because the method runs in two settings: inside ReadSettings the flag
    // is already true and must stay true, while from Update it is false and must become false
    // again, or later clicks would be ignored.
    const bool reading = m_reading;
    m_reading = true;
    const FPMapViewOptions* options = view != nullptr ? view->GetOptions() : nullptr;
    if (options != nullptr)
        GetCheckBox(kMilitarySymbolsBox)->setChecked(options->IsMilitarySymbols());
    if (view != nullptr) {
        GetCheckBox(kEdgeScrollingBox)->setChecked(view->IsEdgeScrolling());
        GetCheckBox(kReverseZoomBox)->setChecked(view->GetReverseZoomFlag());
    }
    for (const std::int32_t id : {kEdgeScrollingBox, kReverseZoomBox})
        GetCheckBox(id)->setEnabled(view != nullptr);
    m_reading = reading;
}

void FGOptionsTab::Update(std::int32_t code, void* data)
{
    if (code == kViewOptionChangedCode) {
        // The data is not used; the boxes are read again from the view, so it does not matter
        // which option changed or who changed it.
        RefreshViewChecks(GetMapView());
        return;
    }
    FPObserver::Update(code, data);
}

void FGOptionsTab::ReceiveNotification(std::int32_t code, std::int32_t controlId)
{
    // Drops the signals that ReadSettings and RefreshViewChecks cause by setting the controls.
    if (m_reading)
        return;
    if (code == kCheckBoxCode) {
        if (QCheckBox* box = GetCheckBox(controlId))
            OnCheckBox(controlId, box->isChecked());
        return;
    }
    FPMapViewOptions* options = GetViewOptions();
    // Only the style buttons get this far, and without options there is nowhere to put their
    // value.
    if (options == nullptr)
        return;
    if (code == FGIconStyleControl::GetNotificationCode() && controlId == FGIconStyleControl::kControlId)
        options->SetIconStyle(m_iconStyleButton->GetValue());
    else if (code == FGFootprintStyleControl::GetNotificationCode() && controlId == FGFootprintStyleControl::kControlId)
        options->SetFootprintStyle(m_footprintStyleButton->GetValue());
}

// Carries out a player's change of one box. The two map boxes act on the view and also go to the
// settings store, which is written even with no view; the others go through the view options, the
// document or the window. An unknown id does nothing.
void FGOptionsTab::OnCheckBox(std::int32_t id, bool state)
{
    Win32GameDocument& document = m_window.GetDocument();
    Win32MapView* view = GetMapView();
    FPMapViewOptions* options = GetViewOptions();
    FPSettingsStore& settings = FPSettingsStore::Get();
    switch (id) {
    case kEdgeScrollingBox:
        if (view != nullptr)
            view->SetEdgeScrolling(state);
        settings.PutInt(Win32MapView::kViewOptionsSection, Win32MapView::kEdgeScrollingKey, state ? 1 : 0);
        break;
    case kReverseZoomBox:
        if (view != nullptr)
            view->SetReverseZoom(state);
        // Sets the box again from the view's own flag, so it shows what the view holds after the
        // call. m_reading keeps this from coming back here as a new change.
        RefreshViewChecks(view);
        settings.PutInt(Win32MapView::kViewOptionsSection, Win32MapView::kReverseZoomKey, state ? 1 : 0);
        break;
    case kMilitarySymbolsBox:
        // The options are changed by a toggle, not a set, so it may run only when box and option
        // differ. If the box is ticked and the option is already on, a toggle would switch it off.
        // The next two cases work the same way.
        if (options != nullptr && state != options->IsMilitarySymbols())
            options->ToggleMilitarySymbols();
        break;
    case kAutoscaleIconsBox:
        if (options != nullptr && state != options->IsAutoscaleIcons())
            options->ToggleAutoscaleIcons();
        break;
    case kExtendedIconInfoBox:
        if (options != nullptr && state != options->IsExtendedIconInfo())
            options->ToggleExtendedIconInfo();
        break;
    case kRestAfterBombardBox:
        document.SetRestAfterBombard(state);
        break;
    case kNoRestByDefaultBox:
        document.SetNoRestByDefault(state);
        break;
    case kDefendRetakesBox:
        document.SetDefendRetakesPositionByDefault(state);
        break;
    case kAutoSaveBox:
        // Only a notification is sent here; the box's state is read from the window's IsAutoSaveOn
        // when a tab is made.
        document.Notify(state ? kAutoSaveOnCode : kAutoSaveOffCode, nullptr);
        break;
    case kAntialiasBox:
        document.SetAntialiasMap(state);
        break;
    case kHideControlsBox:
        // Equal values mean the box and the window disagree, since one says hidden and the other
        // shown. Ticked with the controls shown is true == true, so the toggle hides them; ticked
        // with them already hidden is true against false, and nothing happens.
        if (state == m_window.IsGameControlsShown())
            m_window.ToggleGameControls();
        break;
    default:
        break;
    }
}
