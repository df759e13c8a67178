/*
 * Keeps a combo box's texts in the settings store between runs: loading appends the stored texts
 * to the list, and saving writes them back with the edit field's text in front. Both methods build
 * the same keys, so a change to the layout must be made in both.
 */
#include "frontend/HistoryComboBox.h"

#include "platform/FPSettingsStore.h"

#include <QLineEdit>

#include <algorithm>

HistoryComboBox::HistoryComboBox(std::string section, std::string key, QWidget* parent)
    : QComboBox(parent), m_section(std::move(section)), m_key(std::move(key))
{
    setEditable(true);
    // Entries typed are saved by SaveHistory alone.
    setInsertPolicy(QComboBox::NoInsert);
}

void HistoryComboBox::LoadHistory()
{
    const FPSettingsStore& store = FPSettingsStore::Get();
    // A missing count reads as 0 and a stored 500 as 20, which bounds the loop whatever the
    // profile holds.
    const std::int32_t count = std::clamp(store.GetInt(m_section, m_key + ".Count").value_or(0), 0, kMaxHistory);
    for (std::int32_t index = 0; index < count; ++index) {
        const std::string text = store.GetString(m_section, m_key + ".Value" + std::to_string(index)).value_or("");
        addItem(QString::fromStdString(text));
        if (index == 0)
            setEditText(QString::fromStdString(text));
    }
}

void HistoryComboBox::SaveHistory() const
{
    FPSettingsStore& store = FPSettingsStore::Get();
    const QString current = currentText();
    std::int32_t written = 0;
    if (!current.isEmpty())
        store.PutString(m_section, m_key + ".Value" + std::to_string(written++), current.toStdString());
    for (int index = 0; index < count() && written < kMaxHistory; ++index) {
        const QString text = itemText(index);
        // The current text is already written as the first: with B in the edit field and A, B, C
        // listed, the profile gets B, A, C.
        if (text == current)
            continue;
        store.PutString(m_section, m_key + ".Value" + std::to_string(written++), text.toStdString());
    }
    store.PutInt(m_section, m_key + ".Count", written);
}
