#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPObserver.h"

#include <QDialog>

#include <cstdint>

class GameDocument;
class QLabel;

// The player picks a game time up to which the game runs at full speed and
// then pauses by itself: six step buttons move the chosen time, which never
// falls behind the game clock nor passes the scenario's end, and OK hands it
// to the game. A time the clock has passed by the moment of OK is refused
// with a message and the dialog stays open. Modal; the game's 9003 keeps it
// in step with the clock while it is open.
class FGRunUntilDialog final : public QDialog, public FPObserver
{
public:
    static constexpr int kResource = 1909;
    static constexpr int kTimeTextId = 1140;
    static constexpr std::int32_t kMinuteCode = 9003;
    static constexpr const char* kPastTimeMessage =
        "The game has already passed that time. Choose a later time to run until.";

    FGRunUntilDialog(GameDocument& document, QWidget* parent);
    ~FGRunUntilDialog() override;

    FPDateTime GetChosenTime() const noexcept { return m_chosen; }
    // Moves the chosen time by the minutes, held between the clock and the
    // scenario's end; false (with a beep) when it was held.
    bool Step(std::int32_t minutes);
    // Hands the chosen time to the game and closes; false (the time lies in
    // the past) leaves the dialog open with the message shown.
    bool Apply();
    // The last refusal's message, empty when none.
    const QString& GetRefusal() const noexcept { return m_refusal; }

    void Update(std::int32_t code, void* data) override;
    void accept() override;

private:
    FPDateTime Now() const;
    void ShowTime();

    GameDocument& m_document;
    FPDateTime m_chosen;
    QLabel* m_time = nullptr;
    QString m_refusal;
    bool m_observing = false;
};
