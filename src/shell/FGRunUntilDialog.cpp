/*
 * Lets the player step a chosen time up and down and hands it to the document as the time to run
 * until. The choice starts at the game clock, and the step buttons hold it between the clock and
 * the scenario's end. While the dialog is open the document's minute notices push the choice
 * forward whenever the clock overtakes it. On OK the choice is compared with the clock once more,
 * and the dialog closes only if it is not in the past.
 */
#include "shell/FGRunUntilDialog.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "mapview/GameTimeText.h"
#include "scenario/ScenScenario.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <array>

namespace
{
// One step button: its control number, caption, signed step in minutes and grid cell. Row 1 is
// left free for the time label, which spans the three button columns.
struct StepButton
{
    int id;
    const char* text;
    std::int32_t minutes;
    int row;
    int column;
};

// "+" above the time, "-" below it; hours on the left, minutes on the right.
constexpr std::array<StepButton, 6> kSteps = {{{1146, "+1 Hour", 60, 0, 0},
                                               {1144, "+10 Mins", 10, 0, 1},
                                               {1142, "+1 Min", 1, 0, 2},
                                               {1145, "-1 Hour", -60, 2, 0},
                                               {1143, "-10 Mins", -10, 2, 1},
                                               {1141, "-1 Min", -1, 2, 2}}};
} // namespace

FGRunUntilDialog::FGRunUntilDialog(GameDocument& document, QWidget* parent) : QDialog(parent), m_document(document)
{
    setObjectName(QStringLiteral("dialog%1").arg(kResource));
    setWindowTitle("Run Until");
    m_chosen = Now();
    auto* grid = new QGridLayout(this);
    for (const StepButton& step : kSteps) {
        auto* button = new QPushButton(step.text, this);
        button->setObjectName(QStringLiteral("control%1").arg(step.id));
        // A focused auto-default button would take the Enter key, which is meant for OK.
        button->setAutoDefault(false);
        grid->addWidget(button, step.row, step.column);
        const std::int32_t minutes = step.minutes;
        connect(button, &QPushButton::clicked, this, [this, minutes] { Step(minutes); });
    }
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("control%1").arg(kTimeTextId));
    m_time->setAlignment(Qt::AlignCenter);
    QFont big = m_time->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    m_time->setFont(big);
    grid->addWidget(m_time, 1, 0, 1, 3);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("control1");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("control2");
    grid->addWidget(ok, 0, 3);
    grid->addWidget(cancel, 2, 3);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    // Needs both m_chosen and m_time, so it comes after they are set. Observing starts last, when
    // a notice can already find a finished label.
    ShowTime();
    m_document.Attach(this);
    m_observing = true;
}

FGRunUntilDialog::~FGRunUntilDialog()
{
    if (m_observing)
        m_document.Detach(this);
}

// The event thread's run state is preferred; without a thread the current scenario's time serves,
// and without a scenario an unset time.
FPDateTime FGRunUntilDialog::Now() const
{
    const GameEventThread* thread = m_document.GetEventThread();
    if (thread != nullptr)
        return FPDateTime::FromMinutes(thread->GetRunState().gameMinutes);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

void FGRunUntilDialog::ShowTime()
{
    m_time->setText(QString::fromStdString(GameTimeText::Format(m_chosen)));
}

// A step back is checked against the clock only, and a step forward against the end only. With the
// clock at 600 and 630 chosen, -60 asks for 570, so the choice is held at 600 with a beep and the
// result is false; +10 from there gives 610 and true. An unset end puts no upper bound on the
// choice.
bool FGRunUntilDialog::Step(std::int32_t minutes)
{
    const FPDateTime now = Now();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime end = scenario != nullptr ? scenario->GetEndTime() : FPDateTime();
    // In minutes as a signed 64-bit count, so no step wraps the unsigned time.
    const std::int64_t wanted = static_cast<std::int64_t>(m_chosen.GetMinutes()) + minutes;
    bool held = false;
    std::int64_t chosen = wanted;
    if (minutes < 0 && wanted < static_cast<std::int64_t>(now.GetMinutes())) {
        chosen = now.GetMinutes();
        held = true;
    } else if (minutes > 0 && end.IsSet() && wanted > static_cast<std::int64_t>(end.GetMinutes())) {
        chosen = end.GetMinutes();
        held = true;
    }
    if (held)
        QApplication::beep();
    // The cast back loses no sign: a step back cannot end below the clock, which is itself an
    // unsigned count of minutes.
    m_chosen = FPDateTime::FromMinutes(static_cast<std::uint32_t>(chosen));
    ShowTime();
    return !held;
}

bool FGRunUntilDialog::Apply()
{
    m_refusal.clear();
    // The clock is read again because it may have moved since the last step. A time equal to the
    // clock is accepted.
    if (m_chosen < Now()) {
        m_refusal = kPastTimeMessage;
        return false;
    }
    m_document.SetLocalRunUntil(m_chosen);
    return true;
}

void FGRunUntilDialog::accept()
{
    if (Apply()) {
        QDialog::accept();
        return;
    }
    // The call returns only when the message is dismissed, so the clock must be read after it, not
    // before.
    QMessageBox::warning(this, windowTitle(), m_refusal);
    // The clock has moved on: show where it stands now.
    m_chosen = Now();
    ShowTime();
}

void FGRunUntilDialog::Update(std::int32_t code, void* data)
{
    // Drops the flag so that the destructor does not detach from a document that is being
    // destroyed.
    if (code == kFPSubjectDestroyedCode && data == static_cast<FPSubject*>(&m_document)) {
        m_observing = false;
        return;
    }
    if (code != kMinuteCode)
        return;
    const FPDateTime now = Now();
    // Only a choice the clock has overtaken moves: at clock 605 a choice of 604 becomes 605, while
    // one of 640 stays.
    if (now > m_chosen)
        m_chosen = now;
    ShowTime();
}
