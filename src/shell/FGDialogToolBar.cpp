/*
 * Builds a row of buttons from one table and turns each click into a call of one of two callbacks.
 * The position in the table settles everything: entry i has the control id kFirstId + i and stands
 * for dialog type i + 1, except the last, which acts on all dialogs. Clicks pass through
 * ReceiveNotification, so a notification sent there directly has the same effect.
 */
#include "shell/FGDialogToolBar.h"

#include <QMouseEvent>
#include <QPushButton>

namespace
{
struct DialogBarEntry
{
    const char* caption;
    const char* tip;
};

// Keep the order, since it gives the ids and dialog types, and keep "All" last, where
// ReceiveNotification expects it.
constexpr std::array<DialogBarEntry, FGDialogToolBar::kButtons> kDialogBarEntries = {{
    {"Cntl", "Shift 1 - Controls Dialog"},
    {"Tool", "Shift 2 - Tools Dialog"},
    {"Ord", "Shift 3 - Orders Dialog"},
    {"OB", "Shift 4 - Orbat Dialog"},
    {"Plan", "Shift 5 - Plans Dialog"},
    {"Msg", "Shift 6 - Message Log Dialog"},
    {"FS", "Shift 7 - Fire Support Dialog"},
    {"Brf", "Shift 8 - Briefings Dialog"},
    {"Obj", "Shift 9 - Objectives Dialog"},
    {"Rnf", "Shift 0 - Reinforcements Dialog"},
    {"Sup", "Shift - - Supply Dialog"},
    {"1FD", "Shift [ - First Force Data Dialog"},
    {"1TE", "Shift ] - First Task Edit Dialog"},
    {"1TV", "Shift \\ - First Task View Dialog"},
    {"1CP", "Shift ; - First Crossing Point Dialog"},
    {"All", "Shift = (+) - Hide or bring back all dialogs"},
}};
} // namespace

int FGDialogToolBar::ButtonWidth(int screenWidth)
{
    // The division drops the remainder: 1920 gives 25 + 554 / 16 = 59, while up to 1381 the width
    // stays 25.
    return 25 + (screenWidth >= 1367 ? (screenWidth - 1366) / 16 : 0);
}

int FGDialogToolBar::ExtraWidth(int screenWidth)
{
    // This is the growth of all sixteen buttons together, with the same rounding as ButtonWidth:
    // 1920 gives 16 * 34 = 544. Change the two together, or the buttons no longer fit the bar.
    return screenWidth >= 1367 ? 16 * ((screenWidth - 1366) / 16) : 0;
}

FGDialogToolBar::FGDialogToolBar(int screenWidth, std::function<void(std::int32_t)> toggle, std::function<void()> all,
                                 QWidget* parent)
    : QWidget(parent), m_toggle(std::move(toggle)), m_all(std::move(all)), m_extraWidth(ExtraWidth(screenWidth))
{
    setObjectName(QStringLiteral("dialogToolBar"));
    const int width = ButtonWidth(screenWidth);
    for (std::size_t i = 0; i < kDialogBarEntries.size(); ++i) {
        const std::int32_t id = kFirstId + static_cast<std::int32_t>(i);
        auto* button = new QPushButton(QString::fromLatin1(kDialogBarEntries[i].caption), this);
        button->setObjectName(QStringLiteral("control%1").arg(id));
        // Buttons stand 2 apart: at width 25 they start at 2, 29, 56 and so on, and the last ends
        // at 432 of the bar's 436.
        button->setGeometry(2 + static_cast<int>(i) * (width + 2), 1, width, 24);
        // A click must not take the keyboard focus from the widget that has it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(QString::fromLatin1(kDialogBarEntries[i].tip));
        connect(button, &QPushButton::clicked, this, [this, id] { ReceiveNotification(kButtonCode, id); });
        m_buttons[i] = button;
    }
    resize(kBaseWidth + m_extraWidth, 26);
}

bool FGDialogToolBar::ReceiveNotification(std::int32_t code, std::int32_t controlId)
{
    if (code != kButtonCode || controlId == 1 || controlId == 2)
        return false;
    // For example 6835 toggles type 1, 6849 toggles type 15 and 6850 calls m_all.
    const std::int32_t index = controlId - kFirstId;
    if (index < 0 || index >= kButtons)
        return false;
    if (index == kButtons - 1) {
        if (m_all)
            m_all();
    } else if (m_toggle) {
        m_toggle(index + 1);
    }
    // One of the bar's own buttons counts as handled even when its callback is empty.
    return true;
}

void FGDialogToolBar::mousePressEvent(QMouseEvent* event)
{
    // A right click on the bar itself does nothing.
    event->accept();
}
