#pragma once

#include "foundation/FPObserver.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class FGGameSpeedRadioButton;
class GameDocument;
class QButtonGroup;
class QPushButton;

// The four speed buttons and the run-until button "R": the player pauses the
// game, picks one of the running speeds (Shift with any button: the fastest)
// or runs until a chosen time. The selected button is the speed asked for;
// the marked one is the speed the simulation actually runs at, so a pause
// shows as marked only once the simulation has taken it.
class FGGameSpeedControl final : public QWidget, public FPObserver
{
public:
    static constexpr int kWidth = 83;
    static constexpr int kHeight = 18;
    static constexpr int kRunUntilId = 32788;
    static constexpr std::int32_t kRequestedSpeedCode = 9006;
    static constexpr std::int32_t kEffectiveSpeedCode = 9007;
    static constexpr std::int32_t kHaltedCode = 9011;

    // Reads the speeds and observes the document until destroyed.
    FGGameSpeedControl(GameDocument& document, QWidget* parent);
    ~FGGameSpeedControl() override;

    // What the holder does with a speed the player asked for (the controls
    // box hands it to the document).
    void SetSpeedRequestHandler(std::function<void(std::int32_t)> handler) { m_onRequest = std::move(handler); }
    std::int32_t GetRequestedSpeed() const noexcept { return m_requestedSpeed; }
    std::int32_t GetShownEffectiveSpeed() const noexcept { return m_shownEffectiveSpeed; }
    FGGameSpeedRadioButton* GetButton(int index) const { return m_buttons[static_cast<std::size_t>(index)]; }
    QPushButton* GetRunUntilButton() const { return m_runUntil; }

    void Update(std::int32_t code, void* data) override;

    // A speed button was clicked (Shift held or not).
    void OnSpeedButton(int index, bool shift);
    // The run-until button: the dialog, then the button pressed when it was confirmed.
    void OnRunUntil();
    void OnRequestedSpeedChanged();
    void OnEffectiveSpeedChanged(std::int32_t effective);
    void MarkEffectiveSpeed(std::int32_t speed);

private:
    void SelectButton(std::int32_t speed);
    void ReleaseRunUntil();

    GameDocument& m_document;
    std::array<FGGameSpeedRadioButton*, 4> m_buttons{};
    QButtonGroup* m_group = nullptr;
    QPushButton* m_runUntil = nullptr;
    std::int32_t m_requestedSpeed = 0;
    std::int32_t m_shownEffectiveSpeed = 0;
    bool m_observing = false;
    std::function<void(std::int32_t)> m_onRequest;
};
