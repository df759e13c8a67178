/*
 * Declares the combo box form of a dialog control, joining the option list interface to the widget
 * handling of its template base.
 */
#pragma once

#include "frontend/KXWidgetControl.h"
#include "net/KXComboBoxControl.h"

#include <QComboBox>

// A drop-down list; the player's choice reports 1401 to its dialog.
class KXComboBoxWidget final : public KXWidgetControl<KXComboBoxControl, QComboBox>
{
public:
    KXComboBoxWidget(KXDialog& dialog, std::int32_t id, QComboBox* box);

    void AddItem(const std::string& text) override;
    void ClearAllItems() override;
    std::int32_t GetCurrentOption() const override;
    void SetCurrentOption(std::int32_t option) override;
    std::string GetItem(std::int32_t option) const override;

protected:
    QString TextOf(const QComboBox& box) const override { return box.currentText(); }
    // Setting a text does nothing; the selection is chosen through SetCurrentOption.
    void SetTextOf(QComboBox&, const QString&) override {}
};
