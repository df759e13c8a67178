#include "tools/Win32ToolPalette.h"

#include "tools/ToolState.h"

#include <QGridLayout>
#include <QToolButton>

#include <array>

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
}

QToolButton* Win32ToolPalette::MakeButton(const char* caption, const char* tip, int id)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("control%1").arg(id));
    button->setText(caption);
    button->setToolTip(tip);
    button->setCheckable(true);
    button->setFixedSize(id == 1426 ? 2 * kButtonWidth : kButtonWidth, kButtonHeight);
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
