/*
 * Offers a fixed list of screen sizes as radio buttons and writes the accepted one to the profile.
 * DoModal is the way in: a resolution from the command line is taken straight away, otherwise exec
 * runs OnInitDialog, which matches the sizes to the display's modes, and then the Qt loop. The
 * constructor makes the size buttons disabled and files them by control ID, the key that the
 * table, the enabling and the click handler share. A width and height of 0 stand for the desktop's
 * own size, and -1 for no choice yet.
 */
#include "shell/GameStartupOptionsDialog.h"

#include "app/GameCommandLineOptionProcessor.h"
#include "foundation/FPApplication.h"
#include "platform/FPSettingsStore.h"
#include "shell/GameDisplayModes.h"
#include "shell/StartupOptionsVideoModeEnabler.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

// One table serves the whole process, handed out by reference so that the depths can be filled in
// later. They start at 0, for a size not reported yet. The constructor's groups list the keys 0 to
// 11, so dropping one here would make its at() throw.
std::map<int, GameStartupOptionsDialog::Resolution>& GameStartupOptionsDialog::GetResolutionTable()
{
    static std::map<int, Resolution> table = {
        {0, {"1024x768", 1024, 768, 0, 1165}},    {1, {"1152x864", 1152, 864, 0, 1164}},
        {2, {"1280x1024", 1280, 1024, 0, 1169}},  {3, {"1600x1200", 1600, 1200, 0, 6777}},
        {4, {"1440x900", 1440, 900, 0, 6392}},    {5, {"1680x1050", 1680, 1050, 0, 6778}},
        {6, {"1920x1200", 1920, 1200, 0, 6775}},  {7, {"2560x1600", 2560, 1600, 0, 6779}},
        {8, {"1366x768", 1366, 768, 0, 6780}},    {9, {"1600x900", 1600, 900, 0, 6781}},
        {10, {"1920x1080", 1920, 1080, 0, 6782}}, {11, {"2560x1440", 2560, 1440, 0, 6783}},
    };
    return table;
}

GameStartupOptionsDialog::GameStartupOptionsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString("dialog%1").arg(kResourceID));
    setWindowTitle("Display");
    auto* layout = new QVBoxLayout(this);
    // The %game% mark stays in the text until OnInitDialog puts the title in its place.
    m_explanation = new QLabel("Choose the screen resolution %game% is shown at, or keep the desktop's own.", this);
    m_explanation->setWordWrap(true);
    layout->addWidget(m_explanation);
    auto* desktop = new QRadioButton("Keep the desktop's resolution", this);
    desktop->setVisible(false);
    m_buttons[kDesktopButton] = desktop;
    layout->addWidget(desktop);
    // Runs on a click, by which time m_ok, made further down, exists.
    connect(desktop, &QRadioButton::clicked, this, [this] {
        m_width = 0;
        m_height = 0;
        m_ok->setEnabled(true);
    });
    const struct
    {
        const char* title;
        int indexes[4];
    } groups[] = {{"Standard (4:3, 5:4)", {0, 1, 2, 3}}, {"Wide (16:10)", {4, 5, 6, 7}}, {"Wide (16:9)", {8, 9, 10, 11}}};
    auto* row = new QHBoxLayout();
    for (const auto& group : groups) {
        auto* box = new QGroupBox(group.title, this);
        auto* column = new QVBoxLayout(box);
        for (int index : group.indexes) {
            const Resolution& entry = GetResolutionTable().at(index);
            auto* button = new QRadioButton(QString("%1 x %2").arg(entry.width).arg(entry.height), box);
            button->setObjectName(QString("control%1").arg(entry.controlID));
            button->setEnabled(false);
            // The two smallest sizes have no handler and stay hidden.
            if (entry.controlID == 1165 || entry.controlID == 1164)
                button->setVisible(false);
            else
                connect(button, &QRadioButton::clicked, this, [this, id = entry.controlID] { OnResolutionChosen(id); });
            column->addWidget(button);
            m_buttons[entry.controlID] = button;
        }
        row->addWidget(box);
    }
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_ok = new QPushButton("OK", this);
    m_ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void GameStartupOptionsDialog::OnInitDialog()
{
    // exec can run again on the same dialog; without this guard a second run would put the choice
    // back to the desktop.
    if (m_initialised)
        return;
    m_initialised = true;
    StartupOptionsVideoModeEnabler enabler(*this);
    const std::vector<VideoMode> modes = GameDisplayModes::GetModes();
    // Goes before the loop below, which reads the depths gathered from the reported modes. A size
    // whose depths are still 0 there gets a rate of 0 and keeps its plain label.
    GameDisplayModes::EnumerateModes(enabler, modes);
    // Each size offered names the best rate it is shown at.
    for (const auto& [index, entry] : GetResolutionTable()) {
        QRadioButton* button = GetButton(entry.controlID);
        // Takes 32 bits when that depth was reported, else 16: depths of 48 (16 and 32) give 32,
        // and 24 (8 and 16) give 16.
        const std::int32_t bits = (entry.depths & 32) != 0 ? 32 : 16;
        const std::int32_t rate = entry.depths != 0
                                      ? GameDisplayModes::GetOptimalRefreshRate(entry.width, entry.height, bits, modes)
                                      : 0;
        if (button != nullptr && rate > 0)
            button->setText(QString("%1 x %2, %3 Hz").arg(entry.width).arg(entry.height).arg(rate));
    }
    QRadioButton* desktop = m_buttons.at(kDesktopButton);
    const VideoMode own = GameDisplayModes::GetDesktopMode();
    if (own.width > 0 && own.refreshRate > 0)
        desktop->setText(QString("Keep the desktop's resolution (%1 x %2, %3 Hz)")
                             .arg(own.width)
                             .arg(own.height)
                             .arg(own.refreshRate));
    desktop->setVisible(true);
    desktop->setChecked(true);
    // setChecked does not emit clicked, so the desktop button's handler has not run and its values
    // are set here to match.
    m_width = 0;
    m_height = 0;
    const FPApplication* application = GetApplication();
    m_explanation->setText(m_explanation->text().replace(
        "%game%", QString::fromStdString(application != nullptr ? application->GetTitle() : "Tarvex 2")));
    m_ok->setEnabled(m_width != -1);
}

void GameStartupOptionsDialog::OnResolutionChosen(int controlID)
{
    // The table is keyed by index, not by control ID, hence the search. An ID it lacks leaves the
    // earlier choice as it was.
    for (const auto& [index, entry] : GetResolutionTable()) {
        if (entry.controlID != controlID)
            continue;
        m_bits = (entry.depths & 32) != 0 ? 32 : 16;
        m_width = entry.width;
        m_height = entry.height;
        m_ok->setEnabled(true);
        return;
    }
}

void GameStartupOptionsDialog::EnableControl(int controlID)
{
    if (QRadioButton* button = GetButton(controlID))
        button->setEnabled(true);
}

QRadioButton* GameStartupOptionsDialog::GetButton(int controlID) const
{
    const auto found = m_buttons.find(controlID);
    return found != m_buttons.end() ? found->second : nullptr;
}

int GameStartupOptionsDialog::exec()
{
    // The modes are read just before the loop, not in the constructor, so a dialog shown by other
    // means than exec would keep its sizes disabled.
    OnInitDialog();
    return QDialog::exec();
}

int GameStartupOptionsDialog::DoModal()
{
    int result = QDialog::Accepted;
    const GameCommandLineOptionProcessor::Resolution given = GameCommandLineOptionProcessor::GetCommandLineResolution();
    // A width of -1 means the command line gave none. Otherwise the result stays Accepted, so the
    // given size is stored below just like one picked in the dialog.
    if (given.width != -1) {
        m_width = given.width;
        m_height = given.height;
    } else {
        result = exec();
    }
    // Cancelling leaves the stored size untouched; keeping the desktop's resolution is stored as 0
    // by 0.
    if (result == QDialog::Accepted) {
        FPSettingsStore& store = FPSettingsStore::Get();
        store.PutInt(kVideoSection, "ScreenWidth", m_width);
        store.PutInt(kVideoSection, "ScreenHeight", m_height);
    }
    return result;
}
