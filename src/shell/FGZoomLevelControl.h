#pragma once

#include "foundation/FPObserver.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

class QSlider;
class QToolButton;
class Win32MapView;

// The map's zoom: a six-notch slider between zoom-out and zoom-in buttons,
// bound to the main map view; notch 5 is the closest zoom (level 1). Follows
// the views' zoom changes however they were made.
class FGZoomLevelControl final : public QWidget, public FPObserver
{
public:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 20;
    static constexpr std::int32_t kZoomChangedCode = 569002;
    static constexpr std::int32_t kViewActivatedCode = 569004;

    FGZoomLevelControl(Win32MapView* view, QWidget* parent);
    ~FGZoomLevelControl() override;

    int GetNotch() const;
    // Sets the slider and zooms the view about its centre.
    void ApplyNotch(int notch);
    void ZoomIn();
    void ZoomOut();
    QSlider* GetSlider() const { return m_slider; }

    void Update(std::int32_t code, void* data) override;

private:
    void FollowView();

    QPointer<Win32MapView> m_view;
    QSlider* m_slider = nullptr;
    QToolButton* m_in = nullptr;
    QToolButton* m_out = nullptr;
};
