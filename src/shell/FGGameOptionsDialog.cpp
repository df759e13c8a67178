/*
 * Wraps the options tab in a dialog. The constructor only sets the caption and adds the button;
 * OnInitDialog makes the tab and then sizes the window around both.
 */
#include "shell/FGGameOptionsDialog.h"

#include "frontend/KXButtonControl.h"
#include "shell/FGOptionsTab.h"

#include <QDialog>
#include <QPushButton>

FGGameOptionsDialog::FGGameOptionsDialog(QWidget* parent, FGGameWindow& window)
    : KXWidgetDialog(kResourceID, parent), m_gameWindow(window)
{
    SetCaption("Game Options");
    GetWindow()->setObjectName("gameOptions");
    AddButton(kOkButton, "Close");
}

FGGameOptionsDialog::~FGGameOptionsDialog() = default;

void FGGameOptionsDialog::OnInitDialog()
{
    KXWidgetDialog::OnInitDialog();
    QDialog* window = GetWindow();
    // A repeated call lays the window out again but makes no second tab.
    if (!m_controlsReady) {
        m_tab = FGOptionsTab::Create(kHorizontalMargin, kVerticalMargin, window, m_gameWindow);
        m_controlsReady = true;
    }
    const QRect tab = m_tab->geometry();
    auto* close = dynamic_cast<KXButtonControl*>(GetControl(kOkButton));
    QPushButton* button = close != nullptr ? close->GetWidget() : nullptr;
    int buttonHeight = 0;
    if (button != nullptr) {
        button->resize(button->sizeHint());
        buttonHeight = button->height();
        // Right-aligned with the tab, its top on the tab's bottom edge.
        button->move(tab.left() + tab.width() - button->width(), tab.height() + kVerticalMargin);
    }
    // A tab 400 by 300 at top 4 with a button 24 high gives 412 by 4 + 300 + 4 + 24 + 22 = 354.
    // Without a button its height counts as 0.
    window->setFixedSize(tab.width() + 2 * kHorizontalMargin,
                         tab.top() + tab.height() + kVerticalMargin + buttonHeight + kCaptionHeight);
}
