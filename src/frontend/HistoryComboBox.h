#pragma once

#include <QComboBox>

#include <cstdint>
#include <string>

// A combo box that remembers the texts entered in it across runs, in the
// profile: under its section, key + ".Count" (the number of texts) and key +
// ".Value" + n (the texts, the most recent first, n from 0). The profile
// may have been written by anything: at most kMaxHistory texts are read, and
// no more are ever written.
class HistoryComboBox final : public QComboBox
{
public:
    static constexpr std::int32_t kMaxHistory = 20;

    HistoryComboBox(std::string section, std::string key, QWidget* parent = nullptr);

    // Fills the list from the profile; the first text is also put into the
    // edit field.
    void LoadHistory();
    // Writes the edit field's text first, when it is not empty, then every
    // listed text that differs from it, in list order, up to kMaxHistory
    // texts, then their number. The list itself does not change.
    void SaveHistory() const;

    const std::string& GetSection() const noexcept { return m_section; }
    const std::string& GetKey() const noexcept { return m_key; }

private:
    std::string m_section;
    std::string m_key;
};
