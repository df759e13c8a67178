#pragma once

#include "frontend/CustomCtrl.h"
#include "pod/CPodFloat.h"

#include <QPointer>

#include <cstdint>
#include <string>

class DataExchange;
class FPRatingScale;
class PercentageLevelListBox;
class PercentageLevelTextBox;

// One level between 0 and 1 shown twice side by side: as the word of a
// rating scale and as a whole percentage. Clicking the word opens a list of
// the scale's five words; clicking the percentage opens a field to type it.
// Placed by its class name "PercentageLevelCtrl".
class PercentageLevelCtrl final : public CustomCtrl
{
public:
    static constexpr const char* kClassName = "PercentageLevelCtrl";
    // Style bits: the percentage box on the left; no editing (drawn grey).
    static constexpr std::uint32_t kPercentOnLeft = 1;
    static constexpr std::uint32_t kReadOnly = 2;
    static constexpr int kListHeight = 67;

    explicit PercentageLevelCtrl(QWidget* parent = nullptr, std::uint32_t style = 0);

    void SetValue(CPodFloat value);
    CPodFloat GetValue() const noexcept { return m_value; }
    // The scale the words come from; not owned. Without one the control
    // paints nothing.
    void SetRatingScale(const FPRatingScale* scale);
    const FPRatingScale* GetRatingScale() const noexcept { return m_ratingScale; }
    std::uint32_t GetStyle() const noexcept { return m_style; }
    void SetStyle(std::uint32_t style);
    bool IsReadOnly() const noexcept { return (m_style & kReadOnly) != 0; }

    // The word box and the percentage box in the control's client area.
    QRect GetWordBox() const;
    QRect GetPercentBox() const;
    // What the two boxes show: the word of the value's band (empty when no
    // band holds it) and the percentage right-aligned in three places.
    std::string GetWordText() const;
    std::string GetPercentText() const;

    // The pop-up list or the edit field while one is open.
    PercentageLevelListBox* GetListBox() const;
    PercentageLevelTextBox* GetTextBox() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OpenList(QPoint pressPoint);
    void OpenTextBox();

    CPodFloat m_value;
    const FPRatingScale* m_ratingScale = nullptr;
    std::uint32_t m_style;
    QPointer<PercentageLevelListBox> m_listBox;
    QPointer<PercentageLevelTextBox> m_textBox;
};

// Registers the maker of "PercentageLevelCtrl"; true on success.
bool RegisterPercentageLevelCtrlClass();

// Saving reads the control's level into the value; loading sets it.
void DDX_PercentageLevel(DataExchange& exchange, std::int32_t id, CPodFloat& value);
