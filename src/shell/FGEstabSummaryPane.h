#pragma once

#include "foundation/FPSubject.h"
#include "pod/CPodFloat.h"
#include "shell/EquipmentRow.h"

#include <QRect>
#include <QWidget>

class EstabVehicle;
class FPImage;
class EstabWeapon;
class QLabel;
class QListWidget;
class QTabWidget;

// The establishment data of one row of a unit's equipment list: a weapon, a
// vehicle, or a row without an item (basic supply, ammunition, fuel, bridge).
// A vehicle's armament list leads on to one of its weapons; Close goes back
// to the vehicle, or, with nothing to go back to, tells the observers (the
// force summary) with kClosedCode so that they show their list again.
class FGEstabSummaryPane : public QWidget, public FPSubject
{
public:
    static constexpr std::int32_t kClosedCode = 99719901;
    enum Container { kSpecial, kWeapon, kVehicle, kContainerCount };

    FGEstabSummaryPane();
    ~FGEstabSummaryPane() override;

    void CreateControls(QRect rect, QWidget* parent);
    // Shows the row (not owned: it must outlive the pane's showing it).
    void SetItem(const EquipmentRow* row);
    void SetPreviousRow(const EquipmentRow* row) noexcept { m_previousRow = row; }
    const EquipmentRow* GetCurrentRow() const noexcept { return m_currentRow; }
    const EquipmentRow* GetPreviousRow() const noexcept { return m_previousRow; }
    // The selected armament of the vehicle shown: that weapon's data, with
    // the vehicle to go back to.
    void OpenArmament(QListWidget* list);
    // The Close button.
    void Close();
    // Which container shows now (kContainerCount: none).
    Container GetShownContainer() const;
    // The text of a field of the shown pages by its id ("" when none).
    QString GetFieldText(Container container, int id) const;
    QListWidget* GetArmamentList() const noexcept { return m_armament; }

    // "%.2f" with decimals, "%.0f" without, and the suffix.
    static QString FormatFloatField(CPodFloat value, bool decimals, const char* suffix);
    static QString FormatIntField(std::int32_t value, const char* suffix);
    // The weapon name of an armament line ("  2 x Name"): what follows the
    // first "x" and the character after it.
    static QString ArmamentName(const QString& line);

private:
    void ShowSpecialItem();
    void ShowWeapon(const EstabWeapon& weapon);
    void ShowVehicle(const EstabVehicle& vehicle);
    void Set(Container container, int id, const QString& text);
    // The item's own picture on the "General" page; hidden when it has none.
    void ShowPicture(Container container, const FPImage* image);
    QWidget* BuildContainer(Container container);

    const EquipmentRow* m_currentRow = nullptr;
    const EquipmentRow* m_previousRow = nullptr;
    EquipmentRow m_backRow;
    QWidget* m_containers[kContainerCount] = {};
    QTabWidget* m_tabs[kContainerCount] = {};
    QListWidget* m_armament = nullptr;
};
