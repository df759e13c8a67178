#pragma once

#include <QDialog>

#include <cstdint>
#include <map>
#include <string>

class QLabel;
class QPushButton;
class QRadioButton;

// Asks, before the main window exists, for the size the game is shown at:
// one of a fixed list of resolutions that the screen can show, or the
// desktop's own (chosen at the start). A resolution on the command line
// takes the dialog's place. The choice is kept in the profile, section
// "Video", for "/resolution default".
class GameStartupOptionsDialog final : public QDialog
{
public:
    static constexpr int kResourceID = 1919;
    static constexpr int kExplanationText = 1171;
    static constexpr int kDesktopButton = 1167;
    static constexpr const char* kVideoSection = "Video";

    struct Resolution
    {
        std::string name;
        std::int32_t width = 0;
        std::int32_t height = 0;
        // OR of 8, 16 and 32 for the depths the size was reported at.
        std::uint8_t depths = 0;
        std::int32_t controlID = 0;
    };
    // Index to resolution; the depths grow as the display reports modes.
    static std::map<int, Resolution>& GetResolutionTable();

    explicit GameStartupOptionsDialog(QWidget* parent = nullptr);

    // The command line's resolution when it gave one (no dialog), else the
    // dialog. Accepted choices are written to the profile.
    int DoModal();
    int exec() override;

    std::int32_t GetWidth() const noexcept { return m_width; }
    std::int32_t GetHeight() const noexcept { return m_height; }
    std::int32_t GetBitsPerPixel() const noexcept { return m_bits; }

    void EnableControl(int controlID);
    // The button of a control ID, null when there is none.
    QRadioButton* GetButton(int controlID) const;
    QPushButton* GetOkButton() const { return m_ok; }
    QLabel* GetExplanation() const { return m_explanation; }

private:
    void OnInitDialog();
    void OnResolutionChosen(int controlID);

    std::int32_t m_width = -1;
    std::int32_t m_height = -1;
    std::int32_t m_bits = 32;
    std::map<int, QRadioButton*> m_buttons;
    QLabel* m_explanation = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_initialised = false;
};
