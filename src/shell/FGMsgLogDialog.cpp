#include "shell/FGMsgLogDialog.h"

#include "platform/FPSettingsStore.h"
#include "shell/FGMessageTab.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cstring>

FGMsgLogDialog::FGMsgLogDialog(GameDocument& document, QWidget* gameWindow) : QDialog(gameWindow, Qt::Tool)
{
    setObjectName("messageLog");
    setWindowTitle("Message Log");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_tab = new FGMessageTab(document, this);
    layout->addWidget(m_tab, 1);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("control1");
    close->setAutoDefault(false);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, [this] { hide(); });
    resize(480, 200);
    QPoint place;
    const auto stored = FPSettingsStore::Get().GetBinary(kSection, kPositionKey);
    if (stored && stored->size() == 8) {
        std::int32_t xy[2];
        std::memcpy(xy, stored->data(), sizeof xy);
        for (const QScreen* screen : QGuiApplication::screens())
            if (screen->virtualGeometry().contains(QPoint(xy[0], xy[1])))
                place = QPoint(xy[0], xy[1]);
    }
    move(place);
}

FGMsgLogDialog::~FGMsgLogDialog()
{
    SavePosition();
}

void FGMsgLogDialog::SavePosition()
{
    const std::int32_t xy[2] = {pos().x(), pos().y()};
    std::vector<std::uint8_t> bytes(sizeof xy);
    std::memcpy(bytes.data(), xy, sizeof xy);
    FPSettingsStore::Get().PutBinary(kSection, kPositionKey, bytes);
}

void FGMsgLogDialog::hideEvent(QHideEvent* event)
{
    SavePosition();
    QDialog::hideEvent(event);
}
