#pragma once

#include <QComboBox>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class DataExchange;
class QPainter;

// One entry of an enumeration shown in an EnumComboBoxCtrl; the value -1
// marks a separator, a short blank row that cannot be chosen.
struct EnumComboEntry
{
    std::int32_t value;
    std::string name;
};

// A drop-down list of an enumeration's names that exchanges the
// enumeration's value, not a row number. Rows stand for the entries not
// hidden, in table order, and are drawn from the table; single entries can
// be hidden and shown again. A disabled box still shows its name in the
// normal text colour.
class EnumComboBoxCtrl : public QComboBox
{
public:
    static constexpr std::int32_t kSeparator = -1;

    // The table is not copied: it must outlive the control.
    EnumComboBoxCtrl(std::span<const EnumComboEntry> table, QWidget* parent = nullptr);
    ~EnumComboBoxCtrl() override;

    std::int32_t GetValue() const noexcept { return m_value; }
    // Selects the value's row (none when it is not listed) and keeps the
    // value either way.
    void SelectValue(std::int32_t value);
    // The value of the n-th entry not hidden; -1 when there are fewer.
    std::int32_t ValueAtVisibleIndex(int visibleIndex) const;
    // The row of the value, separators never matching; -1 when not listed.
    int VisibleIndexOfValue(std::int32_t value) const;
    // The first table entry with the value that is no separator; -1 when none.
    int IndexOfValue(std::int32_t value) const;
    bool IsSeparator(int tableIndex) const;
    // Hides the entry of the value from the list, or shows it again.
    void SetItemHidden(std::int32_t value, bool hidden);
    bool IsItemHidden(std::int32_t value) const;
    void SetItemHeight(int height) { m_itemHeight = height; }
    void SetSeparatorHeight(int height) { m_separatorHeight = height; }
    void SetSelectionHeight(int height);
    int GetItemHeight() const noexcept { return m_itemHeight; }
    int GetSeparatorHeight() const noexcept { return m_separatorHeight; }
    int GetSelectionHeight() const noexcept { return m_selectionHeight; }
    bool IsDisabled() const { return !isEnabled(); }
    std::span<const EnumComboEntry> GetTable() const noexcept { return m_table; }
    // The height of a row: the item height, or the separator height for a
    // separator.
    int RowHeight(int visibleIndex) const;

    // Draws the row's content (its name; nothing for a separator or a row
    // beyond the table) into the rectangle.
    virtual void DrawItemContent(QPainter& painter, int visibleIndex, const QRect& rect) const;
    // Draws the name of the table entry, left-aligned and centred upright.
    void DrawEntryName(QPainter& painter, int tableIndex, const QRect& rect) const;
    int TableIndexOfVisible(int visibleIndex) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnRowChosen(int row);

    std::span<const EnumComboEntry> m_table;
    std::vector<unsigned char> m_hidden;
    std::int32_t m_value;
    int m_itemHeight = 11;
    int m_separatorHeight = 5;
    int m_selectionHeight = 10;
    bool m_selecting = false;
};

// Saving reads the control's value; loading selects it.
void DDX_EnumValue(DataExchange& exchange, std::int32_t id, std::int32_t& value);
// The deployment state's exchange: the same as DDX_EnumValue.
void DDX_Deployment(DataExchange& exchange, std::int32_t id, std::int32_t& value);
