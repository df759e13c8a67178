#pragma once

#include <cstdint>

class QGridLayout;
class QPushButton;
class QString;
class QWidget;

// The OK, Cancel, Save and Revert row under a data window's fields, laid out
// with the fields in the window and each button given its dialog item ID.
// In a running game the two that write (OK and Save) are disabled with the
// reason as their tooltip.
class DataWindowButtonRow
{
public:
    struct Ids
    {
        std::int32_t ok = 0;
        std::int32_t cancel = 0;
        std::int32_t save = 0;
        std::int32_t revert = 0;
    };

    DataWindowButtonRow(QWidget& window, QGridLayout& fields, const Ids& ids);

    void DisableWriting(const QString& why);

    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* save = nullptr;
    QPushButton* revert = nullptr;
};
