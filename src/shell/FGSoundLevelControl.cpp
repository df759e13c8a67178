/*
 * Sets the sound volume by a slider between two picture buttons. Slider moves and button clicks
 * both go through ReceiveNotification; a button first shifts the slider by one notch, then
 * ApplyNotch passes the slider's position to the animation player as the volume and plays a sound.
 * The slider itself holds the notch, and no separate copy is kept here.
 */
#include "shell/FGSoundLevelControl.h"

#include "anim/sound/Win32InterfaceSound.h"
#include "foundation/FPAnimation.h"
#include "foundation/FPContentFolders.h"
#include "shell/FGSoundButtonControl.h"

#include <QImage>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <filesystem>

namespace
{
// The controls share one picture for as long as any of them is up; the
// next control after the last has gone reads it afresh.
std::weak_ptr<const QImage>& SoundLevelSharedImage()
{
    // Weak, so this static does not keep the picture alive: the buttons' shared pointers do.
    static std::weak_ptr<const QImage> image;
    return image;
}

QImage SoundLevelReadImage()
{
    const std::filesystem::path path = FPContentFolders::GetContentRoot() / FGSoundLevelControl::kImagePath;
    QImage image(QString::fromStdString(path.string()));
    if (image.isNull())
        return image;
    // The cast of each row to QRgb below needs 32 bits a pixel.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Pure white becomes fully transparent. The mask leaves alpha out of the test, so
        // 0xFFFFFFFF matches, while the near-white 0xFFFFFFFE stays.
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0xFFFFFFu) == 0xFFFFFFu)
                row[x] = 0;
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
} // namespace

std::shared_ptr<const QImage> FGSoundLevelControl::GetSharedImage()
{
    std::shared_ptr<const QImage> image = SoundLevelSharedImage().lock();
    if (!image) {
        // A failed read is shared too, as a null image: the buttons then draw nothing, and the
        // slider still works.
        image = std::make_shared<const QImage>(SoundLevelReadImage());
        SoundLevelSharedImage() = image;
    }
    return image;
}

FGSoundLevelControl::FGSoundLevelControl(QPoint point, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("soundLevel"));
    setGeometry(QRect(point, QSize(kWidth, kHeight)));
    const std::shared_ptr<const QImage> image = GetSharedImage();
    // In the picture each state is 19 pixels high and starts 20 below the one before: 0 and 20 for
    // this button, 40 and 60 for the other.
    m_down = new FGSoundButtonControl(image, QRect(0, 0, 19, 19), QRect(0, 20, 19, 19), this);
    m_down->setObjectName(QStringLiteral("control%1").arg(kVolumeDownId));
    m_down->setGeometry(0, 0, 19, 19);
    m_down->setToolTip(QStringLiteral("Volume Down"));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("soundSlider"));
    // The handle needs a little more than the 11 pixels of the notch bar.
    m_slider->setGeometry(19, 2, 90, 14);
    m_slider->setRange(0, kLastNotch);
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setToolTip(QStringLiteral("Sound Volume"));
    m_up = new FGSoundButtonControl(image, QRect(0, 40, 19, 19), QRect(0, 60, 19, 19), this);
    m_up->setObjectName(QStringLiteral("control%1").arg(kVolumeUpId));
    m_up->setGeometry(109, 0, 19, 19);
    m_up->setToolTip(QStringLiteral("Volume Up"));
    SelectNotch(GetFPAnimation().GetVolume());
    // Only the player's moves report: the program selects with the signals held.
    connect(m_slider, &QSlider::valueChanged, this, [this] { ReceiveNotification(kSliderCode, kSliderId); });
    connect(m_up, &QAbstractButton::clicked, this, [this] { ReceiveNotification(kButtonCode, kVolumeUpId); });
    connect(m_down, &QAbstractButton::clicked, this, [this] { ReceiveNotification(kButtonCode, kVolumeDownId); });
}

FGSoundLevelControl::~FGSoundLevelControl() = default;

int FGSoundLevelControl::GetNotch() const
{
    return m_slider->value();
}

void FGSoundLevelControl::SelectNotch(int notch)
{
    // Without the block, valueChanged would run ApplyNotch from here, and one button click would
    // set the volume and play the sound twice.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(std::clamp(notch, 0, kLastNotch));
}

bool FGSoundLevelControl::ReceiveNotification(std::int32_t code, std::int32_t controlId)
{
    if (code == kSliderCode && controlId == kSliderId) {
        ApplyNotch();
        return true;
    }
    if (code == kButtonCode && controlId == kVolumeUpId) {
        // At the top notch the click is still taken, but nothing is set or played.
        if (GetNotch() < kLastNotch) {
            SelectNotch(GetNotch() + 1);
            ApplyNotch();
        }
        return true;
    }
    if (code == kButtonCode && controlId == kVolumeDownId) {
        if (GetNotch() > 0) {
            SelectNotch(GetNotch() - 1);
            ApplyNotch();
        }
        return true;
    }
    return false;
}

void FGSoundLevelControl::ApplyNotch()
{
    FPAnimation& player = GetFPAnimation();
    // Set before the sound starts, so that it is played at the new volume, not the old one.
    player.SetVolume(GetNotch());
    // The player hears the level chosen (nothing at 0: the sound is silent).
    Win32InterfaceSound::Play(Win32InterfaceSound::kVolumeChange);
}
