#include "shell/FGMsgLogDialog.h"

#include "anim/Win32GameView.h"
#include "mapview/Win32MapView.h"
#include "shell/FGGameWindow.h"
#include "shell/FGMessageTab.h"

#include <algorithm>

#include <QPushButton>
#include <QVBoxLayout>

FGMsgLogDialog::FGMsgLogDialog(GameDocument& document, FGGameWindow* gameWindow)
    : FGFloatingDialog(kDialogType, kPositionKey, gameWindow)
{
    setObjectName("messageLog");
    setWindowTitle("Message Log");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_tab = FGMessageTab::CreateInDialog(4, 4, document, this);
    layout->addWidget(m_tab, 1);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("control1");
    close->setAutoDefault(false);
    layout->addWidget(close, 0, Qt::AlignRight);
    // Closing is the dialog's OK: the game window closes it in its lists.
    connect(close, &QPushButton::clicked, this, [this] { OnOK(nullptr); });
    // A strip of the map, not a third of it, in the smaller windows.
    QSize room(480, 200);
    if (gameWindow != nullptr) {
        const QRect map = gameWindow->GetMapArea();
        room = room.boundedTo(QSize(std::max(240, map.width() / 2 - 16), std::max(120, map.height() / 4)));
    }
    resize(room);
}

FGMsgLogDialog::~FGMsgLogDialog() = default;

void FGMsgLogDialog::FlipMapMessages()
{
    FGGameWindow* window = GetGameWindow();
    if (auto* view = window != nullptr ? dynamic_cast<Win32GameView*>(window->GetMapView()) : nullptr)
        view->ToggleMessageDisplay();
}

void FGMsgLogDialog::ShowDialog(bool followSelection)
{
    // While the log is up it shows the reports instead of the map; only a
    // log coming up flips the map's display, so the two stay paired.
    const bool comingUp = !IsShowing();
    if (comingUp)
        FlipMapMessages();
    FGFloatingDialog::ShowDialog(followSelection);
    if (comingUp && GetGameWindow() != nullptr)
        GetGameWindow()->ClearMapMessages();
}

void FGMsgLogDialog::Hide(bool destroyControls)
{
    const bool goingDown = IsShowing();
    FGFloatingDialog::Hide(destroyControls);
    if (!goingDown)
        return;
    FlipMapMessages();
    // The reports that came while the log was up were posted to the map
    // too: emptied first, so the player's reports go up once each.
    if (FGGameWindow* window = GetGameWindow(); window != nullptr && !window->IsClosing()) {
        window->ClearMapMessages();
        window->RepostMapMessages();
    }
}

