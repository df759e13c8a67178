#pragma once

#include "shell/FGFloatingDialog.h"

class FGMessageTab;
class FGGameWindow;
class GameDocument;

// The message log, the floating dialog of type 6: the message tab alone with
// a close button. The game window's dialog lists keep whether it is up and
// its place.
class FGMsgLogDialog final : public FGFloatingDialog
{
public:
    static constexpr int kDialogType = 6;
    static constexpr const char* kPositionKey = "Scenario Message Log Position";

    FGMsgLogDialog(GameDocument& document, FGGameWindow* gameWindow);
    ~FGMsgLogDialog() override;

    FGMessageTab* GetTab() const { return m_tab; }
    // Up, the log takes the reports off the map; hidden, it puts the
    // player's reports back over the map.
    void ShowDialog(bool followSelection) override;
    void Hide(bool destroyControls) override;

private:
    void FlipMapMessages();

    FGMessageTab* m_tab = nullptr;
};
