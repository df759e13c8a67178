/*
 * Shows the game minute the simulation thread has published, reading it afresh whenever the
 * document announces a new one. It observes the document from construction until either of them
 * goes.
 */
#include "shell/FGGameTimeControl.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "mapview/GameTimeText.h"

FGGameTimeControl::FGGameTimeControl(GameDocument& document, QWidget* parent) : QLabel(parent), m_document(document)
{
    setObjectName("gameClock");
    setFixedSize(kWidth, kHeight);
    setAlignment(Qt::AlignCenter);
    m_document.Attach(this);
    m_observing = true;
    // Fills the label now, as a paused game may send no minute for a while.
    Refresh();
}

FGGameTimeControl::~FGGameTimeControl()
{
    if (m_observing)
        m_document.Detach(this);
}

void FGGameTimeControl::Refresh()
{
    const GameEventThread* thread = m_document.GetEventThread();
    // Without a thread the previous text and tool tip stay.
    if (thread == nullptr)
        return;
    const FPDateTime now = FPDateTime::FromMinutes(thread->GetRunState().gameMinutes);
    setText(QString::fromStdString(GameTimeText::Format(now)));
    std::string tip;
    now.GetLongText(tip);
    setToolTip(QString::fromStdString(tip));
}

void FGGameTimeControl::Update(std::int32_t code, void* data)
{
    if (code == kFPSubjectDestroyedCode && data == static_cast<FPSubject*>(&m_document)) {
        m_observing = false;
        return;
    }
    if (code == kMinuteCode)
        Refresh();
}
