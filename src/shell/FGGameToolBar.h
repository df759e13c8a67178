#pragma once

#include "foundation/FPObserver.h"

#include <QWidget>
#include <QtContainerFwd>

#include <cstdint>
#include <functional>

class GameDocument;
class QPushButton;


// The game menu, surrender and minimise. The surrender button reads
// "Surrender", or "Accept\n\rSurrender" while the enemy's offer stands; once
// the game is over it reads "AAR" and opens the end-of-game report; after the
// connection to the other player is lost it is disabled. Its clicks are the
// game window's commands with the buttons' ids (1471, 1492, 1468).
class FGGameToolBar final : public QWidget, public FPObserver
{
public:
    static constexpr std::int32_t kMenuId = 1471;
    static constexpr std::int32_t kSurrenderId = 1492;
    static constexpr std::int32_t kMinimiseId = 1468;
    static constexpr std::int32_t kButtonCode = 1001;
    static constexpr std::int32_t kGameOverReportCode = 9009;
    static constexpr std::int32_t kHaltedCode = 9011;
    static constexpr std::int32_t kSurrenderStateCode = 78004;
    static constexpr int kButtonHeight = 24;
    // The texts the surrender button shows by the game's state.
    static constexpr const char* kSurrenderText = "Surrender";
    static constexpr const char* kAcceptSurrenderText = "Accept\n\rSurrender";
    static constexpr const char* kReportText = "AAR";

    // command: the game window's command of a control id.
    FGGameToolBar(GameDocument& document, std::function<void(std::int32_t)> command, QWidget* parent);
    ~FGGameToolBar() override;

    QPushButton* GetMenuButton() const { return m_menu; }
    QPushButton* GetSurrenderButton() const { return m_surrender; }
    QPushButton* GetMinimiseButton() const { return m_minimise; }
    // False for a notification the bar leaves to the window's base handling
    // (the default push buttons 1 and 2 among them): nothing follows.
    bool ReceiveNotification(std::int32_t code, std::int32_t controlId);
    // The surrender button from the game's state.
    void RefreshSurrender();
    void Update(std::int32_t code, void* data) override;

    // The size a button needs to show each of the texts whole in the bar's
    // font and style (never lower than kButtonHeight), and the bar's size
    // with its buttons side by side.
    QSize ButtonSizeFor(const QPushButton& button, const QStringList& texts) const;
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Sizes the buttons to their texts in the bar's font.
    void LayOutButtons();

    GameDocument& m_document;
    std::function<void(std::int32_t)> m_command;
    QPushButton* m_menu = nullptr;
    QPushButton* m_surrender = nullptr;
    QPushButton* m_minimise = nullptr;
};
