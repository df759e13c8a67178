/*
 * Builds the scenario panel and keeps its controls in step with the stored details and options.
 * Data flows in through the setters, which store their arguments and, once OnInitDialog has run,
 * have RefreshControls rewrite the controls. The player's changes flow the other way:
 * ReceiveNotification finds the control by its ID, writes the new value into m_options and calls
 * OnOptionsChanged, without a refresh. Before OnInitDialog the setters only store, so a subclass
 * may call them from its constructor.
 */
#include "shell/ScenarioSetupDialog.h"

#include "frontend/KXComboBoxWidget.h"
#include "frontend/KXRadioButtonWidget.h"
#include "frontend/KXSliderWidget.h"
#include "frontend/KXStaticTextWidget.h"
#include "net/KXNotification.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSizePolicy>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace
{
// A name's position is the supplySchedule value it stands for: 0 is normal, 1 more, 2 less.
// Reordering the names would change what stored options mean.
constexpr std::array<const char*, 3> kSetupSupplyNames = {"Normal Supply", "More Supply", "Less Supply"};

// Weather radio buttons and the weather each stands for.
struct SetupWeatherButton
{
    std::int32_t id;
    // Compared with and stored in GNScenarioOptions::weather. It is not the button's position: the
    // rows below stand in screen order, left to right, while their values run 3, 2, 0, 1.
    std::int32_t weather;
    const char* text;
};
constexpr std::array<SetupWeatherButton, 4> kSetupWeatherButtons = {{
    {ScenarioSetupDialog::kHistoricalWeather, 3, "Historical"},
    {ScenarioSetupDialog::kSeasonalWeather, 2, "Seasonal"},
    {ScenarioSetupDialog::kBetterWeather, 0, "Better"},
    {ScenarioSetupDialog::kWorseWeather, 1, "Worse"},
}};
} // namespace

// Creates every control once, with the texts left blank for RefreshControls to fill.
// RefreshControls uses the headings and combo boxes without checking them, so each must be made
// here.
ScenarioSetupDialog::ScenarioSetupDialog(std::int32_t resourceID, QWidget* parent)
    : KXWidgetDialog(resourceID, parent)
{
    QDialog* window = GetWindow();
    m_mainLayout = new QVBoxLayout(window);
    auto* title = AddText(kTitleText, "").GetWidget();
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 3);
    title->setFont(titleFont);
    title->setWordWrap(true);
    // The title keeps its line; room to spare goes to the description.
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_mainLayout->addWidget(title);
    auto* description = AddText(kDescriptionText, "", true).GetWidget();
    description->setMinimumSize(480, 120);
    m_description = description;
    m_mainLayout->addWidget(description, 1);

    auto* options = new QGroupBox("Options", window);
    // SinglePlayerSetupDialog finds the box by this name to change its heading, so the two strings
    // must agree.
    options->setObjectName("optionsGroup");
    auto* grid = new QGridLayout(options);
    auto* weather = new QHBoxLayout();
    for (const SetupWeatherButton& button : kSetupWeatherButtons)
        weather->addWidget(AddRadioButton(button.id, button.text).GetWidget());
    grid->addWidget(new QLabel("Weather:", options), 0, 0);
    grid->addLayout(weather, 0, 1, 1, 2);
    grid->addWidget(new QLabel("Orders delay:", options), 1, 0);
    grid->addWidget(AddSlider(kOrdersDelaySlider).GetWidget(), 1, 1);
    grid->addWidget(AddText(kOrdersDelayText, "").GetWidget(), 1, 2);
    // The reinforcement schedules of both sides, then their supply.
    m_reinforcementsHeading = new QLabel("Reinforcements:", options);
    m_supplyHeading = new QLabel("Supply:", options);
    grid->addWidget(m_reinforcementsHeading, 2, 0);
    grid->addWidget(m_supplyHeading, 5, 0);
    // The side's index is added to a base row: reinforcements take rows 3 and 4 under the heading
    // in row 2, supply rows 6 and 7 under the heading in row 5. Another row in either block would
    // have to move what follows.
    for (int side = 0; side < 2; ++side) {
        grid->addWidget(AddText(kSideReinforcementName[side], "").GetWidget(), 3 + side, 0);
        grid->addWidget(AddComboBox(kSideReinforcementCombo[side]).GetWidget(), 3 + side, 1, 1, 2);
        grid->addWidget(AddText(kSideSupplyName[side], "").GetWidget(), 6 + side, 0);
        grid->addWidget(AddComboBox(kSideSupplyCombo[side]).GetWidget(), 6 + side, 1, 1, 2);
    }
    // The main layout now holds the title, the description and the options at positions 0, 1 and
    // 2. Subclasses insert by position and depend on this order.
    m_mainLayout->addWidget(options);
}

ScenarioSetupDialog::~ScenarioSetupDialog() = default;

void ScenarioSetupDialog::OnInitDialog()
{
    KXWidgetDialog::OnInitDialog();
    // The number of notches is set before RefreshControls selects one of them.
    if (auto* slider = dynamic_cast<KXSliderWidget*>(GetControl(kOrdersDelaySlider)))
        slider->SetNotchCount(GNScenarioOptions::kOrdersDelayLevels);
    RefreshControls();
    // Set last; from here on the setters refresh the controls themselves.
    m_initialised = true;
}

// Replaces details and options together, since the options are positions in the lists of these
// details. Nothing clears m_detailsValid again, so the panel never returns to its no-scenario
// text.
void ScenarioSetupDialog::SetScenario(const GNScenarioDetails& details, const GNScenarioOptions& options)
{
    m_details = details;
    m_options = options;
    m_detailsValid = true;
    if (m_initialised)
        RefreshControls();
}

void ScenarioSetupDialog::SetOptions(const GNScenarioOptions& options)
{
    m_options = options;
    if (m_initialised)
        RefreshControls();
}

void ScenarioSetupDialog::SetNoScenarioText(std::string title, std::string description)
{
    m_noScenarioTitle = std::move(title);
    m_noScenarioDescription = std::move(description);
    if (m_initialised)
        RefreshControls();
}

// Any value but 0 locks the panel. Unlocking alone does not enable the controls; RefreshControls
// also wants valid details.
void ScenarioSetupDialog::SetLocked(std::int32_t locked)
{
    m_locked = locked;
    if (m_initialised)
        RefreshControls();
}

// The top command is the first in the side's list. A negative side, such as an empty combo box
// selection of -1, a side past the end and a side without commands all give -1.
std::int32_t ScenarioSetupDialog::GetTopCommandID(std::int32_t side) const
{
    if (!m_detailsValid || side < 0 || static_cast<std::size_t>(side) >= m_details.sides.size())
        return -1;
    const auto& commands = m_details.sides[static_cast<std::size_t>(side)].commands;
    return commands.empty() ? -1 : commands.front().commandID;
}

// Compares only the first command of each side, so the ID of a subordinate command gives -1.
std::int32_t ScenarioSetupDialog::FindSideOfCommand(std::int32_t commandID) const
{
    for (std::size_t side = 0; side < m_details.sides.size(); ++side) {
        const auto& commands = m_details.sides[side].commands;
        if (!commands.empty() && commands.front().commandID == commandID)
            return static_cast<std::int32_t>(side);
    }
    return -1;
}

// Appends to the list without clearing it. Each side gets exactly one entry, even without a
// command, so in a list that began empty an entry's position is the side index GetTopCommandID
// takes.
void ScenarioSetupDialog::FillSideList(std::vector<std::string>& list) const
{
    if (!m_detailsValid)
        return;
    // A side with no command a person may take (the computer's) is named
    // alone, not with a dash before nothing.
    for (const GNSideDescription& side : m_details.sides) {
        const std::string command = side.commands.empty() ? std::string() : side.commands.front().name;
        list.push_back(command.empty() ? side.name : side.name + " - " + command);
    }
}

// Rewrites every control from m_details, m_options and m_locked, so it can be run again after any
// change to them. Only the first two sides have rows; further sides are not shown.
void ScenarioSetupDialog::RefreshControls()
{
    const auto text = [this](std::int32_t id, const std::string& value) {
        if (KXControl* control = GetControl(id))
            control->SetControlText(value);
    };
    const auto combo = [this](std::int32_t id) { return dynamic_cast<KXComboBoxWidget*>(GetControl(id)); };
    text(kTitleText, m_detailsValid ? m_details.title : m_noScenarioTitle);
    text(kDescriptionText, m_detailsValid ? m_details.description : m_noScenarioDescription);
    bool anySide = false;
    for (std::size_t side = 0; side < 2; ++side) {
        // With a one-sided scenario, side 0 is shown and side 1 is emptied and hidden, while
        // anySide still keeps the headings visible.
        const bool shown = m_detailsValid && side < m_details.sides.size();
        anySide = anySide || shown;
        const std::string name = shown ? m_details.sides[side].name : std::string();
        text(kSideReinforcementName[side], name);
        text(kSideSupplyName[side], name);
        KXComboBoxWidget* reinforcement = combo(kSideReinforcementCombo[side]);
        KXComboBoxWidget* supply = combo(kSideSupplyCombo[side]);
        // Emptied first, because a second refresh would otherwise add the same schedules again.
        reinforcement->ClearAllItems();
        supply->ClearAllItems();
        // A side the scenario does not have gets no row of empty boxes.
        for (const std::int32_t id : {kSideReinforcementName[side], kSideReinforcementCombo[side],
                                      kSideSupplyName[side], kSideSupplyCombo[side]})
            GetControl(id)->Show(shown);
        if (!shown)
            continue;
        for (const std::string& schedule : m_details.sides[side].reinforcementScheduleNames)
            reinforcement->AddItem(schedule);
        for (const char* schedule : kSetupSupplyNames)
            supply->AddItem(schedule);
        // The options may hold fewer sides than the details; the boxes of such a side are filled
        // but no schedule is selected here. The stored schedules are positions in the lists just
        // filled, so selecting comes after adding.
        if (side < m_options.sides.size()) {
            reinforcement->SetCurrentOption(m_options.sides[side].reinforcementSchedule);
            supply->SetCurrentOption(m_options.sides[side].supplySchedule);
        }
    }
    m_reinforcementsHeading->setVisible(anySide);
    m_supplyHeading->setVisible(anySide);
    auto* slider = dynamic_cast<KXSliderWidget*>(GetControl(kOrdersDelaySlider));
    if (!m_detailsValid) {
        text(kOrdersDelayText, "");
        slider->SetSelectedNotch(-1);
    } else {
        // A weather value that matches no row leaves the radio buttons as they were.
        for (const SetupWeatherButton& button : kSetupWeatherButtons)
            if (button.weather == m_options.weather)
                dynamic_cast<KXRadioButtonWidget*>(GetControl(button.id))->Select();
        // The options hold a delay value, not a notch. It is turned into a level here, and
        // ReceiveNotification turns the level back with OrdersDelayValue.
        const std::int32_t level = GNScenarioOptions::OrdersDelayLevel(m_options.ordersDelay);
        slider->SetSelectedNotch(level);
        text(kOrdersDelayText, std::string(GNScenarioOptions::OrdersDelayName(level)));
    }
    // Both are needed: a locked panel shows its choices but takes none, and without details there
    // is nothing to choose from.
    const bool enabled = m_locked == 0 && m_detailsValid;
    for (std::size_t side = 0; side < 2; ++side) {
        GetControl(kSideReinforcementCombo[side])->Enable(enabled);
        GetControl(kSideSupplyCombo[side])->Enable(enabled);
    }
    for (const SetupWeatherButton& button : kSetupWeatherButtons)
        GetControl(button.id)->Enable(enabled);
    slider->Enable(enabled);
}

// Sorts by notification code first, then by control ID. A change handled here returns at once and
// does not reach the base class; whatever matches nothing goes on to it.
void ScenarioSetupDialog::ReceiveNotification(std::int32_t code, KXControl* control)
{
    if (control == nullptr) {
        KXWidgetDialog::ReceiveNotification(code, control);
        return;
    }
    const std::int32_t id = control->GetControlID();
    if (code == KXNotification::kComboBoxSelectionChanged) {
        for (std::size_t side = 0; side < 2; ++side) {
            // Without an entry in the options there is nowhere to store the choice, so the loop
            // ends and the notification goes to the base class.
            if (side >= m_options.sides.size())
                break;
            // The cast is unchecked and relies on this code coming only from combo boxes.
            const auto* combo = static_cast<KXComboBoxControl*>(control);
            if (id == kSideReinforcementCombo[side]) {
                // The selected position is stored as it is, the same number RefreshControls later
                // selects.
                m_options.sides[side].reinforcementSchedule = combo->GetCurrentOption();
                OnOptionsChanged();
                return;
            }
            if (id == kSideSupplyCombo[side]) {
                m_options.sides[side].supplySchedule = combo->GetCurrentOption();
                OnOptionsChanged();
                return;
            }
        }
    }
    if (code == KXNotification::kRadioButtonSelected) {
        for (const SetupWeatherButton& button : kSetupWeatherButtons) {
            if (id == button.id) {
                m_options.weather = button.weather;
                OnOptionsChanged();
                return;
            }
        }
    }
    if (code == KXNotification::kSliderMoved && id == kOrdersDelaySlider) {
        const std::int32_t level = static_cast<KXSliderControl*>(control)->GetSelectedNotch();
        // The level's name is updated directly, since a change made by the player runs no
        // RefreshControls.
        if (KXControl* name = GetControl(kOrdersDelayText))
            name->SetControlText(std::string(GNScenarioOptions::OrdersDelayName(level)));
        m_options.ordersDelay = GNScenarioOptions::OrdersDelayValue(level);
        OnOptionsChanged();
        return;
    }
    KXWidgetDialog::ReceiveNotification(code, control);
}

// By the time this runs the new value is already in m_options, so an override can read it through
// GetOptions.
void ScenarioSetupDialog::OnOptionsChanged() {}
