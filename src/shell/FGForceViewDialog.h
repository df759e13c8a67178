#pragma once

#include "anim/GameAnimForceData.h"
#include "shell/FGDataDialog.h"

#include <QPointer>

class FGForceSummaryDlgPane;
class GameAnimForceObject;

// The floating force data dialog (type 12): the force summary of the
// selected unit. The game window's main one follows the selection; an extra
// copy keeps the unit it was opened with. Hidden with the other dialogs it
// comes back with the same unit and tab; closed with OK it starts again from
// the current selection. The arrow keys act on the map while it has the
// focus, so the player can step through units and read each.
class FGForceViewDialog final : public FGDataDialog
{
public:
    static constexpr std::int32_t kDialogType = 12;
    static constexpr const char* kPositionKey = "Force Data Position";

    FGForceViewDialog(FGGameWindow* window, FPSubject* document);
    ~FGForceViewDialog() override;

    // Hands the pane a newly selected unit (with the number selected now).
    void ShowForce(GameAnimForceObject* force);
    GameAnimForceObject* GetShownForce() const;
    GameAnimForceObject* GetSelectedForce() const;
    int GetRememberedTab() const noexcept { return m_rememberedTab; }
    void SetRememberedTab(int tab) noexcept { m_rememberedTab = tab; }
    const GameAnimForceData::Link& GetRememberedForce() const noexcept { return m_rememberedForce; }
    FGForceSummaryDlgPane* GetPane() const;

    // The main dialog follows the selection: a new first unit, or a new
    // number of units, is handed over.
    void FollowSelection() override;

protected:
    void CreateContent() override;
    void RefreshContent() override;
    void OnHide(bool closing) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<FGForceSummaryDlgPane> m_pane;
    GameAnimForceData::Link m_rememberedForce;
    int m_rememberedTab = -1;
};
