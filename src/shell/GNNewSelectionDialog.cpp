/*
 * Lets the user pick a scenario file from the module folders. OnInitDialog finds the modules and
 * fills the combo boxes, RefreshList reads the header of each scenario file in the current module
 * into the list, and SelectEntry turns a row into the chosen path, description and picture.
 * ReceiveNotification ties these to the controls and leaves the rest to the base class. An empty
 * m_chosenPath goes with a disabled OK button, and RefreshList and SelectEntry change the two
 * together.
 */
#include "shell/GNNewSelectionDialog.h"

#include "foundation/FPContentFolders.h"
#include "frontend/KXButtonControl.h"
#include "frontend/KXComboBoxWidget.h"
#include "frontend/KXImageControl.h"
#include "frontend/KXRadioButtonWidget.h"
#include "frontend/KXStaticTextWidget.h"
#include "net/KXNotification.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenarioHeader.h"
#include "shell/GNScenarioListControl.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>

namespace
{
constexpr int kSelectionPictureWidth = 640;
constexpr int kSelectionPictureHeight = 480;

// Matches the extension in either case, so "A.TVS" counts too. An entry whose type cannot be
// determined is passed over, as the error code form does not throw for it.
bool SelectionIsScenarioFile(const std::filesystem::directory_entry& entry)
{
    std::error_code code;
    if (!entry.is_regular_file(code))
        return false;
    std::string extension = entry.path().extension().string();
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char outside ASCII can have.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".tvs";
}
} // namespace

GNNewSelectionDialog::GNNewSelectionDialog(QWidget* parent) : KXWidgetDialog(kResourceID, parent)
{
    QDialog* window = GetWindow();
    window->setWindowTitle("Choose a Scenario");
    auto* layout = new QGridLayout(window);
    auto* top = new QHBoxLayout();
    top->addWidget(AddRadioButton(kScenariosRadio, "Scenarios").GetWidget());
    top->addWidget(AddRadioButton(kOtherPlayRadio, "Campaigns").GetWidget());
    top->addWidget(new QLabel("Module:", window));
    top->addWidget(AddComboBox(kModuleCombo).GetWidget(), 1);
    top->addWidget(new QLabel("Sort by:", window));
    top->addWidget(AddComboBox(kSortCombo).GetWidget());
    layout->addLayout(top, 0, 0, 1, 2);
    auto* headings = new QHBoxLayout();
    const char* names[] = {"Name", "Start", "Duration", "Units"};
    const int widths[] = {256, 128, 128, 60};
    // The heading controls get consecutive identifiers from kFirstHeading, so the identifiers
    // after it up to + 3 must stay free for them.
    for (int i = 0; i < 4; ++i) {
        QLabel* heading = AddText(kFirstHeading + i, names[i]).GetWidget();
        heading->setFixedWidth(widths[i]);
        if (i == 3)
            heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        headings->addWidget(heading);
    }
    headings->addStretch(1);
    layout->addLayout(headings, 1, 0);
    // The dialog takes ownership of the control; m_list is only a pointer to it for direct calls.
    m_list = &AddControl(std::make_unique<GNScenarioListControl>(*this, kScenarioList, new QListWidget(window)));
    m_list->GetWidget()->setMinimumSize(600, 300);
    layout->addWidget(m_list->GetWidget(), 2, 0);
    QLabel* description = AddText(kDescriptionText, "", true).GetWidget();
    description->setMinimumHeight(90);
    layout->addWidget(description, 3, 0);
    QLabel* picture = AddImage(kPicture).GetWidget();
    picture->setFixedSize(kSelectionPictureWidth / 2, kSelectionPictureHeight / 2);
    // Spans rows 2 and 3, so the picture stands beside both the list and the description.
    layout->addWidget(picture, 2, 1, 2, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(AddButton(kOkButton, "OK").GetWidget());
    buttons->addWidget(AddButton(kCancelButton, "Cancel").GetWidget());
    layout->addLayout(buttons, 4, 0, 1, 2);
}

GNNewSelectionDialog::~GNNewSelectionDialog() = default;

// Painted in code, so a picture is at hand even when the scenario names none or its file will not
// load.
QPixmap GNNewSelectionDialog::DefaultPicture()
{
    QPixmap picture(kSelectionPictureWidth, kSelectionPictureHeight);
    picture.fill(QColor(58, 66, 44));
    QPainter painter(&picture);
    painter.setPen(QColor(226, 206, 150));
    QFont font = painter.font();
    font.setPointSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, "TARVEX 2");
    return picture;
}

// Turns the combo box's position into a folder, which works only while m_modules and the combo box
// have the same order. With modules "A" and "B", option 1 gives Scenarios/B; with no module found,
// or no valid option, the scenarios folder itself is used.
std::filesystem::path GNNewSelectionDialog::CurrentFolder() const
{
    std::filesystem::path folder = FPContentFolders::GetContentRoot() / "Scenarios";
    auto* modules = dynamic_cast<KXComboBoxWidget*>(const_cast<GNNewSelectionDialog*>(this)->GetControl(kModuleCombo));
    const std::int32_t module = modules != nullptr ? modules->GetCurrentOption() : -1;
    if (m_modulesFound && module >= 0 && static_cast<std::size_t>(module) < m_modules.size())
        folder /= m_modules[static_cast<std::size_t>(module)];
    return folder;
}

void GNNewSelectionDialog::OnInitDialog()
{
    KXWidgetDialog::OnInitDialog();
    // The modules: visible sub-folders of the scenarios folder, in name order.
    m_modules.clear();
    std::error_code code;
    const std::filesystem::path scenarios = FPContentFolders::GetContentRoot() / "Scenarios";
    // A missing folder or a failed step ends the loop through code and keeps the names found so
    // far. The separate kind lets a single entry that cannot be examined be skipped without ending
    // the scan.
    for (std::filesystem::directory_iterator it(scenarios, code), end; !code && it != end; it.increment(code)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (it->is_directory(kind) && !name.empty() && name.front() != '.')
            m_modules.push_back(name);
    }
    // Sorted before the combo box is filled, since CurrentFolder uses the option as an index into
    // this vector.
    std::sort(m_modules.begin(), m_modules.end());
    m_modulesFound = !m_modules.empty();
    // The default name only gives the combo box something to show. m_modulesFound stays false, so
    // CurrentFolder does not append it to the path.
    if (!m_modulesFound)
        m_modules.push_back(kDefaultModule);
    auto* modules = dynamic_cast<KXComboBoxWidget*>(GetControl(kModuleCombo));
    modules->ClearAllItems();
    for (const std::string& module : m_modules)
        modules->AddItem(module);
    modules->SetCurrentOption(0);

    auto* sort = dynamic_cast<KXComboBoxWidget*>(GetControl(kSortCombo));
    sort->ClearAllItems();
    for (const char* choice : {"Name", "Start", "Duration", "Units"})
        sort->AddItem(choice);
    sort->SetCurrentOption(0);
    sort->Enable(true);
    dynamic_cast<KXRadioButtonWidget*>(GetControl(kScenariosRadio))->Select();

    // Comes after the module is selected, because the folder depends on it, and before the
    // description is set, because RefreshList blanks that text.
    RefreshList();
    GetControl(kOkButton)->Enable(false);
    GetControl(kDescriptionText)->SetControlText(kNoScenarioText);
}

// Drops the current choice before rebuilding the list, so the chosen path cannot name a file from
// the module shown earlier.
void GNNewSelectionDialog::RefreshList()
{
    GetControl(kScenariosRadio)->Show(false);
    GetControl(kOtherPlayRadio)->Show(false);
    GetControl(kOkButton)->Enable(false);
    GetControl(kDescriptionText)->SetControlText("");
    dynamic_cast<KXImageControl*>(GetControl(kPicture))->ClearImage();
    m_chosenPath.clear();

    m_list->Clear();
    const std::filesystem::path folder = CurrentFolder();
    std::vector<std::filesystem::path> files;
    std::error_code code;
    // A folder that cannot be opened gives no files, and the list is then simply empty.
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code))
        if (SelectionIsScenarioFile(*it))
            files.push_back(it->path());
    // The file system's order is no order: list by file name.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        // A file that cannot be opened, whose header cannot be read or that
        // asks not to be listed is left out without a word.
        ScenPodDatabase database;
        std::string message;
        try {
            if (!database.OpenScenario(file.string(), CPodDatabase::kModeReadOnly, message))
                continue;
            ScenScenarioHeader header;
            // The result is kept and tested after Close, so the database is closed whether or not
            // the header could be read.
            const bool read = header.Read(database);
            database.Close();
            if (!read || header.Hidden != 0)
                continue;
            GNScenarioListControl::Entry entry;
            entry.path = file.string();
            // An unnamed scenario is listed by its file name without the extension: "river.tvs"
            // becomes "river".
            entry.title = header.Name.empty() ? file.stem().string() : header.Name;
            entry.description = header.Description.empty() ? kNoDescriptionText : header.Description;
            header.Duration.GetClockText(entry.lengthText);
            header.StartTime.GetDateTimeText(entry.startText);
            // The unit count is taken from the header's ListNumber, once as text and once as a
            // number; start and duration are likewise carried in both forms.
            entry.unitCountText = std::to_string(header.ListNumber);
            entry.picture = header.Text1;
            entry.startMinutes = header.StartTime.GetMinutes();
            entry.lengthMinutes = header.Duration.GetMinutes();
            entry.unitCount = header.ListNumber;
            m_list->Append(std::move(entry));
        } catch (const std::exception&) {
            continue;
        }
    }
    // The order chosen in the sort box outlives a change of module, as m_sort is not reset here.
    m_list->Sort(m_sort);
}

void GNNewSelectionDialog::SelectEntry(std::int32_t item)
{
    const auto& entries = m_list->GetEntries();
    // With nothing selected or a stale position, the earlier choice and the OK button stay as they
    // are.
    if (item < 0 || static_cast<std::size_t>(item) >= entries.size())
        return;
    const GNScenarioListControl::Entry& entry = entries[static_cast<std::size_t>(item)];
    // The path and the OK button are set before the picture is tried, so a scenario with a bad
    // picture can still be chosen.
    m_chosenPath = entry.path;
    GetControl(kOkButton)->Enable(true);
    GetControl(kDescriptionText)->SetControlText(entry.description);
    auto* picture = dynamic_cast<KXImageControl*>(GetControl(kPicture));
    if (entry.picture.empty()) {
        picture->SetImage(DefaultPicture());
        return;
    }
    // The picture's name comes from the file: only a name inside the
    // scenario's own folder is taken.
    const auto path = FPContentFolders::ResolveInFolder(std::filesystem::path(entry.path).parent_path(),
                                                        std::filesystem::path(entry.picture).filename().string());
    QPixmap loaded;
    // Folders in the stored name have been cut off: "art/hill.bmp" is looked for as hill.bmp
    // beside the scenario file. The load is tried only if that gave a path.
    if (path && loaded.load(QString::fromStdString(path->string())))
        picture->SetImage(loaded);
    else
        picture->SetImage(DefaultPicture()); // named but missing or unreadable
}

void GNNewSelectionDialog::ReceiveNotification(std::int32_t code, KXControl* control)
{
    // A notification without a control gets id 0 and is then told apart by its code and that id
    // alone.
    const std::int32_t id = control != nullptr ? control->GetControlID() : 0;
    if (code == KXNotification::kComboBoxSelectionChanged && id == kModuleCombo) {
        RefreshList();
        return;
    }
    if (code == KXNotification::kComboBoxSelectionChanged && id == kSortCombo) {
        // Holds the option to the four sort choices, so -1 for no selection becomes 0, the sort by
        // name. The list is then sorted again without reading the files anew.
        m_sort = std::clamp(static_cast<KXComboBoxControl*>(control)->GetCurrentOption(), 0, 3);
        m_list->Sort(m_sort);
        return;
    }
    if (code == KXNotification::kRadioButtonSelected && id == kScenariosRadio) {
        m_playType = 0;
        RefreshList();
        return;
    }
    if (code == KXNotification::kListBoxSelectionChanged && id == kScenarioList) {
        SelectEntry(m_list->GetSelectedItem());
        return;
    }
    if (code == KXNotification::kListItemDoubleClicked && id == kScenarioList) {
        // The row is selected first so that m_chosenPath is set by the time the base class handles
        // the press of OK, which is passed on as if the button itself had been used.
        SelectEntry(m_list->GetSelectedItem());
        if (KXControl* ok = GetControl(kOkButton))
            KXWidgetDialog::ReceiveNotification(KXNotification::kButtonPressed, ok);
        return;
    }
    // Everything not handled above goes to the base class, including presses of the OK and Cancel
    // buttons.
    KXWidgetDialog::ReceiveNotification(code, control);
}
