#pragma once

#include <QDialog>

#include <memory>
#include <string>

class EstabForceIcon;
class ForceIconCtrl;
class QLineEdit;

// The modal dialog in which a unit's designation is typed, with the symbol
// as it was and as it will be. A text the symbol font cannot draw, or too
// wide for the symbol, is refused with a beep.
class ForceDesignationDialog final : public QDialog
{
public:
    ForceDesignationDialog(const EstabForceIcon& icon, const std::string& designation, QWidget* parent = nullptr);
    ~ForceDesignationDialog() override;

    const std::string& GetDesignation() const noexcept { return m_designation; }
    QLineEdit* GetDesignationEdit() const noexcept { return m_edit; }
    ForceIconCtrl* GetOldSymbol() const noexcept { return m_oldSymbol; }
    ForceIconCtrl* GetNewSymbol() const noexcept { return m_newSymbol; }

private:
    void RefreshPreviews();
    void OnTextChanged(const QString& text);

    std::unique_ptr<EstabForceIcon> m_icon;
    std::string m_designation;
    std::string m_oldDesignation;
    QLineEdit* m_edit = nullptr;
    ForceIconCtrl* m_oldSymbol = nullptr;
    ForceIconCtrl* m_newSymbol = nullptr;
    bool m_restoring = false;
};
