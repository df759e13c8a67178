#include "tools/Win32ToolPalette.h"

#include "foundation/FPContentFolders.h"
#include "tools/ToolState.h"

#include <QGridLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <array>
#include <string>

namespace
{
struct TaskButton
{
    int id;
    std::int32_t taskType;
    const char* caption;
    const char* tip;
};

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

// A rectangle of a sheet, its white made transparent.
QImage Cutout(const QImage& sheet, const QRect& piece)
{
    QImage cut = sheet.copy(piece);
    for (int y = 0; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x)
            if ((cut.pixel(x, y) & 0x00FFFFFFu) == 0x00FFFFFFu)
                cut.setPixel(x, y, 0);
    return cut;
}

// The looks of a palette button: its frame (raised, or pressed) with the
// icon centred on it, the pressed look a pixel lower and to the right. A
// pressed button is also disabled (it cannot be pressed again) and shows
// its icon; a released disabled one shows the grey icon.
QIcon ButtonIcon(const QImage& frames, const QImage& icon, const QImage& greyIcon)
{
    const auto look = [&](bool pressed, const QImage& drawn) {
        QImage picture = frames.copy(pressed ? Win32ToolPalette::kButtonWidth : 0, 0, Win32ToolPalette::kButtonWidth,
                                     Win32ToolPalette::kButtonHeight);
        QPainter painter(&picture);
        const QPoint at((picture.width() - drawn.width()) / 2 + (pressed ? 1 : 0),
                        (picture.height() - drawn.height()) / 2 + (pressed ? 1 : 0));
        painter.drawImage(at, drawn);
        painter.end();
        return QPixmap::fromImage(picture);
    };
    QIcon looks;
    looks.addPixmap(look(false, icon), QIcon::Normal, QIcon::Off);
    looks.addPixmap(look(true, icon), QIcon::Normal, QIcon::On);
    looks.addPixmap(look(false, greyIcon), QIcon::Disabled, QIcon::Off);
    looks.addPixmap(look(true, icon), QIcon::Disabled, QIcon::On);
    return looks;
}

// A button shows only its picture, exactly its size.
void ShowPicture(QToolButton* button, const QIcon& icon)
{
    button->setIcon(icon);
    button->setIconSize(QSize(Win32ToolPalette::kButtonWidth, Win32ToolPalette::kButtonHeight));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setStyleSheet("QToolButton { border: none; padding: 0px; margin: 0px; }");
}
} // namespace

Win32ToolPalette::Win32ToolPalette(bool inGame, QWidget* parent) : QDialog(parent, Qt::Tool), ToolPalette(inGame)
{
    setObjectName("toolPalette");
    setWindowTitle("Tools");
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    if (inGame) {
        m_airStrike = MakeButton("Air", "Air Strike Tool", 1410);
        m_buttons.push_back(m_airStrike);
        m_taskTypes.push_back(-1);
        connect(m_airStrike, &QToolButton::clicked, this, [this] { SelectToolType(ToolId::kAirStrike); });
    }
    for (const TaskButton& task : kTaskButtons) {
        QToolButton* button = MakeButton(task.caption, task.tip, task.id);
        const auto place = static_cast<std::int32_t>(m_buttons.size());
        m_buttons.push_back(button);
        m_taskTypes.push_back(task.taskType);
        const std::int32_t type = task.taskType;
        connect(button, &QToolButton::clicked, this, [this, type, place] {
            SelectNewTaskTool(type);
            SetPressed(place);
        });
    }
    m_sep = MakeButton("SEP", "Place SEP", 32798);
    m_buttons.push_back(m_sep);
    m_taskTypes.push_back(-1);
    connect(m_sep, &QToolButton::clicked, this, [this] { SelectToolType(ToolId::kSep); });
    m_cancel = MakeButton("Cancel", "Cancel", 1426);
    connect(m_cancel, &QToolButton::clicked, this, [this] { SelectToolType(ToolId::kArrow); });
    int column = 0;
    for (QToolButton* button : m_buttons)
        grid->addWidget(button, 0, column++);
    grid->addWidget(m_cancel, 0, column);
    m_cancel->setEnabled(false);
    DrawPictures();
}

void Win32ToolPalette::DrawPictures()
{
    // Without the pictures the buttons keep their captions.
    const QImage frames = PaletteBitmap("1065");
    const QImage tasks = PaletteBitmap("1066");
    if (frames.size() != QSize(2 * kButtonWidth, kButtonHeight) || tasks.size() != QSize(96, 96))
        return;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const std::int32_t type = m_taskTypes[i];
        if (type < 0)
            continue;
        const QRect icon((type % 8) * 12 + 1, (type / 8) * 12 + 1, 11, 11);
        ShowPicture(m_buttons[i], ButtonIcon(frames, Cutout(tasks, icon), Cutout(tasks, icon.translated(0, 48))));
    }
    const QImage entryPoints = PaletteBitmap("2406");
    if (!entryPoints.isNull()) {
        const QImage sep = Cutout(entryPoints, QRect(QPoint(2, 37), QPoint(13, 45)));
        QImage greySep = sep.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
        greySep.setAlphaChannel(sep.convertToFormat(QImage::Format_Alpha8));
        ShowPicture(m_sep, ButtonIcon(frames, sep, greySep));
    }
    // The air strike and Cancel are pictures of their own: up, down and
    // disabled.
    const auto threeLooks = [this](QToolButton* button, const char* name) {
        const QImage up = PaletteBitmap(std::string(name) + "_U");
        const QImage down = PaletteBitmap(std::string(name) + "_D");
        const QImage off = PaletteBitmap(std::string(name) + "_X");
        if (button == nullptr || up.isNull() || down.isNull() || off.isNull())
            return;
        QIcon looks;
        looks.addPixmap(QPixmap::fromImage(up), QIcon::Normal, QIcon::Off);
        looks.addPixmap(QPixmap::fromImage(down), QIcon::Normal, QIcon::On);
        looks.addPixmap(QPixmap::fromImage(off), QIcon::Disabled, QIcon::Off);
        looks.addPixmap(QPixmap::fromImage(down), QIcon::Disabled, QIcon::On);
        ShowPicture(button, looks);
    };
    threeLooks(m_airStrike, "TOOL_AIR");
    threeLooks(m_cancel, "TOOL_CANCEL");
    m_pictures = true;
}

QToolButton* Win32ToolPalette::MakeButton(const char* caption, const char* tip, int id)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("control%1").arg(id));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setToolTip(tip);
    button->setCheckable(true);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void Win32ToolPalette::SetPressed(std::int32_t index)
{
    // Only the buttons made are visited, whatever the count says.
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        QToolButton* button = m_buttons[i];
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
    SetCurrentTool(tool);
    SelectTool(tool);
    if (tool == ToolId::kAirStrike && m_airStrike != nullptr)
        SetPressed(0);
    else if (tool == ToolId::kSep)
        SetPressed(static_cast<std::int32_t>(m_buttons.size()) - 1);
}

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
        SetPressed(-1);
    }
}
