#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>

class FGSoundButtonControl;
class QImage;
class QSlider;

// The volume of the game's sounds: a six-notch slider between a volume-down
// and a volume-up button, bound to the sound player's volume setting (0
// silent to 5 full), which the player keeps in the profile. Each change is
// heard at once: the new level applies to the sounds playing and a short
// sound of the interface plays at it.
class FGSoundLevelControl final : public QWidget
{
public:
    static constexpr int kWidth = 130;
    static constexpr int kHeight = 20;
    static constexpr int kLastNotch = 5;
    static constexpr std::int32_t kVolumeUpId = 1000;
    static constexpr std::int32_t kVolumeDownId = 1001;
    static constexpr std::int32_t kSliderId = -1;
    static constexpr std::int32_t kButtonCode = 1001;
    static constexpr std::int32_t kSliderCode = 1801;
    static constexpr const char* kImagePath = "Graphics/UI/SndLvl.bmp";

    // Made at the point in the parent, showing the player's volume.
    FGSoundLevelControl(QPoint point, QWidget* parent);
    ~FGSoundLevelControl() override;

    // A notification of one of its children (the slider moved by the
    // player, a button pressed); false when it is none of its own.
    bool ReceiveNotification(std::int32_t code, std::int32_t controlId);

    int GetNotch() const;
    QSlider* GetSlider() const { return m_slider; }
    FGSoundButtonControl* GetVolumeUpButton() const { return m_up; }
    FGSoundButtonControl* GetVolumeDownButton() const { return m_down; }

    // The buttons' picture, white transparent: read from the content root
    // when no control holds it, else the one the controls share.
    static std::shared_ptr<const QImage> GetSharedImage();

private:
    void SelectNotch(int notch);
    void ApplyNotch();

    QSlider* m_slider = nullptr;
    FGSoundButtonControl* m_up = nullptr;
    FGSoundButtonControl* m_down = nullptr;
};
