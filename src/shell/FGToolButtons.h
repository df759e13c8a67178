#pragma once

#include <QAbstractButton>
#include <QString>

#include <cstdint>

// A button of the tools tab: a map tool (line of sight 9, its area 10,
// threats 13) with its icon and label, or a path button of a route kind
// (index 11) with its label alone. A radio button: a press selects it, and
// the tab releases the others as the tool changes. The tooltip is the
// tool's key name and " - " when it has a key, else the given text, then
// the tool's name.
class FGToolButtons final : public QAbstractButton
{
public:
    FGToolButtons(QWidget* parent, std::int32_t index, const QString& label, const QString& tip);

    std::int32_t GetIndex() const noexcept { return m_index; }
    QString GetToolTipText() const { return m_toolTip; }
    QString GetLabel() const { return m_label; }
    // The name of a tool in the tool-name table ("" for the others).
    static const char* GetToolName(std::int32_t toolId);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::int32_t m_index;
    QString m_toolTip;
    QString m_label;
};
