#pragma once

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

class QPushButton;
class QWidget;

// A row of picture buttons placed on a dialog where a hidden placeholder
// control stands: each new button to the right of the last. Buttons 1 and
// 2 are the dialog's OK and Cancel.
class DataToolBar
{
public:
    DataToolBar();
    virtual ~DataToolBar();

    // Starts the row at the top-left corner of the parent's placeholder.
    bool Create(QWidget* parent, std::int32_t placeholderId, int width, int height);
    // A button with the pictures of the stem ("_OK_", "_CANCEL_").
    bool AddButton(std::int32_t id, const char* stem);
    const std::vector<QPushButton*>& GetButtons() const noexcept { return m_buttons; }
    QPushButton* GetButton(std::int32_t id) const;

    // The normal, pressed and disabled pictures of a stem (letters U, D, X).
    static QImage ButtonPicture(const std::string& stem, char state, int width, int height);

private:
    QWidget* m_parent = nullptr;
    std::vector<QPushButton*> m_buttons;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
};
