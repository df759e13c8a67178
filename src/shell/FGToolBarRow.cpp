#include "shell/FGToolBarRow.h"

#include "foundation/FPMapViewOptions.h"
#include "mapview/Win32MapView.h"
#include "shell/FGDisplayToolBar.h"
#include "shell/FGGameWindow.h"
#include "shell/FGIconRadioButton.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace
{
struct DialogButton
{
    int id;
    const char* caption;
    const char* tip;
};

constexpr std::array<DialogButton, FGToolBarRow::kDialogButtons> kDialogEntries = {{
    {6835, "Cntl", "Shift 1 - Controls Dialog"},
    {6836, "Tool", "Shift 2 - Tools Dialog"},
    {6837, "Ord", "Shift 3 - Orders Dialog"},
    {6838, "OB", "Shift 4 - Orbat Dialog"},
    {6839, "Plan", "Shift 5 - Plans Dialog"},
    {6840, "Msg", "Shift 6 - Message Log Dialog"},
    {6841, "FS", "Shift 7 - Fire Support Dialog"},
    {6842, "Brf", "Shift 8 - Briefings Dialog"},
    {6843, "Obj", "Shift 9 - Objectives Dialog"},
    {6844, "Rnf", "Shift 0 - Reinforcements Dialog"},
    {6845, "Sup", "Shift - - Supply Dialog"},
    {6846, "1FD", "Shift [ - First Force Data Dialog"},
    {6847, "1TE", "Shift ] - First Task Edit Dialog"},
    {6848, "1TV", "Shift \\ - First Task View Dialog"},
    {6849, "1CP", "Shift ; - First Crossing Point Dialog"},
    {6850, "All", "Shift = (+) - Hide or bring back all dialogs"},
}};

struct ViewButton
{
    int id;
    int bitmap;
    const char* tip;
};

constexpr std::array<ViewButton, 6> kViewButtons = {{{7391, 2421, "G - 1km grid"},
                                                     {7392, 2422, "U - Show units"},
                                                     {7393, 2425, "Show eliminated units"},
                                                     {7394, 2424, "J - Show objectives"},
                                                     {7395, 2423, "Show tasks"},
                                                     {7423, 2493, "OB - Player Structure"}}};

// A bar of the window, in the bars' small font (their buttons are laid out
// to its size) on the window's background.
QWidget* Bar(QWidget* bar, const char* name)
{
    bar->setObjectName(name);
    bar->setAutoFillBackground(true);
    QFont small = bar->font();
    small.setPixelSize(11);
    bar->setFont(small);
    return bar;
}

QWidget* Bar(FGGameWindow* window, const char* name)
{
    return Bar(new QWidget(window), name);
}

QPushButton* Button(QWidget* bar, int id, const char* caption, const QRect& place)
{
    auto* button = new QPushButton(caption, bar);
    button->setObjectName(QStringLiteral("control%1").arg(id));
    button->setGeometry(place);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

int FGToolBarRow::DialogButtonWidth(int screenWidth)
{
    return 25 + (screenWidth >= 1367 ? (screenWidth - 1366) / 16 : 0);
}

int FGToolBarRow::DialogBarExtraWidth(int screenWidth)
{
    return screenWidth >= 1367 ? 16 * ((screenWidth - 1366) / 16) : 0;
}

FGToolBarRow::FGToolBarRow(GameDocument&, Win32MapView* view, FGGameWindow* window)
    : QObject(window), m_mapView(view)
{
    setObjectName("toolBars");
    m_display = new FGDisplayToolBar(view, window);
    Bar(m_display, "displayToolBar");
    window->SetToolBar(FGGameWindow::kDisplayBar, m_display);
    // The view bar: map layers on or off; the last button steps the
    // order-of-battle structure and is never left down.
    QWidget* viewBar = Bar(window, "viewToolBar");
    for (std::size_t i = 0; i < kViewButtons.size(); ++i) {
        auto* button = new FGIconRadioButton(viewBar);
        button->Create(QPoint(2 + 25 * static_cast<int>(i), 1), kViewButtons[i].id, kViewButtons[i].bitmap);
        button->setToolTip(kViewButtons[i].tip);
        m_view[i] = button;
        connect(button, &QAbstractButton::clicked, this, [this, i](bool on) {
            FPMapViewOptions* options = m_mapView != nullptr ? m_mapView->GetOptions() : nullptr;
            if (options == nullptr)
                return;
            switch (i) {
            case 0: m_mapView->SetGrid(on); break;
            case 1: options->SetSwitch(FPMapViewOptions::kUnitsShownSwitch, on); break;
            case 2: options->SetSwitch(FPMapViewOptions::kOffSwitch1, on); break;
            case 3: options->SetSwitch(FPMapViewOptions::kVictoryObjectivesSwitch, on); break;
            case 4: options->SetSwitch(FPMapViewOptions::kObjectivesSwitch, on); break;
            default: m_view[5]->setChecked(false); break;
            }
            m_mapView->Invalidate();
        });
    }
    window->SetToolBar(FGGameWindow::kViewBar, viewBar);
    // The dialog bar: wider buttons on a wider screen. The last button hides
    // or brings back every dialog, as "+" does.
    QWidget* dialogBar = Bar(window, "dialogToolBar");
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen != nullptr ? screen->geometry().width() : 1366;
    const int width = DialogButtonWidth(screenWidth);
    for (std::size_t i = 0; i < kDialogEntries.size(); ++i) {
        const DialogButton& entry = kDialogEntries[i];
        QPushButton* button =
            Button(dialogBar, entry.id, entry.caption, QRect(2 + static_cast<int>(i) * (width + 2), 1, width, 24));
        button->setToolTip(entry.tip);
        const std::int32_t type = static_cast<std::int32_t>(i) + 1;
        connect(button, &QPushButton::clicked, window, [window, type] {
            if (type <= FGGameWindow::kDialogTypes)
                window->ToggleDialog(type);
            else
                window->OnCommand(FGGameWindow::kToggleAllCommand);
        });
        m_dialogs[i] = button;
    }
    window->SetToolBar(FGGameWindow::kDialogBar, dialogBar, DialogBarExtraWidth(screenWidth));
    window->SetToolBar(FGGameWindow::kFillerBar, Bar(window, "fillerToolBar"));
    // The game bar: the game menu, surrender (the report once the game is
    // over) and minimise are the window's commands.
    QWidget* gameBar = Bar(window, "gameToolBar");
    m_menu = Button(gameBar, FGGameWindow::kGameMenuCommand, "Menu", QRect(1, 1, 36, 24));
    m_surrender = Button(gameBar, FGGameWindow::kSurrenderCommand, "Surrender", QRect(38, 1, 54, 24));
    QPushButton* minimise = Button(gameBar, FGGameWindow::kMinimiseCommand, "Min", QRect(93, 1, 36, 24));
    for (QPushButton* button : {m_menu, m_surrender, minimise}) {
        const std::int32_t command = button == m_menu        ? FGGameWindow::kGameMenuCommand
                                     : button == m_surrender ? FGGameWindow::kSurrenderCommand
                                                             : FGGameWindow::kMinimiseCommand;
        connect(button, &QPushButton::clicked, window, [window, command] { window->OnCommand(command); });
    }
    window->SetToolBar(FGGameWindow::kGameBar, gameBar);
    RefreshViewButtons();
}

void FGToolBarRow::RefreshViewButtons()
{
    const FPMapViewOptions* options = m_mapView != nullptr ? m_mapView->GetOptions() : nullptr;
    if (options == nullptr)
        return;
    m_view[0]->setChecked(options->GetSwitch(FPMapViewOptions::kGridSwitch));
    m_view[1]->setChecked(options->GetSwitch(FPMapViewOptions::kUnitsShownSwitch));
    m_view[2]->setChecked(options->GetSwitch(FPMapViewOptions::kOffSwitch1));
    m_view[3]->setChecked(options->GetSwitch(FPMapViewOptions::kVictoryObjectivesSwitch));
    m_view[4]->setChecked(options->GetSwitch(FPMapViewOptions::kObjectivesSwitch));
}
