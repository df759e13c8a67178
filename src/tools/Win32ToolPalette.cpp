/*
 * Builds the floating tool palette, shows the current tool as a pressed button and snaps the
 * window to whole buttons. m_buttons and m_taskTypes run in parallel, and a button's place in them
 * is the index SetPressed and GetPressed work with, so both must grow together; Cancel stands
 * outside them. A click passes the tool to the ToolPalette base and then presses the button of a
 * task, the air strike or the entry point. A size change ends in LayOutButtons, and m_snapping
 * keeps the palette's own resize from being snapped a second time.
 */
#include "tools/Win32ToolPalette.h"

#include "foundation/FPContentFolders.h"
#include "tools/ToolState.h"
#include "tools/Win32ToolButton.h"

#include <QCloseEvent>
#include <QIcon>
#include <QPixmap>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <string>

namespace
{
struct TaskButton
{
    int id;
    // Copied to m_taskTypes, where ShowCurrentTool looks it up. It must not be negative, as
    // SetToolState takes a negative type for a button without a task.
    std::int32_t taskType;
    const char* caption;
    const char* tip;
};

// The order here is the order on the palette. In a game the air strike comes first and shifts each
// place by one: Secure Crossing is at place 2 outside a game and at 3 in one.
constexpr std::array<TaskButton, 5> kTaskButtons = {{{1412, 13, "Def", "Defend Task"},
                                                     {1414, 4, "Sec", "Secure Task"},
                                                     {1415, 5, "SCr", "Secure Crossing Task"},
                                                     {1413, 25, "DCr", "Deny Crossing Task"},
                                                     {1425, 16, "Exit", "Exit Task"}}};

// A picture of the palette, drawn at build time into the content root's
// Graphics/UI/Bitmaps; a null image when it is missing.
QImage PaletteBitmap(const std::string& name)
{
    const std::filesystem::path path = FPContentFolders::GetContentRoot() / "Graphics" / "UI" / "Bitmaps" / (name + ".bmp");
    const QImage image(QString::fromStdString(path.string()));
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
}

// A button shows only its picture, exactly its size.
void ShowPicture(QToolButton* button, const QIcon& icon)
{
    button->setIcon(icon);
    button->setIconSize(QSize(Win32ToolPalette::kButtonWidth, Win32ToolPalette::kButtonHeight));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setStyleSheet("QToolButton { border: none; padding: 0px; margin: 0px; }");
}

// The quotient rounded up, for a not negative and b above zero: 6 buttons in 4 columns need (6 + 4
// - 1) / 4 = 2 rows.
int CeilDivide(int a, int b)
{
    return (a + b - 1) / b;
}
} // namespace

Win32ToolPalette::Win32ToolPalette(bool inGame, QWidget* parent) : QDialog(parent, Qt::Tool), ToolPalette(inGame)
{
    setObjectName("toolPalette");
    setWindowTitle("Tools");
    if (inGame) {
        // Must be the first button made, since SelectToolType and ShowCurrentTool press it as
        // place 0.
        m_airStrike = MakePictureButton("Air", "Air Strike Tool", 1410);
        m_buttons.push_back(m_airStrike);
        m_taskTypes.push_back(-1);
        connect(m_airStrike, &QToolButton::clicked, this, [this] { SelectToolType(ToolId::kAirStrike); });
    }
    for (const TaskButton& task : kTaskButtons) {
        auto* button = new Win32TaskToolButton(task.caption, task.id, task.taskType, this);
        button->setToolTip(task.tip);
        // Taken before the button is appended, so it is the index the button is about to get.
        const auto place = static_cast<std::int32_t>(m_buttons.size());
        m_buttons.push_back(button);
        m_flowing.push_back(button);
        m_taskTypes.push_back(task.taskType);
        const std::int32_t type = task.taskType;
        connect(button, &QAbstractButton::clicked, this, [this, type, place] {
            SelectNewTaskTool(type);
            SetPressed(place);
        });
    }
    auto* sep = new Win32SEPButton("SEP", 32798, this);
    sep->setToolTip("Place SEP");
    m_sep = sep;
    // The entry point has to stay last: it is pressed as place size - 1, so a button added after
    // it would be pressed in its stead.
    m_buttons.push_back(sep);
    m_flowing.push_back(sep);
    m_taskTypes.push_back(-1);
    connect(m_sep, &QAbstractButton::clicked, this, [this] { SelectToolType(ToolId::kSep); });
    m_cancel = MakePictureButton("Cancel", "Cancel", 1426);
    connect(m_cancel, &QToolButton::clicked, this, [this] { SelectToolType(ToolId::kArrow); });
    // Nothing to cancel yet; ShowCurrentTool enables it once a task, the air strike or the entry
    // point is the current tool.
    m_cancel->setEnabled(false);
    // Needs Cancel, the air strike and m_flowing in place, because it sets or asks each of them.
    DrawPictures();
    // A row of all the buttons to begin with.
    const int across = static_cast<int>(m_flowing.size()) + 1;
    // Six flowing buttons and Cancel make 7 across: 224 x 24 outside a game. A game gets 256 x 72,
    // which leaves room for the rows at 24 and 48 that Cancel and the air strike stand on.
    resize(inGame ? std::max(across, 5) * kButtonWidth + 32 : across * kButtonWidth,
           inGame ? 3 * kButtonHeight : kButtonHeight);
    LayOutButtons();
}

void Win32ToolPalette::DrawPictures()
{
    // The air strike and Cancel are pictures of their own: up, down and
    // disabled. Without them (and without the frame) the captions show.
    const auto threeLooks = [](QToolButton* button, const char* name) {
        const QImage up = PaletteBitmap(std::string(name) + "_U");
        const QImage down = PaletteBitmap(std::string(name) + "_D");
        const QImage off = PaletteBitmap(std::string(name) + "_X");
        // All three pictures or none: with one missing the button keeps the caption style
        // MakePictureButton gave it.
        if (button == nullptr || up.isNull() || down.isNull() || off.isNull())
            return false;
        QIcon looks;
        looks.addPixmap(QPixmap::fromImage(up), QIcon::Normal, QIcon::Off);
        looks.addPixmap(QPixmap::fromImage(down), QIcon::Normal, QIcon::On);
        looks.addPixmap(QPixmap::fromImage(off), QIcon::Disabled, QIcon::Off);
        // A pressed button is also disabled (SetPressed), so the down picture has to be given for
        // the disabled, checked state too; otherwise a pressed air strike would not show it.
        looks.addPixmap(QPixmap::fromImage(down), QIcon::Disabled, QIcon::On);
        ShowPicture(button, looks);
        return true;
    };
    // The lambda stands to the left of the && below, so the air strike gets its pictures even when
    // those of Cancel are missing.
    bool pictures = threeLooks(m_cancel, "TOOL_CANCEL");
    if (m_airStrike != nullptr)
        pictures = threeLooks(m_airStrike, "TOOL_AIR") && pictures;
    for (const Win32ToolButton* button : m_flowing)
        pictures = pictures && button->HasFrame();
    m_pictures = pictures;
}

QToolButton* Win32ToolPalette::MakePictureButton(const char* caption, const char* tip, int id)
{
    auto* button = new QToolButton(this);
    // The id serves only to name the widget, as in "control1410" for the air strike.
    button->setObjectName(QStringLiteral("control%1").arg(id));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setToolTip(tip);
    button->setCheckable(true);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The dragged direction is rounded to the nearest whole button, the other follows from the count,
// and the first is then trimmed to what those rows or columns need. With 6 buttons and a side edge
// at 140 pixels, (140 + 16) / 32 gives 4 columns and so 2 rows, but 2 rows need only 3 columns: 96
// x 48.
QSize Win32ToolPalette::SnapClientSize(Edge edge, QSize wanted, QSize current, std::int32_t buttons)
{
    const int n = std::max(1, buttons);
    switch (edge) {
    case Edge::kLeft:
    case Edge::kRight: {
        const int columns = std::max(1, (wanted.width() + kButtonWidth / 2) / kButtonWidth);
        const int rows = CeilDivide(n, columns);
        return QSize(CeilDivide(n, rows) * kButtonWidth, rows * kButtonHeight);
    }
    case Edge::kTop:
    case Edge::kBottom: {
        // With 6 buttons and a height of 96, (96 + 12) / 24 gives 4 rows and so 2 columns, which
        // fill only 3 rows: 64 x 72.
        const int rows = std::max(1, (wanted.height() + kButtonHeight / 2) / kButtonHeight);
        const int columns = CeilDivide(n, rows);
        return QSize(columns * kButtonWidth, CeilDivide(n, columns) * kButtonHeight);
    }
    case Edge::kCorner:
    default:
        return current;
    }
}

void Win32ToolPalette::DragEdgeTo(Edge edge, QSize wanted)
{
    const QSize snapped = SnapClientSize(edge, wanted, size(), GetCountedButtons());
    m_snapping = true;
    resize(snapped);
    m_snapping = false;
    // Called here as well, because resize sends no event at once when the size is unchanged or the
    // palette is hidden.
    LayOutButtons();
}

void Win32ToolPalette::LayOutButtons()
{
    // The task (and outside a game the entry point) buttons flow in rows of
    // the client width; a game keeps Cancel and the air strike in a column
    // of their own.
    const int width = this->width();
    int x = 0;
    int y = 0;
    int rowBottom = 0;
    std::vector<QAbstractButton*> flowing(m_flowing.begin(), m_flowing.end());
    if (!IsInGame())
        flowing.push_back(m_cancel);
    for (QAbstractButton* button : flowing) {
        // The test on x keeps the first button of a row where it is even if the client is narrower
        // than one button. At a width of 96 the fourth button would end at 128, so it starts the
        // next row.
        if (x > 0 && x + button->width() > width) {
            x = 0;
            y = rowBottom;
        }
        button->move(x, y);
        rowBottom = std::max(rowBottom, y + button->height());
        x += button->width();
    }
    if (IsInGame()) {
        m_cancel->move(160, 24);
        if (m_airStrike != nullptr)
            m_airStrike->move(160, 48);
    }
    update();
}

void Win32ToolPalette::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A resize by the window manager's frame: which edge moved is read
    // from what changed, and the size snaps to whole buttons.
    if (!m_snapping && event->oldSize().isValid() && event->oldSize() != event->size() && isVisible()) {
        const bool wider = event->oldSize().width() != event->size().width();
        const bool taller = event->oldSize().height() != event->size().height();
        // The event does not tell left from right or top from bottom, but SnapClientSize treats
        // each pair alike. A change in both directions counts as a corner, which puts the old size
        // back.
        const Edge edge = wider && taller ? Edge::kCorner : wider ? Edge::kRight : Edge::kBottom;
        const QSize snapped = SnapClientSize(edge, event->size(), event->oldSize(), GetCountedButtons());
        if (snapped != event->size()) {
            // The resize comes back into this method while the palette is visible; the flag lets
            // that inner call only lay out the buttons.
            m_snapping = true;
            resize(snapped);
            m_snapping = false;
        }
    }
    LayOutButtons();
}

void Win32ToolPalette::closeEvent(QCloseEvent* event)
{
    // Closing only hides the palette.
    event->ignore();
    hide();
}

// Presses one place and releases the others; -1 or a place past the end just releases. Only a
// button that was checked is enabled again, so one that SetToolState disabled stays so.
void Win32ToolPalette::SetPressed(std::int32_t index)
{
    // Only the buttons made are visited, whatever the count says.
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        QAbstractButton* button = m_buttons[i];
        if (static_cast<std::int32_t>(i) == index) {
            button->setChecked(true);
            button->setEnabled(false);
        } else if (button->isChecked()) {
            button->setChecked(false);
            button->setEnabled(true);
        }
    }
}

std::int32_t Win32ToolPalette::GetPressed() const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked())
            return static_cast<std::int32_t>(i);
    return -1;
}

void Win32ToolPalette::SelectToolType(std::int32_t tool)
{
    // The base is told first and the button pressed after, so the look set here is the last word.
    // The selection tool presses nothing here.
    SetCurrentTool(tool);
    SelectTool(tool);
    if (tool == ToolId::kAirStrike && m_airStrike != nullptr)
        SetPressed(0);
    else if (tool == ToolId::kSep)
        SetPressed(static_cast<std::int32_t>(m_buttons.size()) - 1);
}

// Pressed buttons are passed over: they are disabled because they are pressed, and enabling one
// would let the current tool be clicked again.
void Win32ToolPalette::SetToolState(std::int32_t tool, bool enabled)
{
    if (tool == ToolId::kNewTask) {
        for (std::size_t i = 0; i < m_buttons.size(); ++i)
            if (m_taskTypes[i] >= 0 && !m_buttons[i]->isChecked())
                m_buttons[i]->setEnabled(enabled);
    } else if (tool == ToolId::kAirStrike && m_airStrike != nullptr && !m_airStrike->isChecked()) {
        m_airStrike->setEnabled(enabled);
    }
}

void Win32ToolPalette::ShowCurrentTool(std::int32_t tool, std::int32_t taskType)
{
    m_cancel->setEnabled(tool == ToolId::kNewTask || tool == ToolId::kAirStrike || tool == ToolId::kSep);
    if (tool == ToolId::kNewTask) {
        for (std::size_t i = 0; i < m_taskTypes.size(); ++i)
            if (m_taskTypes[i] == taskType)
                SetPressed(static_cast<std::int32_t>(i));
    } else if (tool == ToolId::kAirStrike && m_airStrike != nullptr) {
        SetPressed(0);
    } else if (tool == ToolId::kSep) {
        SetPressed(static_cast<std::int32_t>(m_buttons.size()) - 1);
    } else {
        // Also reached for the air strike outside a game, where it has no button.
        SetPressed(-1);
    }
}
