/*
 * Turns clicks into speed requests and shows what the simulation made of them. A click passes
 * through OnSpeedButton to the holder's handler; the answer comes back as a document notification
 * through Update, which moves the selection and the mark. Speeds run from 0 to 4 but there are
 * four buttons, so 3 and 4 share the last one, and the two remembered speeds keep the difference.
 */
#include "shell/FGGameSpeedControl.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "mapview/GameTimeText.h"
#include "net/GNNetwork.h"
#include "scenario/ScenHumanPlayer.h"
#include "shell/FGGameSpeedRadioButton.h"
#include "shell/FGRunUntilDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>

namespace
{
constexpr const char* kRunUntilTip = "Run Until";

// The player's requested speed as the speed manager counts it: the fastest
// while the player's run-until time lies ahead.
std::int32_t RequestedSpeedOf(const GameDocument& document)
{
    const FPDateTime until = document.GetLocalRunUntil();
    const GameEventThread* thread = document.GetEventThread();
    // With the clock at minute 1000 and a run-until of 1200 this gives 4; from minute 1200 on the
    // local speed counts again.
    if (until.IsSet() && thread != nullptr && thread->GetRunState().gameMinutes < until.GetMinutes())
        return 4;
    return document.GetLocalSpeed();
}

// The speed the simulation last took, as its run state publishes it.
std::int32_t CommittedSpeedOf(const GameDocument& document)
{
    const GameEventThread* thread = document.GetEventThread();
    // Without a simulation thread the game counts as paused.
    return thread != nullptr ? thread->GetRunState().speed : 0;
}
} // namespace

FGGameSpeedControl::FGGameSpeedControl(GameDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document)
{
    setObjectName("gameSpeed");
    setFixedSize(kWidth, kHeight + 1);
    m_requestedSpeed = RequestedSpeedOf(document);
    m_shownEffectiveSpeed = CommittedSpeedOf(document);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (int index = 0; index < 4; ++index) {
        auto* button = new FGGameSpeedRadioButton(index, this);
        m_buttons[static_cast<std::size_t>(index)] = button;
        m_group->addButton(button, 1001 + index);
        // clicked comes from a press, not from setChecked, so the code can move the selection
        // without sending a request.
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            OnSpeedButton(index, (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
        });
    }
    m_buttons[0]->setToolTip("Pause");
    m_runUntil = new QPushButton("R", this);
    m_runUntil->setObjectName(QStringLiteral("control%1").arg(kRunUntilId));
    m_runUntil->setGeometry(64, 0, 18, 19);
    m_runUntil->setCheckable(true);
    m_runUntil->setFocusPolicy(Qt::NoFocus);
    m_runUntil->setToolTip(kRunUntilTip);
    connect(m_runUntil, &QPushButton::clicked, this, [this] { OnRunUntil(); });
    // The two players of a network game agree their speeds; neither runs ahead alone.
    const GNNetwork* network = GetCurrentNetwork();
    m_runUntil->setEnabled(network == nullptr || !network->IsMultiplayer());
    SelectButton(m_requestedSpeed);
    MarkEffectiveSpeed(m_shownEffectiveSpeed);
    // Attached last, because Update works on the buttons and they must all exist by then.
    m_document.Attach(this);
    m_observing = true;
}

FGGameSpeedControl::~FGGameSpeedControl()
{
    // False once the document has announced its end, so a document already gone is not touched.
    if (m_observing)
        m_document.Detach(this);
}

void FGGameSpeedControl::Update(std::int32_t code, void* data)
{
    // data is compared as the FPSubject address, which can differ from the address of the whole
    // document.
    if (code == kFPSubjectDestroyedCode && data == static_cast<FPSubject*>(&m_document)) {
        m_observing = false;
        return;
    }
    if (code == kRequestedSpeedCode) {
        OnRequestedSpeedChanged();
    } else if (code == kEffectiveSpeedCode) {
        // The speed the simulation has just committed to.
        OnEffectiveSpeedChanged(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(data)));
    } else if (code == kHaltedCode) {
        // Marked before the buttons are disabled: the pause button stays selected, so it keeps its
        // normal picture while the others show the disabled one.
        MarkEffectiveSpeed(0);
        for (FGGameSpeedRadioButton* button : m_buttons)
            button->setEnabled(false);
    }
}

void FGGameSpeedControl::SelectButton(std::int32_t speed)
{
    // Speed 4 checks the fourth button, but the field below keeps the 4.
    m_buttons[static_cast<std::size_t>(std::clamp(speed, 0, 3))]->setChecked(true);
    m_requestedSpeed = speed;
}

void FGGameSpeedControl::OnSpeedButton(int index, bool shift)
{
    const std::int32_t speed = shift ? 4 : index;
    const ScenHumanPlayer* player = m_document.GetPlayer();
    // A player with total staff support may change the speed even when unable to give orders.
    const bool staffRun = player != nullptr && player->GetStaffSupport() == ScenHumanPlayer::kTotalStaffSupport;
    if (!m_document.CanGiveOrders() && !staffRun) {
        // Refused: the buttons go back to the speed asked for before.
        SelectButton(m_requestedSpeed);
        return;
    }
    SelectButton(speed);
    if (m_onRequest)
        m_onRequest(speed);
}

void FGGameSpeedControl::OnRunUntil()
{
    FGRunUntilDialog dialog(m_document, window());
    if (dialog.exec() != QDialog::Accepted) {
        // The click has already toggled the button, so a cancelled dialog must restore it: pressed
        // only if an earlier run-until still lies ahead.
        m_runUntil->setChecked(RequestedSpeedOf(m_document) == 4 && m_document.GetLocalRunUntil().IsSet());
        return;
    }
    m_runUntil->setChecked(true);
    std::string text;
    m_document.GetLocalRunUntil().GetDateTimeText(text);
    m_runUntil->setToolTip(QString::fromStdString(text));
}

void FGGameSpeedControl::ReleaseRunUntil()
{
    m_runUntil->setChecked(false);
    m_runUntil->setToolTip(kRunUntilTip);
}

void FGGameSpeedControl::OnRequestedSpeedChanged()
{
    // Released first; the call at the end presses it again if the simulation is still at speed 4
    // with a time set.
    ReleaseRunUntil();
    const std::int32_t speed = RequestedSpeedOf(m_document);
    if (speed != m_requestedSpeed)
        SelectButton(speed);
    OnEffectiveSpeedChanged(CommittedSpeedOf(m_document));
}

void FGGameSpeedControl::OnEffectiveSpeedChanged(std::int32_t effective)
{
    const FPDateTime until = m_document.GetLocalRunUntil();
    // Speed 4 without a time, as after a Shift click, matches neither branch and leaves the
    // run-until button as it is.
    if (effective == 4 && until.IsSet()) {
        m_runUntil->setChecked(true);
        m_runUntil->setToolTip(QString::fromStdString(GameTimeText::Format(until)));
    } else if (effective != 4) {
        ReleaseRunUntil();
    }
    if (effective != m_shownEffectiveSpeed)
        MarkEffectiveSpeed(effective);
}

void FGGameSpeedControl::MarkEffectiveSpeed(std::int32_t speed)
{
    speed = std::clamp(speed, 0, 4);
    // The button group keeps only the check exclusive, so the old mark has to be cleared by hand.
    for (FGGameSpeedRadioButton* button : m_buttons)
        button->SetMarked(false);
    FGGameSpeedRadioButton* shown = m_buttons[static_cast<std::size_t>(std::min(speed, 3))];
    shown->SetMarked(true);
    shown->setChecked(true);
    // Keeps 4 apart from 3 although both show on one button, so a later change between them is
    // still noticed. The requested speed follows, as the selection has just moved too.
    m_shownEffectiveSpeed = speed;
    m_requestedSpeed = speed;
}
