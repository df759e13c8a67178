#pragma once

#include "shell/FGDataDialog.h"

#include <QPointer>

class FGCrossingPointDlgPane;
class GameDocument;

// The crossing data dialog (type 15): one bridge, ferry or crossing place.
// The game window's main one follows the crossing selected on the map; an
// extra copy keeps the crossing it was opened on. Hidden with the others it
// comes back with the same crossing; closed with OK it starts again from the
// current selection.
class FGCrossingPointViewDialog final : public FGDataDialog
{
public:
    static constexpr std::int32_t kDialogType = 15;
    static constexpr const char* kPositionKey = "Crossing Data Position";

    FGCrossingPointViewDialog(FGGameWindow* window, GameDocument* document);
    ~FGCrossingPointViewDialog() override;

    // Hands the pane a crossing (its object ID, 0 for none).
    void ShowCrossing(std::int32_t crossingID);
    std::int32_t GetShownCrossing() const;
    std::int32_t GetRememberedCrossing() const noexcept { return m_remembered; }
    FGCrossingPointDlgPane* GetPane() const;
    void FollowSelection() override;

protected:
    void CreateContent() override;
    void RefreshContent() override;
    void OnHide(bool closing) override;

private:
    GameDocument* m_gameDocument;
    QPointer<FGCrossingPointDlgPane> m_pane;
    std::int32_t m_remembered = 0;
};
