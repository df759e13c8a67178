/*
 * Runs a row of six icon buttons that switch map layers and step the order-of-battle structure. A
 * click goes through OnButtonChanged, which writes to the view or its options and redraws the map;
 * option changes announced by the notifier come back through Update, which sets the layer buttons
 * from the options. A button is known by its position in the tables, so the tables, m_buttons and
 * kStructureButton must stay in step.
 */
#include "shell/FGViewToolBar.h"

#include "foundation/FPMapViewOptions.h"
#include "foundation/FPSubject.h"
#include "mapview/MapViewNotifier.h"
#include "mapview/Win32MapView.h"
#include "shell/FGIconRadioButton.h"

namespace
{
struct ViewBarButton
{
    int id;
    int bitmap;
    const char* tip;
    // Shown when the content has no bitmap for the button.
    const char* caption;
};

// Entry i becomes m_buttons[i]: 0 to 4 pair with kViewBarSwitches below and 5 is kStructureButton,
// so a reordering here must be made there too.
constexpr std::array<ViewBarButton, FGViewToolBar::kButtons> kViewBarButtons = {
    {{7391, 2421, "G - 1km grid", "Grid"},
     {7392, 2422, "U - Show units", "Unit"},
     {7393, 2425, "Show eliminated units", "Elim"},
     {7394, 2424, "J - Show objectives", "Obj"},
     {7395, 2423, "Show tasks", "Task"},
     {7423, 2493, "OB - Player Structure", "OB"}}};

// The switch of the main view's options each layer button stands for; the
// grid is the view's own.
constexpr FPMapViewOptions::Switch kViewBarSwitches[] = {
    FPMapViewOptions::kGridSwitch, FPMapViewOptions::kUnitsShownSwitch, FPMapViewOptions::kOffSwitch1,
    FPMapViewOptions::kVictoryObjectivesSwitch, FPMapViewOptions::kObjectivesSwitch};
} // namespace

FGViewToolBar::FGViewToolBar(Win32MapView* view, FPSubject* document, QWidget* parent)
    : QWidget(parent), m_view(view), m_document(document)
{
    setObjectName(QStringLiteral("viewToolBar"));
    for (std::size_t i = 0; i < kViewBarButtons.size(); ++i) {
        auto* button = new FGIconRadioButton(this);
        button->Create(QPoint(2 + 25 * static_cast<int>(i), 1), kViewBarButtons[i].id, kViewBarButtons[i].bitmap);
        button->setToolTip(kViewBarButtons[i].tip);
        button->setText(kViewBarButtons[i].caption);
        const int index = static_cast<int>(i);
        // clicked fires for a user's click but not for setChecked, so RefreshButtons and
        // ShowStructureMode can set buttons without running OnButtonChanged again.
        connect(button, &QAbstractButton::clicked, this, [this, index](bool on) { OnButtonChanged(index, on); });
        m_buttons[i] = button;
    }
    // Has to follow the loop, because it uses the structure button without a null test.
    ShowStructureMode(1);
    MapViewNotifier::Get().Attach(this);
    RefreshButtons();
}

FGViewToolBar::~FGViewToolBar()
{
    StopObserving();
}

std::int32_t FGViewToolBar::NextStructureMode(std::int32_t mode)
{
    switch (mode) {
    case 0: return 1;
    case 1: return 3;
    case 3: return 0;
    default: return mode;
    }
}

void FGViewToolBar::ShowStructureMode(std::int32_t mode)
{
    FGIconRadioButton* button = m_buttons[kStructureButton];
    if (mode == 1) {
        button->SetBitmap(2493);
        button->setToolTip(QStringLiteral("OB - Player Structure"));
    } else if (mode == 3) {
        button->SetBitmap(2494);
        button->setToolTip(QStringLiteral("OB - Current Op Plan Structure"));
    } else {
        button->SetBitmap(2492);
        button->setToolTip(QStringLiteral("OB - Organic Structure"));
    }
    // A push button in all but look.
    button->setChecked(false);
}

void FGViewToolBar::OnButtonChanged(int index, bool on)
{
    FPMapViewOptions* options = m_view != nullptr ? m_view->GetOptions() : nullptr;
    if (options == nullptr)
        return;
    if (index == kStructureButton) {
        // The step starts from the options, not from the button: level 1 gives 3, so picture 2494
        // is shown and 3 is stored. Storing comes before Notify so that an observer reading the
        // options finds the new level.
        const std::int32_t next = NextStructureMode(options->GetCommandLevel());
        ShowStructureMode(next);
        options->SetCommandLevel(next);
        if (m_document != nullptr)
            m_document->Notify(kStructureChangedCode, nullptr);
    } else if (index == 0) {
        m_view->SetGrid(on);
    } else if (index > 0 && index < kStructureButton) {
        options->SetSwitch(kViewBarSwitches[index], on);
    }
    m_view->Invalidate();
}

void FGViewToolBar::RefreshButtons()
{
    const FPMapViewOptions* options = m_view != nullptr ? m_view->GetOptions() : nullptr;
    if (options == nullptr)
        return;
    // Stops before the structure button, whose look depends on a mode and not on a switch.
    for (int i = 0; i < kStructureButton; ++i)
        m_buttons[static_cast<std::size_t>(i)]->setChecked(options->GetSwitch(kViewBarSwitches[i]));
}

void FGViewToolBar::Update(std::int32_t code, void*)
{
    if (code == kOptionsChangedCode)
        RefreshButtons();
}
