#pragma once

#include <QDialog>

class FGMessageTab;
class GameDocument;

// The message log, the floating dialog of type 6: the message tab alone with
// a close button. Its place is kept in the profile.
class FGMsgLogDialog final : public QDialog
{
public:
    static constexpr int kDialogType = 6;
    static constexpr const char* kSection = "UI Options";
    static constexpr const char* kPositionKey = "Scenario Message Log Position";

    FGMsgLogDialog(GameDocument& document, QWidget* gameWindow);
    ~FGMsgLogDialog() override;

    FGMessageTab* GetTab() const { return m_tab; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void SavePosition();

    FGMessageTab* m_tab = nullptr;
};
