#pragma once

#include "tools/FPPropertyPage.h"

#include <cstdint>
#include <string>

class DataExchange;
class ForceDataWindow;
class ForceEditRecord;
class QGridLayout;
class QLabel;
class QLineEdit;

// A page of the force data window. Each shows the unit's name and symbol at
// the top and exchanges its controls with the window's record.
class ForceDataPage : public FPPropertyPage
{
public:
    static constexpr std::int32_t kNameId = 1578;
    static constexpr std::int32_t kSymbolId = 1606;

    ForceDataPage(const char* name, std::uint32_t templateId, ForceDataWindow& window);
    ~ForceDataPage() override;

    ForceEditRecord& GetRecord() const;
    ForceDataWindow& GetWindow() const noexcept { return m_window; }
    // Reloads the page's controls from the record.
    virtual void RefreshPage();
    // Loads (save false) or reads back (save true) the page's controls.
    void UpdateData(bool save);

protected:
    void BuildPage() final;
    bool OnInitDialog() final;
    // The page's own controls under the name and symbol, in its grid from
    // the row given.
    virtual void BuildControls(QGridLayout& grid, int row) = 0;
    virtual bool InitPage();
    virtual void DoDataExchange(DataExchange& exchange);

    // Builders of the pages' controls.
    QLineEdit* AddReadOnlyEdit(QGridLayout& grid, int row, int column, const char* label, std::int32_t id);
    QLineEdit* AddNumberEdit(QWidget* parent, std::int32_t id, bool readOnly);
    QLabel* AddLabel(const char* text, std::int32_t id = 0);
    // A tooltip for fields a viewer lets the player type in but never keeps.
    static const char* kViewOnlyTip;

private:
    ForceDataWindow& m_window;
    std::string m_designation;
};
