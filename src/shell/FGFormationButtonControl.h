#pragma once

#include <QAbstractButton>

#include <cstdint>
#include <string>

// One of the task edit pane's formation buttons: a 19 x 19 picture button
// of the formation sheet, checked while its formation is the task's, named
// by its tool tip.
class FGFormationButtonControl final : public QAbstractButton
{
public:
    FGFormationButtonControl(QWidget* parent, std::int32_t formationType);

    std::int32_t GetFormationType() const noexcept { return m_formationType; }
    // Where the type's picture lies on the sheet (-1 for a type without a button).
    static std::int32_t GetPictureIndex(std::int32_t formationType);
    // The formation name of a type ("" outside the names).
    static std::string GetFormationName(std::int32_t formationType);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int32_t m_formationType;
    std::int32_t m_pictureIndex;
};
