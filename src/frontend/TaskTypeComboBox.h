#pragma once

#include "frontend/EnumComboBoxCtrl.h"

#include <QPoint>

#include <functional>

// The task types a player chooses for an objective task (Defend, Secure,
// Secure Crossing, Deny Crossing, Exit), each row with its task icon.
class TaskTypeComboBox final : public EnumComboBoxCtrl
{
public:
    // Draws the icon of a task type with its top-left corner at the point.
    using IconPainter = std::function<void(QPainter& painter, QPoint topLeft, std::int32_t taskType)>;
    static constexpr int kIconWidth = 15;
    static constexpr int kIconHeight = 16;

    explicit TaskTypeComboBox(QWidget* parent = nullptr);
    static std::span<const EnumComboEntry> GetEntries();
    // The icons come from the map's task icon sheet, which lives above
    // this layer: the interface installs its painter once (none: no icons).
    static void SetIconPainter(IconPainter painter);

    void DrawItemContent(QPainter& painter, int visibleIndex, const QRect& rect) const override;
};
