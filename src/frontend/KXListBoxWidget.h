#pragma once

#include "frontend/KXWidgetControl.h"
#include "net/KXListBoxControl.h"

#include <QListWidget>

// A list of rows; the player's click on a row reports 1601, a double click
// 1602, to its dialog.
class KXListBoxWidget : public KXWidgetControl<KXListBoxControl, QListWidget>
{
public:
    KXListBoxWidget(KXDialog& dialog, std::int32_t id, QListWidget* list);

    void AddItem(const std::string& text) override;
    void DeleteAllItems() override;
    std::int32_t GetSelectedItem() const override;
    void SetSelectedItem(std::int32_t item);
    std::int32_t GetItemCount() const;

protected:
    QString TextOf(const QListWidget&) const override { return {}; }
    void SetTextOf(QListWidget&, const QString&) override {}
};
