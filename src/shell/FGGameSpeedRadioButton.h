#pragma once

#include <QAbstractButton>

// One of the four speed buttons: a picture from the speed sheet, lighter when
// selected, with a mark when the game actually runs at its speed.
class FGGameSpeedRadioButton final : public QAbstractButton
{
public:
    static constexpr int kHeight = 19;
    static constexpr const char* kSheet = "Graphics/UI/Speed.bmp";

    // index 0 to 3, left to right.
    FGGameSpeedRadioButton(int index, QWidget* parent);

    int GetIndex() const noexcept { return m_index; }
    void SetMarked(bool marked);
    bool IsMarked() const noexcept { return m_marked; }
    // The left edge and width of a button in the control and in the sheet.
    static int LeftOf(int index);
    static int WidthOf(int index);
    // The sheet's row: 0 normal, 1 marked, 2 selected, 3 selected and marked, 4 disabled.
    int GetPictureRow() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_index;
    bool m_marked = false;
};
