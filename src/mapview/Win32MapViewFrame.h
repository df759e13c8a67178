#pragma once

#include "foundation/FPObserver.h"
#include "foundation/FPSubject.h"

#include <QRect>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <string>

class MapScaleComboBox;
class QScrollBar;
class QSizeGrip;
class Win32MapView;

// The frame around one map view: scroll bars, a size grip and a map-scale
// box that follow the view (kept up to date though hidden: the view fills
// the frame), keys passed on to the view, and a close that observers may
// refuse. Interface thread only.
//
// Tells its observers 13001 with a CloseQuery when it is asked to close.
class Win32MapViewFrame : public QWidget, public FPSubject, public FPObserver
{
public:
    static constexpr std::int32_t kCloseQueryCode = 13001;
    // The room left of the horizontal bar for the scale box.
    static constexpr int kScaleBoxWidth = 110;

    // Which edges a resize moves.
    enum ResizeEdge : std::int32_t
    {
        kNoResize = 0,
        kBottomEdge = 1,
        kBottomLeftEdge = 2,
        kBottomRightEdge = 3,
        kLeftEdge = 4,
        kRightEdge = 5,
        kTopEdge = 6,
        kTopLeftEdge = 7,
        kTopRightEdge = 8,
    };

    // An observer clears allow to keep the frame open.
    struct CloseQuery
    {
        Win32MapViewFrame* frame;
        bool allow;
    };

    Win32MapViewFrame();
    ~Win32MapViewFrame() override;

    // Makes the frame a child of the parent at the rectangle with its
    // controls and its view; false (the frame unusable) when one of them
    // cannot be made.
    bool Create(const QRect& rectangle, QWidget* parent);

    // The view of the frame's kind; made once, by Create.
    virtual Win32MapView* CreateView() = 0;
    virtual std::string GetTitle() const { return "Map View"; }
    virtual void RecalcLayout();
    virtual void AdjustViewRect(QRect& rectangle) const { (void)rectangle; }
    virtual void AdjustVerticalBarRect(QRect& rectangle) const { (void)rectangle; }
    virtual void AdjustHorizontalBarRect(QRect& rectangle) const;

    Win32MapView* GetView() const { return m_view; }
    QScrollBar* GetHorizontalBar() const { return m_horizontalBar; }
    QScrollBar* GetVerticalBar() const { return m_verticalBar; }
    MapScaleComboBox* GetScaleBox() const { return m_scaleBox; }

    // A resize begins at that edge (the platform's sizing message): the
    // edge and the client size are kept until the resize arrives.
    void OnSizing(std::int32_t edge);
    // A scroll bar's action: the horizontal or the vertical bar, the action
    // as QAbstractSlider names it, the thumb's position for a drag.
    void OnScroll(Qt::Orientation orientation, int action, int thumb);
    // The scale box chose a level.
    void OnScaleSelected(int level);
    // The frame became the active one, or stopped being it.
    void OnActivate(bool active);
    void UpdateScrollBars();

    void Update(std::int32_t code, void* data) override;

protected:
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void PassKeyToView(QKeyEvent* event);
    void NoteGeometry();

    Win32MapView* m_view = nullptr;
    QSizeGrip* m_sizeGrip = nullptr;
    QScrollBar* m_horizontalBar = nullptr;
    QScrollBar* m_verticalBar = nullptr;
    MapScaleComboBox* m_scaleBox = nullptr;
    QSize m_sizeAtResizeStart;
    std::int32_t m_resizeEdge = kNoResize;
    // Where the frame was, to tell which edge a resize moved.
    QRect m_lastGeometry;
    bool m_passingKey = false;
};
