/*
 * Builds and refreshes a six-tab panel describing the selected unit, several selected units
 * together, or the supply base behind a unit. Controls are found by number through their object
 * names, so the building, clearing and updating code share ids rather than members. UpdatePane
 * decides which unit is shown, copies its record into m_data under the animation lock, and then
 * the tab updaters read that copy. Units are kept as links and resolved at each use, since an
 * object can go away between refreshes. CreateControls has to run before UpdatePane, because the
 * refresh uses the tabs and lists without checking them.
 */
#include "shell/FGForceSummaryDlgPane.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "estab/EstabAmmo.h"
#include "pod/CPodClass.h"
#include "estab/EstabForce.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenBaseForce.h"
#include "foundation/ThreadResource.h"
#include "mapview/GameTimeText.h"
#include "mapview/Win32MapView.h"
#include "shell/FGEstabSummaryPane.h"
#include "shell/FGForceActionListControl.h"
#include "shell/FGForceDataControlReplacer.h"
#include "shell/FGForceEquipmentListControl.h"
#include "shell/FGForceIconControl.h"
#include "shell/FGForceImageControl.h"
#include "shell/FGForceViewDialog.h"
#include "shell/FGGameWindow.h"
#include "shell/Win32GameDocument.h"
#include "shell/KXPercentageBarControl.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <mutex>
#include <string>

namespace
{
// Indexed directly by the status code, so the order is fixed: code 3 reads "Not Deployed" and code
// 6 "Out Of Ammo". UpdatePane treats code 0 as not bombarding, so it never asks for the first
// entry.
constexpr std::array<const char*, 13> kFireStatusTexts = {
    "Can Fire",    "No Targets",   "Friendlies In Way", "Not Deployed",  "Reloading",  "Not Registered",
    "Out Of Ammo", "Out Of Range", "Not Capabable",     "No LOS",        "Suppressed", "Too Close",
    "Out of Ammo - single shot"};
// Indexed by the removal reason: 0 is "Destroyed", 1 "Surrendered", 2 "Disbanded".
constexpr std::array<const char*, 3> kRemovalTexts = {"Destroyed", "Surrendered", "Disbanded"};

// The bars whose values reset to 0 with no start mark.
constexpr int kPersonalBars[] = {6552, 6569, 6554, 6549, 6567};
// Runs parallel to kPersonalBars: entry i is the caption of bar i. Both arrays have to change
// together, because they are walked with one index.
constexpr int kPersonalLabels[] = {6626, 6628, 6694, 6625, 6627};
// The order here is shared by three lists: kCommandLabels, the captions in BuildCommandTab and the
// values array in UpdateCommand. Moving an id in one of them alone would put a figure under the
// wrong caption.
constexpr int kCommandBars[] = {6604, 6640, 6593, 6594, 6596, 6609, 6608};
constexpr int kCommandLabels[] = {6601, 6597, 6598, 6599, 6600, 6603, 6602};
// A start of 0 is a real starting value, so "no start" needs a number outside the range of shares.
// SetBar compares against this exact value and hands the bar -1.
constexpr CPodFloat kNoStart = CPodFloat(-1);

// The one place that turns an id into an object name, for example 6586 into "control6586".
// Builders name their widgets with it and Control looks them up with it, so both sides have to go
// through this function.
QString ControlName(int id)
{
    return QStringLiteral("control%1").arg(id);
}

// Turns a possibly null object into a link; null gives the default link, which is also what the
// pane stores for "no unit".
GameAnimForceData::Link LinkOf(const GameAnimForceObject* object)
{
    return object != nullptr ? object->GetUnitLink() : GameAnimForceData::Link();
}

// The living objects of the selected units, in selection order.
std::vector<GameAnimForceObject*> SelectedObjects()
{
    std::vector<GameAnimForceObject*> objects;
    for (const auto& entry : GetToolSelections().GetSelectedForces()) {
        // The selection list holds entries of a general type, so each is tested: an entry of
        // another kind, or one whose unit has no animation object, is left out. The result can
        // therefore be shorter than the selection.
        const auto* force = dynamic_cast<const ToolSelectedForce*>(entry.get());
        if (force != nullptr && force->GetAnimForce() != nullptr)
            objects.push_back(force->GetAnimForce());
    }
    return objects;
}

// Records hold shares as fractions while the bars take whole percentages: 0.75 becomes 75.
int Percent(CPodFloat value)
{
    return (value * 100).ToInt();
}
} // namespace

// Only the first selected entry becomes the shown unit, but the size of the whole selection is
// remembered. UpdatePane compares that size with the current one, and a count above 1 switches the
// pane to the combined figures. With an empty selection, or a first entry that is not a unit, both
// links stay at their defaults.
FGForceSummaryDlgPane::FGForceSummaryDlgPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("forceSummaryPane"));
    const auto& selected = GetToolSelections().GetSelectedForces();
    m_selectedCount = static_cast<int>(selected.size());
    if (!selected.empty())
        if (const auto* force = dynamic_cast<const ToolSelectedForce*>(selected.front().get())) {
            m_selectedForce = LinkOf(force->GetAnimForce());
            m_shownForce = m_selectedForce;
        }
}

// The hold on the shown unit's record is given back here, because no later refresh will do it.
FGForceSummaryDlgPane::~FGForceSummaryDlgPane()
{
    HoldShownRecord(nullptr);
    StopObserving();
}

// Keeps at most one record held for this pane. The same unit again returns early, so repeated
// refreshes don't add up holds that a single release could not undo. For another unit the old hold
// is released before the new one is taken, and null only releases. If the held object has gone,
// its link resolves to null and there is nothing left to release.
void FGForceSummaryDlgPane::HoldShownRecord(GameAnimForceObject* shown)
{
    const GameAnimForceData::Link link = LinkOf(shown);
    if (link == m_heldForce)
        return;
    if (GameAnimForceObject* held = m_heldForce.Resolve())
        held->ReleaseForWindow();
    m_heldForce = link;
    if (shown != nullptr)
        shown->HoldForWindow();
}

// Resolved on each call, so the result may be null even if a unit was shown at the last refresh;
// callers should not keep the pointer.
GameAnimForceObject* FGForceSummaryDlgPane::GetShownForce() const
{
    return m_shownForce.Resolve();
}

GameAnimForceObject* FGForceSummaryDlgPane::GetSelectedForce() const
{
    return m_selectedForce.Resolve();
}

// Only notes the candidate. The display changes in UpdatePane, which takes this unit over when the
// dialog is loading an object and has no remembered unit; null clears the candidate.
void FGForceSummaryDlgPane::SetSelectedForce(GameAnimForceObject* force)
{
    m_selectedForce = LinkOf(force);
}

// Searches the pane's whole widget tree, so a control is found only once its page has been added
// to the tabs. Null means no match, and SetText relies on that to tell a label from a text box.
// Ids must stay unique across all tabs, since the lookup knows nothing of the page.
template <typename T> T* FGForceSummaryDlgPane::Control(int id) const
{
    return findChild<T*>(ControlName(id));
}

// ----- Building -----

void FGForceSummaryDlgPane::CreateControls(int x, int y, FGForceViewDialog* dialog)
{
    // The dialog may be null, and every later use of m_dialog tests for that. A unit the dialog
    // remembers takes precedence over the selection read in the constructor, unless it has gone or
    // is finished.
    m_dialog = dialog;
    setGeometry(x, y, kWidth, kHeight);
    if (dialog != nullptr && !dialog->GetRememberedForce().IsNull()) {
        const GameAnimForceObject* remembered = dialog->GetRememberedForce().Resolve();
        if (remembered != nullptr && !remembered->IsFinished())
            m_shownForce = dialog->GetRememberedForce();
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The header labels must exist before the next lines, which fetch them by id to place them in
    // the layout.
    BuildHeader();
    column->addWidget(Control<QLabel>(6586));
    auto* lines = new QHBoxLayout();
    lines->setSpacing(4);
    lines->addWidget(Control<QLabel>(6585), 1);
    lines->addWidget(Control<QLabel>(6584), 1);
    column->addLayout(lines);
    column->addSpacing(2);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("forceTabs"));
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setDocumentMode(false);
    column->addWidget(m_tabs, 1);
    // Each row ties a tab's enum value to its caption and the method that builds it, so order,
    // caption and content are changed in one place.
    struct Page
    {
        Tab tab;
        const char* caption;
        QWidget* (FGForceSummaryDlgPane::*build)();
    };
    // The doubled ampersand is Qt's escape: a single one would mark a keyboard shortcut instead of
    // being drawn, so this tab reads "E&S".
    const Page pages[] = {{kGen, "Gen", &FGForceSummaryDlgPane::BuildGenTab},
                          {kEquipment, "E&&S", &FGForceSummaryDlgPane::BuildEquipmentTab},
                          {kCommand, "Cmd", &FGForceSummaryDlgPane::BuildCommandTab},
                          {kDepot, "Dep", &FGForceSummaryDlgPane::BuildDepotTab},
                          {kHistory, "Hist", &FGForceSummaryDlgPane::BuildHistoryTab},
                          {kLog, "Log", &FGForceSummaryDlgPane::BuildLogTab}};
    // The builders return pages without a parent; addTab puts them under the pane, which is what
    // makes their controls reachable through Control. The index returned is stored by enum value,
    // so GetTabIndex doesn't depend on the order of the table.
    for (const Page& page : pages)
        m_tabIndex[static_cast<std::size_t>(page.tab)] =
            m_tabs->addTab((this->*page.build)(), QString::fromLatin1(page.caption));
    // The remembered tab is used only if it exists: with six tabs, 0 to 5 are accepted, while -1
    // or 6 falls back to the first tab.
    const int remembered = dialog != nullptr ? dialog->GetRememberedTab() : -1;
    m_tabs->setCurrentIndex(remembered >= 0 && remembered < m_tabs->count() ? remembered : 0);

    // Observing starts after the tabs are built, since Update works on the equipment list and the
    // establishment pane.
    GetToolSelections().Attach(this);
    GetToolSubject().Attach(this);
    m_attached = true;
    // The pane is as large as its figures need, never smaller than its frame.
    resize(sizeHint().expandedTo(QSize(kWidth, kHeight)));
}

// Makes and names the three header labels but does not place them: CreateControls fetches them by
// id and lays them out. The first carries the unit's name in bold, the other two its activity and
// posture.
void FGForceSummaryDlgPane::BuildHeader()
{
    const int ids[] = {6586, 6585, 6584};
    for (int id : ids) {
        auto* field = new QLabel(this);
        field->setObjectName(ControlName(id));
        field->setFixedHeight(kHeaderHeight);
        // Names come from game data; as plain text, characters such as angle brackets are drawn as
        // they are instead of being read as markup.
        field->setTextFormat(Qt::PlainText);
        if (id == 6586) {
            QFont bold = field->font();
            bold.setBold(true);
            field->setFont(bold);
        }
    }
}

// The caption gets an id of its own because SetBarTip reads its text back to word the bar's tool
// tip. The caption sits in column 0 and the bar spans columns 1 to 3. Colour 0 means the bar keeps
// its default colour.
KXPercentageBarControl* FGForceSummaryDlgPane::AddBar(QWidget* page, QGridLayout* grid, int row, int barId,
                                                      int labelId, const char* label, int colour)
{
    auto* text = new QLabel(QString::fromLatin1(label), page);
    text->setObjectName(ControlName(labelId));
    auto* bar = new KXPercentageBarControl(page);
    bar->setObjectName(ControlName(barId));
    if (colour != 0)
        bar->SetPercentageBarColor(colour);
    grid->addWidget(text, row, 0);
    grid->addWidget(bar, row, 1, 1, 3);
    return bar;
}

// Starts at "0" so a row has a figure before the first refresh. The minimum width and right
// alignment keep the columns in line as the numbers grow.
QLabel* FGForceSummaryDlgPane::AddValue(QWidget* page, QGridLayout* grid, int row, int column, int id)
{
    auto* value = new QLabel(QStringLiteral("0"), page);
    value->setObjectName(ControlName(id));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(36);
    grid->addWidget(value, row, column);
    return value;
}

// Everything shares one four-column grid with a running row number: bars on rows 0 to 10, a gap on
// 11, the headings on 12, the figures on 13 to 24 and the group's unit count on 25. A new entry in
// either table shifts the rows below it by itself. Rows are only created here; ResetGen and
// UpdateGen decide which are visible and what they say.
QWidget* FGForceSummaryDlgPane::BuildGenTab()
{
    auto* page = new QWidget();
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    struct Bar
    {
        int bar;
        int label;
        const char* text;
        int colour;
    };
    const Bar bars[] = {{6566, 6563, "Personnel", 0},  {6551, 6560, "Equipment", 0},   {6565, 6562, "Morale", 0},
                        {6550, 6559, "Cohesion", 0},   {6553, 6561, "Fatigue", 4},     {6568, 6564, "Suppression", 4},
                        {6552, 6626, "Experience", 1}, {6569, 6628, "Training", 1},    {6554, 6694, "Fitness", 1},
                        {6549, 6625, "Aggression", 1}, {6567, 6627, "Stubbornness", 1}};
    int row = 0;
    for (const Bar& bar : bars)
        AddBar(page, grid, row++, bar.bar, bar.label, bar.text, bar.colour);
    grid->setRowMinimumHeight(row++, 6);
    // Unit column, then the force group's column (shown for a group).
    auto* unitHead = new QLabel(QStringLiteral("Unit"), page);
    unitHead->setAlignment(Qt::AlignRight);
    grid->addWidget(unitHead, row, 2);
    auto* groupHead = new QLabel(QStringLiteral("Group"), page);
    // The heading has no number, so it gets a word as its name; ShowGroupColumn looks for exactly
    // this text.
    groupHead->setObjectName(QStringLiteral("groupHeading"));
    groupHead->setAlignment(Qt::AlignRight);
    grid->addWidget(groupHead, row++, 3);
    struct Value
    {
        const char* label;
        int unit;
        int image;
        int group;
    };
    // Each row gives the caption, the unit's figure, an optional picture and the group's figure,
    // all but the caption as control ids. A picture id of 0 means the row has none.
    const Value values[] = {{"Personnel", 6580, 0, 6621},     {"AFVs", 6571, 0, 6611},
                            {"Other vehicles", 6579, 0, 6620}, {"Guns", 6577, 0, 6617},
                            {"Bridges", 6576, 0, 6615},       {"AP firepower", 6633, 6572, 6612},
                            {"AT firepower", 6632, 6570, 6610}, {"Bombard", 6635, 0, 6614},
                            {"Armour", 6634, 0, 6613},        {"Infantry", 6637, 0, 6618},
                            {"Engineering", 6636, 0, 6616},   {"Movement", 6638, 6578, 6619}};
    for (const Value& value : values) {
        grid->addWidget(new QLabel(QString::fromLatin1(value.label), page), row, 0);
        if (value.image != 0) {
            // No name is set on the picture here, so finding it later by id depends on the factory
            // having named it.
            auto* image = FGForceDataControlReplacer::CreateReplacementControl(value.image, page);
            grid->addWidget(image, row, 1, Qt::AlignRight);
        }
        AddValue(page, grid, row, 2, value.unit);
        AddValue(page, grid, row, 3, value.group);
        ++row;
    }
    // This row has a group figure but no unit figure. Its caption therefore gets an id, so that it
    // can be hidden with the group column, unlike the captions above it.
    auto* units = new QLabel(QStringLiteral("Units"), page);
    units->setObjectName(ControlName(6641));
    grid->addWidget(units, row, 0);
    auto* groupImage = FGForceDataControlReplacer::CreateReplacementControl(6558, page);
    grid->addWidget(groupImage, row, 1, Qt::AlignRight);
    AddValue(page, grid, row++, 3, 6622);
    grid->setRowMinimumHeight(row++, 6);
    auto* terrain = new QLabel(page);
    terrain->setObjectName(ControlName(6631));
    grid->addWidget(terrain, row++, 0, 1, 4);
    auto* role = new QLabel(page);
    role->setObjectName(ControlName(6581));
    grid->addWidget(role, row++, 0, 1, 4);
    const std::pair<int, int> pairs[] = {{6629, 6623}, {6630, 6624}};
    const char* const captions[] = {"Sighting Age:", "Reliability:"};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromLatin1(captions[i]), page);
        label->setObjectName(ControlName(pairs[i].first));
        auto* value = new QLabel(page);
        value->setObjectName(ControlName(pairs[i].second));
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row++, 1, 1, 3);
    }
    // The empty row after the last one takes all spare height, which keeps the rows together at
    // the top when the pane is taller than its content.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// The list and the establishment pane share this page and take turns: a double click hides the
// list and shows the details, and the closing code received in Update swaps them back. UpdatePane
// reads the hidden state of m_estab to know which of the two is in use.
QWidget* FGForceSummaryDlgPane::BuildEquipmentTab()
{
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);
    m_equipment = static_cast<FGForceEquipmentListControl*>(
        FGForceDataControlReplacer::CreateReplacementControl(6548, page));
    m_equipment->setToolTip(QStringLiteral("Double click item to access estab data"));
    column->addWidget(m_equipment);
    // Passing the pane as the context object ends the connection when the pane is destroyed, so
    // the lambda cannot run on a pane that has gone.
    QObject::connect(m_equipment, &QListWidget::itemDoubleClicked, this, [this] { OpenEstablishmentPane(); });
    m_estab = new FGEstabSummaryPane();
    m_estab->CreateControls(QRect(0, 0, kWidth, kHeight), page);
    column->addWidget(m_estab);
    m_estab->hide();
    m_estab->Attach(this);
    return page;
}

QWidget* FGForceSummaryDlgPane::BuildCommandTab()
{
    auto* page = new QWidget();
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    int row = 0;
    const std::pair<int, const char*> names[] = {{6606, "Commander"}, {6607, "Rank"}};
    for (const auto& [id, caption] : names) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), page), row, 0);
        auto* value = new QLabel(page);
        value->setObjectName(ControlName(id));
        grid->addWidget(value, row++, 1, 1, 3);
    }
    // Must follow the order of kCommandBars, since the loop below pairs the captions and ids by
    // index.
    const char* const captions[] = {"Leadership", "Aggression", "Determination", "Efficiency",
                                    "Judgement",  "Staff Quality", "Staff Efficiency"};
    for (std::size_t i = 0; i < std::size(kCommandBars); ++i)
        AddBar(page, grid, row++, kCommandBars[i], kCommandLabels[i], captions[i], 0);
    const std::pair<int, const char*> numbers[] = {
        {6591, "Staff Capacity"}, {6605, "Staff Load"}, {6592, "Orders Delay (min)"}, {6595, "Unit Delay (min)"}};
    for (const auto& [id, caption] : numbers) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), page), row, 0, 1, 2);
        AddValue(page, grid, row++, 3, id);
    }
    auto* bio = new QPlainTextEdit(page);
    bio->setObjectName(ControlName(6546));
    bio->setReadOnly(true);
    grid->addWidget(bio, row, 0, 1, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// The page holds two alternatives: the icon of the base that supplies a unit, and the stock
// figures of a unit that is itself a base. UpdateDepot picks between them on each refresh.
QWidget* FGForceSummaryDlgPane::BuildDepotTab()
{
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(4, 4, 4, 4);
    auto* label = new QLabel(QStringLiteral("Supply Base"), page);
    label->setObjectName(ControlName(6664));
    column->addWidget(label);
    m_baseIcon = static_cast<FGForceIconControl*>(FGForceDataControlReplacer::CreateReplacementControl(6547, page));
    m_baseIcon->SetClickHandler([this] { SelectBase(); });
    column->addWidget(m_baseIcon);

    // The figures get a container of their own, so one call in ShowDepotFigures hides or shows
    // them all, including the captions that have no id.
    m_depotFigures = new QWidget(page);
    m_depotFigures->setObjectName(QStringLiteral("depotFigures"));
    auto* grid = new QGridLayout(m_depotFigures);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    int row = 0;
    struct Stock
    {
        const char* caption;
        int bar;
        int text;
    };
    const Stock stocks[] = {{"Ammunition", 6675, 6643}, {"Basics", 6676, 6644}, {"Fuel", 6678, 6649},
                            {"Total Stock", 6680, 6658}, {"Bulk Fuel Lift", 6677, 6645}, {"Payload Lift", 6679, 6651}};
    // Every stock takes two grid rows: the caption with its text on the first, the bar across both
    // columns on the second.
    for (const Stock& stock : stocks) {
        grid->addWidget(new QLabel(QString::fromLatin1(stock.caption), m_depotFigures), row, 0);
        auto* text = new QLabel(m_depotFigures);
        text->setObjectName(ControlName(stock.text));
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(text, row++, 1);
        auto* bar = new KXPercentageBarControl(m_depotFigures);
        bar->setObjectName(ControlName(stock.bar));
        grid->addWidget(bar, row++, 0, 1, 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("Handling"), m_depotFigures), row, 0);
    AddValue(m_depotFigures, grid, row++, 1, 6650);
    const std::pair<int, const char*> numbers[] = {
        {6660, "Unprocessed requests"}, {6657, "Suspended"},        {6647, "Despatched"},
        {6642, "Aborted"},              {6654, "Returning"},        {6653, "Returned"},
        {6655, "Routine requests"},     {6648, "Emergency requests"}, {6646, "Transport columns"},
        {6661, "Column vehicles"},      {6652, "Column persons"},   {6659, "Drawing units"},
        {6656, "Drawing sub bases"}};
    for (const auto& [id, caption] : numbers) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), m_depotFigures), row, 0);
        AddValue(m_depotFigures, grid, row++, 1, id);
    }
    column->addWidget(m_depotFigures);
    column->addStretch(1);
    return page;
}

QWidget* FGForceSummaryDlgPane::BuildHistoryTab()
{
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);
    auto* history = new QPlainTextEdit(page);
    history->setObjectName(ControlName(6582));
    history->setReadOnly(true);
    column->addWidget(history);
    return page;
}

QWidget* FGForceSummaryDlgPane::BuildLogTab()
{
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);
    m_actions =
        static_cast<FGForceActionListControl*>(FGForceDataControlReplacer::CreateReplacementControl(6583, page));
    column->addWidget(m_actions);
    return page;
}

// ----- Small writers -----

void FGForceSummaryDlgPane::SetText(int id, const QString& text)
{
    // Tries a label first and then a text box, so callers need not know which kind an id stands
    // for. An id that matches neither is ignored.
    if (auto* label = Control<QLabel>(id))
        label->setText(text);
    else if (auto* edit = Control<QPlainTextEdit>(id))
        edit->setPlainText(text);
}

void FGForceSummaryDlgPane::SetNumber(int id, std::int32_t value)
{
    SetText(id, QString::number(value));
}

// Both values are fractions: 0.5 with a start of 0.75 sets the bar to 50 and its start mark to 75.
// kNoStart is tested before the conversion, because Percent would turn it into -100 rather than
// the -1 used for no mark.
void FGForceSummaryDlgPane::SetBar(int id, CPodFloat value, CPodFloat start)
{
    auto* bar = Control<KXPercentageBarControl>(id);
    if (bar == nullptr)
        return;
    bar->SetPercentage(Percent(value));
    bar->SetStartPercentage(start == kNoStart ? -1 : Percent(start));
}

// Reads the percentage back from the bar, so it must run after SetBar or the tip shows the
// previous value. The result reads like "Morale: 75%"; with an empty or missing caption the tip is
// removed.
void FGForceSummaryDlgPane::SetBarTip(int id, int labelId)
{
    auto* bar = Control<KXPercentageBarControl>(id);
    const auto* label = Control<QLabel>(labelId);
    if (bar == nullptr)
        return;
    const QString text = label != nullptr ? label->text() : QString();
    bar->setToolTip(text.isEmpty() ? QString() : QStringLiteral("%1: %2%").arg(text).arg(bar->GetPercentage()));
}

void FGForceSummaryDlgPane::BarRow(int id, int labelId, CPodFloat value, CPodFloat start)
{
    SetBar(id, value, start);
    SetBarTip(id, labelId);
}

// The list covers the picture 6558 and the caption 6641 besides the figures, since both mean
// nothing without a group. A new group figure must be added here as well, or it would stay visible
// for units without one.
void FGForceSummaryDlgPane::ShowGroupColumn(bool show)
{
    for (int id : {6621, 6611, 6620, 6617, 6615, 6618, 6616, 6619, 6558, 6612, 6610, 6613, 6614, 6641, 6622})
        if (auto* control = findChild<QWidget*>(ControlName(id)))
            control->setVisible(show);
    if (auto* heading = findChild<QWidget*>(QStringLiteral("groupHeading")))
        heading->setVisible(show);
}

void FGForceSummaryDlgPane::ShowDepotFigures(bool show)
{
    if (m_depotFigures != nullptr)
        m_depotFigures->setVisible(show);
}

// ----- Refresh -----

void FGForceSummaryDlgPane::ClearPane()
{
    // With nothing on display the record need not be kept complete, so the hold goes first. The
    // tabs stay disabled until a refresh finds a unit and enables them again.
    HoldShownRecord(nullptr);
    for (int id : {6586, 6585, 6584})
        SetText(id, QString());
    ResetGen();
    if (m_tabs != nullptr)
        m_tabs->setEnabled(false);
}

// Puts the first tab into its "no unit" state without touching m_data: bars at 0 with no start
// mark, figures "0", the group column and the sighting rows hidden, and the movement picture back
// on foot.
void FGForceSummaryDlgPane::ResetGen()
{
    ShowGroupColumn(false);
    SetText(6581, QString());
    const std::pair<int, int> bars[] = {{6566, 6563}, {6551, 6560}, {6565, 6562},
                                        {6550, 6559}, {6553, 6561}, {6568, 6564}};
    for (const auto& [bar, label] : bars)
        BarRow(bar, label, CPodFloat(), kNoStart);
    for (int id : {6580, 6571, 6579, 6577, 6576, 6633, 6632, 6634, 6635, 6637, 6636, 6638})
        SetText(id, QStringLiteral("0"));
    for (int id : {6572, 6570})
        if (auto* image = Control<FGForceImageControl>(id))
            image->hide();
    if (auto* movement = Control<FGForceImageControl>(6578)) {
        movement->SetImage(FGForceImageControl::kFoot);
        movement->SetToolTipText(QStringLiteral("Using foot movement table"));
    }
    SetText(6631, QString());
    for (int id : {6629, 6623, 6630, 6624})
        if (auto* control = findChild<QWidget*>(ControlName(id)))
            control->hide();
    for (std::size_t i = 0; i < std::size(kPersonalBars); ++i)
        BarRow(kPersonalBars[i], kPersonalLabels[i], CPodFloat(), kNoStart);
}

// Settles which unit to show, copies its data, then fills the header and tabs. False means the
// pane was cleared; true means a unit is on display, including a destroyed one, which gets a
// header only. The choice comes first because everything after it relies on a non-null shown unit.
bool FGForceSummaryDlgPane::UpdatePane()
{
    // A remembered unit pins the display: while there is one, neither of the two steps below drops
    // the shown unit or replaces it with the selected one.
    const bool hasRemembered = m_dialog != nullptr && !m_dialog->GetRememberedForce().IsNull();
    const bool loading = m_dialog != nullptr && m_dialog->IsLoadingObject();
    GameAnimForceObject* shown = m_shownForce.Resolve();
    GameAnimForceObject* selected = m_selectedForce.Resolve();
    // A unit whose object has gone reads as none.
    if (shown == nullptr)
        m_shownForce = {};
    if (selected == nullptr)
        m_selectedForce = {};
    if (shown == nullptr && selected == nullptr) {
        ClearPane();
        return false;
    }
    // Taken before the shown unit may be replaced, so it describes the old one; the later test
    // therefore also looks at whether a change took place.
    const bool shownFinished = shown != nullptr && shown->IsFinished();
    // Without a remembered unit, the shown one is dropped when it is finished, or when the dialog
    // is loading and another is selected. Suppose A is shown and B selected while loading: A is
    // dropped here, B is taken over below and changed becomes true, so the pane goes on with B
    // even if A was finished.
    if (!hasRemembered && shown != nullptr && (shownFinished || (shown != selected && loading))) {
        shown = nullptr;
        m_shownForce = {};
    }
    bool changed = false;
    if (!hasRemembered && selected != nullptr && !selected->IsFinished() && loading && selected != shown) {
        shown = selected;
        m_shownForce = LinkOf(selected);
        changed = true;
    }
    // Reached with no unit, or with a finished one that was not replaced, which can be a
    // remembered unit. The candidate is forgotten too, so a later refresh does not take it up
    // again.
    if (shown == nullptr || (shownFinished && !changed)) {
        m_selectedForce = {};
        ClearPane();
        return false;
    }
    // For example, a pane made for three units that finds two selected clears itself, because its
    // combined figures would no longer match. A pane made for one unit skips this test.
    const int selectedNow = static_cast<int>(GetToolSelections().GetSelectedForces().size());
    // A summary of several units whose selection has changed size shows
    // nothing until the dialog hands the new selection over.
    if (m_selectedCount >= 2 && m_selectedCount != selectedNow) {
        m_shownForce = {};
        m_selectedForce = {};
        ClearPane();
        return false;
    }
    // Undoes both ways an earlier refresh may have left the tabs: disabled by ClearPane, or hidden
    // for a destroyed unit.
    m_tabs->setEnabled(true);
    m_tabs->show();
    {
        // The lock covers only the copying. From here on the pane reads m_data, its own copy, so
        // the controls are filled without holding up the animation.
        std::lock_guard<ThreadResource> lock(GetGameAnimManager().GetLock());
        // Every figure the pane shows is the model's now, also before the
        // next minute's refresh and in a paused game: a record whose pane
        // figures wait is copied complete first.
        if (m_selectedCount > 1) {
            // These pointers refer to the live records, so they are gathered and combined inside
            // the same locked block and not kept after it.
            std::vector<const GameAnimForceData*> records;
            for (GameAnimForceObject* object : SelectedObjects()) {
                object->CopyCompleteNow();
                records.push_back(&object->GetData());
            }
            m_data.AggregateSelection(records);
        } else {
            shown->CopyCompleteNow();
            m_data = shown->GetData();
        }
    }
    // The pane shows the one unit's lead times, supply and depot, which the
    // map's minute refresh copies for a record held whole.
    HoldShownRecord(m_selectedCount > 1 ? nullptr : shown);
    m_destroyed = m_data.GetStatus() == GameAnimForceData::kDestroyed;
    if (m_destroyed) {
        m_tabs->hide();
        SetText(6586, QString::fromStdString(m_data.GetLongName()));
        // ReadRemoval leaves its outputs alone when the object has no unit behind it; the reason
        // then stays 0 and reads "Destroyed".
        std::int32_t reason = 0;
        FPDateTime time;
        ReadRemoval(*shown, reason, time);
        SetText(6585, QString::fromLatin1(GetRemovalText(reason)));
        SetText(6584, QString::fromStdString(GameTimeText::Format(time)));
        return true;
    }
    // Only a switch to another unit sends the lists back to their start; a refresh of the same
    // unit skips this, so it does not ask for a jump while someone is reading.
    if (changed) {
        m_actions->SetScrollPosition(0);
        m_equipment->SetScrollPosition(0);
        for (int id : {6582, 6546})
            if (auto* edit = Control<QPlainTextEdit>(id))
                edit->moveCursor(QTextCursor::Start);
    }
    if (m_selectedCount > 1) {
        SetText(6586, QStringLiteral("%1 units selected").arg(selectedNow));
        SetText(6585, QString());
        SetText(6584, QString());
    } else {
        SetText(6586, QString::fromStdString(m_data.GetLongName()));
        // Despite its name the value serves as a fire status code: 0 shows activity and posture,
        // while 10 shows "Bombarding" over "Suppressed".
        if (m_data.GetBombardTarget() != 0) {
            SetText(6585, QStringLiteral("Bombarding"));
            SetText(6584, QString::fromLatin1(GetFireStatusText(m_data.GetBombardTarget())));
        } else {
            SetText(6585, QString::fromLatin1(m_data.GetActivityText()));
            SetText(6584, QString::fromLatin1(m_data.GetPostureText()));
        }
    }
    UpdateDepot();
    UpdateGen();
    // While the establishment pane is open for the same unit the list is left alone, since filling
    // it also shows it and both would appear at once. A new unit closes the details. The test is
    // isHidden, not isVisible, because a widget on a tab that is not in front is never visible,
    // though it may not have been hidden.
    if (changed || m_estab->isHidden()) {
        m_estab->hide();
        FillEquipmentList();
    }
    UpdateCommand();
    // History belongs to a single real unit; a combined selection or a mere picture of a unit gets
    // an empty text.
    SetText(6582, m_selectedCount < 2 && m_data.IsRealUnit() ? QString::fromStdString(m_data.GetUnitHistory())
                                                             : QString());
    m_actions->Fill(m_data);
    return true;
}

void FGForceSummaryDlgPane::ReadRemoval(const GameAnimForceObject& object, std::int32_t& reason,
                                        FPDateTime& time) const
{
    // Declared outside the tests so that, once taken, the lock lasts until the method returns and
    // the reason and time are read together. Without a dialog, window or event thread it stays
    // empty and the unit is read without it.
    std::unique_lock<std::mutex> lock;
    if (m_dialog != nullptr && m_dialog->GetGameWindow() != nullptr)
        if (GameEventThread* thread = m_dialog->GetGameWindow()->GetDocument().GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    if (const ScenBaseForce* unit = object.GetForce()) {
        reason = unit->GetRemovalReason();
        time = unit->GetStatusTime();
    }
}

// Fills the column and returns true only when the unit belongs to a force group of kind 2 that has
// a head and values. On false the column is left as the caller made it and must not be shown.
bool FGForceSummaryDlgPane::ReadGroupColumn(GroupColumn& column)
{
    ScenForceGroup* group = m_data.GetForceGroupByKind(2);
    if (group == nullptr || !group->HasHead())
        return false;
    // The group's values are worked out from its forces, which are the
    // running game's: under the simulation's state lock, into the record the
    // group keeps for the interface.
    std::unique_lock<std::mutex> lock;
    if (m_dialog != nullptr && m_dialog->GetGameWindow() != nullptr)
        if (GameEventThread* thread = m_dialog->GetGameWindow()->GetDocument().GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    // The values belong to the group, so they are copied into the column while the lock is still
    // held; the pointer is not used after the return.
    const ScenForceGroupValues* values = group->GetValues(false);
    if (values == nullptr)
        return false;
    column.units = values->forceCount;
    column.personnel = values->personnel;
    column.afvs = values->afvCount;
    column.otherVehicles = values->otherVehicleCount;
    column.guns = values->heavyWeaponCount;
    column.bridges = values->bridgeCount;
    column.infantry = values->infantryRating;
    column.engineering = values->engineerRating;
    column.movementRate = values->GetMovementValueAt(m_data.GetDisplayLocation());
    column.movementType = values->GetMovementType();
    column.antiPersonnel = values->GetAntiPersonnelValue(1, 100);
    column.antiArmour = values->GetAntiArmourValue(1, 100);
    column.armour = values->armour;
    column.bombard = values->indirectRange;
    return true;
}

// Turns the group column on again after UpdateGen has hidden it, then writes every figure in it,
// so nothing from an earlier group remains.
void FGForceSummaryDlgPane::ShowGroupFigures(const GroupColumn& column)
{
    ShowGroupColumn(true);
    SetNumber(6622, column.units);
    SetNumber(6621, column.personnel);
    SetNumber(6611, column.afvs);
    SetNumber(6620, column.otherVehicles);
    SetNumber(6617, column.guns);
    SetNumber(6615, column.bridges);
    SetNumber(6618, column.infantry);
    SetNumber(6616, column.engineering);
    SetNumber(6619, column.movementRate);
    SetNumber(6612, column.antiPersonnel);
    SetNumber(6610, column.antiArmour);
    SetNumber(6613, column.armour);
    SetNumber(6614, column.bombard);
    if (auto* movement = Control<FGForceImageControl>(6558)) {
        if (column.movementType == 5) {
            movement->SetImage(FGForceImageControl::kMotorised);
            movement->SetToolTipText(QStringLiteral("Using motorised movement table"));
        } else {
            movement->SetImage(FGForceImageControl::kFoot);
            movement->SetToolTipText(QStringLiteral("Using foot movement table"));
        }
    }
}

// The shared figures are written first, then one of three endings follows: several units, one real
// unit, or a picture of a unit known only from sightings. They differ in the personal bars, the
// terrain and role lines, and the sighting rows.
void FGForceSummaryDlgPane::UpdateGen()
{
    const GameAnimForceData& d = m_data;
    // Hidden at the start of every refresh, so the column shows only if the branch for a real unit
    // turns it on this time.
    ShowGroupColumn(false);
    SetText(6581, QString());
    // Strength, equipment and morale carry their starting value as a mark on the bar; the other
    // bars have none.
    BarRow(6566, 6563, d.GetStrength(), d.GetInitialStrength());
    BarRow(6551, 6560, d.GetEquipmentRatio(), d.GetInitialEquipment());
    BarRow(6565, 6562, d.GetMorale(), d.GetInitialMorale());
    BarRow(6550, 6559, d.GetCohesion(), kNoStart);
    BarRow(6553, 6561, d.GetFatigue(), kNoStart);
    BarRow(6568, 6564, d.GetSuppression(), kNoStart);
    SetNumber(6580, d.GetPersonnel());
    SetNumber(6571, d.GetAFVCount());
    SetNumber(6579, d.GetOtherVehicleCount());
    SetNumber(6577, d.GetHeavyWeaponCount());
    SetNumber(6576, d.GetBridgeCount());
    SetNumber(6633, d.GetAntiPersonnelValue());
    SetNumber(6632, d.GetAntiArmourValue());
    SetNumber(6634, d.GetMeanArmour());
    SetNumber(6635, d.GetIndirectRange());
    SetNumber(6637, d.GetScaledRating());
    SetNumber(6636, d.GetScaledRating4());
    SetNumber(6638, d.GetTerrainMoveValue());
    // The record keeps no should-deploy flag: the warning stays hidden.
    const bool deploy = false;
    for (int id : {6572, 6570})
        if (auto* image = Control<FGForceImageControl>(id)) {
            image->setVisible(deploy);
            if (deploy) {
                image->SetImage(FGForceImageControl::kShouldDeploy);
                image->SetToolTipText(QStringLiteral("Should deploy"));
            }
        }
    if (auto* movement = Control<FGForceImageControl>(6578)) {
        const std::int32_t type = d.GetMoveType();
        // Types 0, 1 and 3 use the foot table and 2, 4 and 5 the motorised one. Any other type
        // leaves the picture as it was.
        if (type == 2 || type == 4 || type == 5) {
            movement->SetImage(FGForceImageControl::kMotorised);
            movement->SetToolTipText(QStringLiteral("Using motorised movement table"));
        } else if (type == 0 || type == 1 || type == 3) {
            movement->SetImage(FGForceImageControl::kFoot);
            movement->SetToolTipText(QStringLiteral("Using foot movement table"));
        }
    }
    const auto hideEnemyRows = [this](bool hide) {
        for (int id : {6629, 6623, 6630, 6624})
            if (auto* control = findChild<QWidget*>(ControlName(id)))
                control->setVisible(!hide);
    };
    // Experience, training and the like are not shown for a combined selection, so the bars go to
    // 0. Returning here also keeps the group column and the role line away.
    if (m_selectedCount > 1) {
        SetText(6631, QString());
        hideEnemyRows(true);
        for (std::size_t i = 0; i < std::size(kPersonalBars); ++i)
            BarRow(kPersonalBars[i], kPersonalLabels[i], CPodFloat(), kNoStart);
        return;
    }
    if (d.IsRealUnit()) {
        SetText(6631, QStringLiteral("Terrain move value: %1").arg(d.GetTerrainMoveValue()));
        hideEnemyRows(true);
        // A unit may have no role text, so null is replaced by an empty string.
        SetText(6581, QString::fromLatin1(d.GetRoleText() != nullptr ? d.GetRoleText() : ""));
        // A unit that leads others in its plan shows their figures beside
        // its own.
        if (GroupColumn column; ReadGroupColumn(column) && column.units > 1)
            ShowGroupFigures(column);
        BarRow(6552, 6626, d.GetExperience(), kNoStart);
        BarRow(6569, 6628, d.GetTraining(), kNoStart);
        BarRow(6554, 6694, d.GetFitness(), kNoStart);
        BarRow(6549, 6625, d.GetAggro(), kNoStart);
        BarRow(6567, 6627, d.GetStubbornness(), kNoStart);
        return;
    }
    // From here on the record is a picture, not a real unit, so the age and reliability of the
    // sighting are shown.
    SetText(6631, QStringLiteral("Terrain move value: %1").arg(d.GetTerrainMoveValue()));
    hideEnemyRows(false);
    SetText(6623, QString::fromStdString(d.GetInfoAgeText()));
    SetText(6624, QString::fromStdString(d.GetInfoQualityText()));
    // The tips are removed rather than rewritten through BarRow, which would claim "Experience:
    // 0%" for a figure the pane does not give.
    for (int id : kPersonalBars) {
        SetBar(id, CPodFloat(), kNoStart);
        if (auto* bar = Control<KXPercentageBarControl>(id))
            bar->setToolTip(QString());
    }
}

// Commander data is shown for one real unit only; otherwise texts and numbers are emptied and the
// bars set to 0 without a tip, so nothing from the previous unit remains.
void FGForceSummaryDlgPane::UpdateCommand()
{
    const GameAnimForceData& d = m_data;
    if (m_selectedCount < 2 && d.IsRealUnit()) {
        SetText(6606, QString::fromStdString(d.GetCommanderName()));
        SetText(6607, QString::fromStdString(d.GetCommanderRank()));
        // Listed in the order of kCommandBars, as the loop below pairs them by index.
        const CPodFloat values[] = {d.GetCommanderLeadership(), d.GetCommanderAggression(),
                                    d.GetCommanderDetermination(), d.GetCommanderEfficiency(),
                                    d.GetCommanderJudgement(), d.GetStaffQuality(), d.GetEffectiveStaffQuality()};
        for (std::size_t i = 0; i < std::size(kCommandBars); ++i)
            BarRow(kCommandBars[i], kCommandLabels[i], values[i], kNoStart);
        SetNumber(6591, d.GetTaskValueEstimate());
        SetNumber(6605, d.GetGroupValueEstimate());
        SetNumber(6592, static_cast<std::int32_t>(d.GetOrdersLeadTime().GetMinutes()));
        SetNumber(6595, static_cast<std::int32_t>(d.GetTaskLeadTime().GetMinutes()));
        SetText(6546, QString::fromStdString(d.GetCommanderBio()));
        return;
    }
    SetText(6606, QString());
    SetText(6607, QString());
    for (int id : kCommandBars) {
        SetBar(id, CPodFloat(), kNoStart);
        if (auto* bar = Control<KXPercentageBarControl>(id))
            bar->setToolTip(QString());
    }
    for (int id : {6591, 6605, 6592, 6595, 6546})
        SetText(id, QString());
}

// Drops the fraction, so 12.9 reads "12". Amounts between 0 and 1 would then look like nothing at
// all, hence "<1"; exactly 0 still reads "0".
QString FGForceSummaryDlgPane::FormatStock(double value)
{
    if (value > 0.0 && value < 1.0)
        return QStringLiteral("<1");
    return QString::number(static_cast<long long>(value));
}

QString FGForceSummaryDlgPane::FormatStockPair(double a, double b)
{
    return FormatStock(a) + QStringLiteral(" / ") + FormatStock(b);
}

// Share of the standard that is in stock, capped at 1: 5 of 20 gives 0.25, and 30 of 20 gives 1.0.
// With no stock and a standard of 0 it also gives 1.0, without dividing.
double FGForceSummaryDlgPane::StockShare(double stock, double standard)
{
    return standard > stock ? stock / standard : 1.0;
}

void FGForceSummaryDlgPane::UpdateDepot()
{
    if (auto* label = Control<QLabel>(6664))
        label->hide();
    const GameAnimForceData& d = m_data;
    if (m_selectedCount <= 1 && d.IsRealUnit() && d.IsBase()) {
        const auto& s = d.GetDepotSummary();
        // The summary is a flat array read by position, and these entries are shown in thousands:
        // 2500 becomes 2.5.
        const auto thousands = [&s](int i) { return static_cast<double>(s[static_cast<std::size_t>(i)]) / 1000.0; };
        const int bars[] = {6675, 6676, 6678, 6680};
        const int texts[] = {6643, 6644, 6649, 6658};
        // Entries 0 to 3 are the stocks and 4 to 7 the matching standards, so entry i pairs with 4
        // + i. A stock of 2500 against a standard of 10000 sets the bar to 25 and the text to "2 /
        // 10".
        for (int i = 0; i < 4; ++i) {
            const double stock = thousands(i);
            const double standard = thousands(4 + i);
            if (auto* bar = Control<KXPercentageBarControl>(bars[i])) {
                bar->SetPercentage(static_cast<int>(StockShare(stock, standard) * 100.0));
                bar->SetStartPercentage(-1);
            }
            SetText(texts[i], FormatStockPair(stock, standard));
        }
        // Lift out with the columns against the base's own: bulk fuel, payload.
        const double payloadOut = thousands(10);
        // Entries 9 and 11 include the payload, so the bulk part is what remains after subtracting
        // it: 9000 in entry 11 and 4000 in entry 10 give 5.0 for bulk fuel lift out.
        const double bulkOut = thousands(11) - thousands(10);
        const double payloadOwn = thousands(8);
        const double bulkOwn = thousands(9) - thousands(8);
        // Gives the share still at the base, while the texts below show the amount out: 3 out of
        // 12 sets the bar to 75 and reads "3 / 12". A base with no lift of its own gives 0, which
        // also avoids dividing by zero.
        const auto lift = [](double out, double own) { return own == 0.0 ? 0.0 : (out >= 0.0 ? 1.0 - out / own : 0.0); };
        if (auto* bar = Control<KXPercentageBarControl>(6677))
            bar->SetPercentage(static_cast<int>(lift(bulkOut, bulkOwn) * 100.0));
        if (auto* bar = Control<KXPercentageBarControl>(6679))
            bar->SetPercentage(static_cast<int>(lift(payloadOut, payloadOwn) * 100.0));
        SetText(6645, FormatStockPair(bulkOut, bulkOwn));
        SetText(6651, FormatStockPair(payloadOut, payloadOwn));
        SetText(6650, FormatStock(static_cast<double>(s[12]) / 16.666666));
        // Pairs a control id with its place in the summary. These are plain counts, so they are
        // written as they are, without scaling.
        const std::pair<int, int> numbers[] = {{6660, 13}, {6657, 14}, {6647, 15}, {6642, 16}, {6654, 17},
                                               {6653, 18}, {6655, 19}, {6648, 20}, {6646, 21}, {6661, 22},
                                               {6652, 23}, {6659, 24}, {6656, 25}};
        for (const auto& [id, index] : numbers)
            SetNumber(id, s[static_cast<std::size_t>(index)]);
        ShowDepotFigures(true);
        // A base shows its own figures instead of a supplier, so the link is cleared as well as
        // the icon hidden; SelectBase then finds nothing to select.
        m_baseIcon->SetBase({});
        m_baseIcon->hide();
        return;
    }
    ShowDepotFigures(false);
    if (auto* label = Control<QLabel>(6664))
        label->show();
    // The icon is given a link rather than this pointer, because the click may come long after the
    // refresh and the base may have gone by then.
    const GameAnimForceObject* base = d.GetBaseAnim();
    if (base != nullptr) {
        m_baseIcon->SetBase(base->GetUnitLink());
        m_baseIcon->show();
    } else {
        m_baseIcon->SetBase({});
    }
}

// Chooses a row's picture number from the item's class and then from its type. Null and unknown
// classes share the fallback 27. The casts further down rest on the class ID comparison just
// before them, so each must stay inside its own branch.
std::int32_t FGForceSummaryDlgPane::IconOfItem(const EstabEquipment* item)
{
    if (item == nullptr)
        return 27;
    const std::int32_t classID = item->GetClass().GetClassID();
    if (classID == EstabAmmo::GetStaticClassID())
        return 20;
    if (classID == EstabVehicle::GetStaticClassID()) {
        const auto* vehicle = static_cast<const EstabVehicle*>(item);
        const std::string name = vehicle->GetName();
        // Tested before the vehicle type, so an item named this way gets picture 25 whatever type
        // it has.
        if (name.find("Manpack") != std::string::npos || name.find("manpack") != std::string::npos)
            return 25;
        switch (vehicle->GetVehicleType()) {
        case 1:
            // Splits type 1 by weight: 45000 and above gives 23, above 15000 gives 0, the rest 2.
            // The limits differ at the edge: exactly 45000 is in the top group, but exactly 15000
            // in the lowest.
            if (vehicle->GetBattleWeight() >= CPodFloat(45000))
                return 23;
            return vehicle->GetBattleWeight() > CPodFloat(15000) ? 0 : 2;
        case 2:
        case 3:
            return 1;
        case 4:
            return 9;
        case 5:
            return 3;
        case 6:
            return 12;
        case 10:
            return 11;
        default:
            return 13;
        }
    }
    if (classID == EstabWeapon::GetStaticClassID()) {
        switch (static_cast<const EstabWeapon*>(item)->GetWeaponType()) {
        case 2:
            return 18;
        case 3:
            return 4;
        case 4:
            return 8;
        default:
            return 17;
        }
    }
    return 27;
}

// Rebuilds the list from nothing in a fixed order: bridging, equipment, a separator, then
// supplies. It also shows the list, so it must not run while the establishment pane is open.
void FGForceSummaryDlgPane::FillEquipmentList()
{
    const GameAnimForceData& d = m_data;
    m_equipment->show();
    m_equipment->ClearRows();
    if (d.GetBridgeCount() > 0)
        m_equipment->AddRow(nullptr, EquipmentRow::kBridge, "Bridge Building Capacity", d.GetBridgeCount());
    // The record's equipment is walked once per class, which groups the rows as vehicles, weapons
    // and ammunition while keeping the record's order within each group. Items of another class
    // are not listed.
    const std::int32_t passes[] = {EstabVehicle::GetStaticClassID(), EstabWeapon::GetStaticClassID(),
                                   EstabAmmo::GetStaticClassID()};
    for (std::int32_t classID : passes)
        for (const GameAnimForceData::EquipmentEntry& entry : d.GetEquipment()) {
            if (entry.item == nullptr || entry.item->GetClass().GetClassID() != classID)
                continue;
            // An own unit lists what it has lost too; a picture only what is seen.
            if (entry.count > 0 || d.IsRealUnit())
                m_equipment->AddRow(entry.item, IconOfItem(entry.item), entry.item->GetName(), entry.count);
        }
    // The special count marks this row as a divider, and OpenEstablishmentPane ignores a double
    // click on it.
    m_equipment->AddRow(nullptr, EquipmentRow::kAmmunition, "-------------------------------------------------",
                        EquipmentRow::kSeparator);
    // Supplies are listed for real units only; for a picture the list ends at the separator.
    if (!d.IsRealUnit())
        return;
    for (const GameAnimForceData::AmmoEntry& entry : d.GetAmmunition())
        if (entry.ammo != nullptr)
            m_equipment->AddRow(nullptr, EquipmentRow::kAmmunition, entry.ammo->GetName(), entry.count);
    m_equipment->AddRow(nullptr, EquipmentRow::kBasics, "Basics", d.GetBasicsQuantity().ToInt());
    const EstabForce* estab = d.GetEstab();
    // Fuel is left out for a unit that has an owner and whose establishment is missing or needs no
    // fuel.
    if (d.GetOwner() == nullptr || (estab != nullptr && estab->GetFuelNeed() > CPodFloat()))
        m_equipment->AddRow(nullptr, EquipmentRow::kFuel, "Fuel", d.GetFuelQuantity().ToInt());
}

// ----- Reactions -----

void FGForceSummaryDlgPane::OpenEstablishmentPane()
{
    // A double click does nothing without a selected row or on the separator. Otherwise the row
    // goes to the details pane, which takes the list's place until it reports that it was closed.
    const EquipmentRow* row = m_equipment != nullptr ? m_equipment->GetSelectedRow() : nullptr;
    if (row == nullptr || row->count == EquipmentRow::kSeparator)
        return;
    m_equipment->hide();
    m_estab->SetPreviousRow(nullptr);
    m_estab->SetItem(row);
    m_estab->show();
}

// Makes the supply base the only selected unit and centres the map on it at the current zoom.
// Without a dialog, window or map view the selection still changes and only the map movement is
// skipped.
void FGForceSummaryDlgPane::SelectBase()
{
    // Resolved at the moment of the click; a cleared link or a base that has gone gives null, and
    // the selection is left alone.
    GameAnimForceObject* base = m_baseIcon != nullptr ? m_baseIcon->GetBase().Resolve() : nullptr;
    if (base == nullptr)
        return;
    ToolSelections& selections = GetToolSelections();
    selections.ClearSelection(1);
    selections.Select(ToolSelectedForce(base, ToolSelectionKind::kForce));
    if (m_dialog != nullptr && m_dialog->GetGameWindow() != nullptr)
        if (Win32MapView* view = m_dialog->GetGameWindow()->GetMapView())
            view->ZoomToCentreOn(view->GetZoom(), base->GetDisplayLocation());
}

// Receives codes from the selections, the tool subject and the establishment pane, all attached
// while building. Codes other than these two are ignored here.
void FGForceSummaryDlgPane::Update(std::int32_t code, void*)
{
    if (code == kNKeyCode) {
        if (m_tabs != nullptr)
            m_tabs->setCurrentIndex(GetTabIndex(kGen));
        // The first tab is brought forward before the observers of the selection are told to
        // refresh, so they find it already in front.
        GetToolSelections().Notify(ToolSelections::kChangedCode);
    } else if (code == kEstabClosedCode) {
        // The list returns with the rows it had; the next UpdatePane sees the details hidden and
        // fills it afresh.
        m_estab->hide();
        m_equipment->show();
    }
}

// Codes outside the table, such as -1 or 13, give an empty string rather than null, so callers can
// pass the result straight on. The same holds for GetRemovalText.
const char* FGForceSummaryDlgPane::GetFireStatusText(std::int32_t status)
{
    return status >= 0 && status < static_cast<std::int32_t>(kFireStatusTexts.size())
               ? kFireStatusTexts[static_cast<std::size_t>(status)]
               : "";
}

const char* FGForceSummaryDlgPane::GetRemovalText(std::int32_t reason)
{
    return reason >= 0 && reason < static_cast<std::int32_t>(kRemovalTexts.size())
               ? kRemovalTexts[static_cast<std::size_t>(reason)]
               : "";
}
