#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "map/SightProfilePoint.h"
#include "pod/CPodFloat.h"

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QSize>

#include <cstdint>
#include <vector>

class QPainter;
class ScenSide;
class Win32ScenarioView;

// One square of an overlay: a point of the sampling grid (the square's
// centre, map metres) and its colour level.
struct OverlayCell
{
    FPPoint<std::int32_t> point;
    std::int32_t level = 0;
};

// Draws over a map view the analysis overlay its options choose (either
// side's influence, movement on foot or motorised, control) and the view's
// line-of-sight results (a line with its terrain profile, an area). The
// overlays are drawn only while no game runs (a paused game or the editor);
// the influence and control squares are kept until the scenario minute, the
// view's place or zoom, the overlay or any view option changes. The squares
// are drawn once into a picture the size of the view when their list is
// built (or the view's place or size changes) and each paint draws that
// picture: thousands of translucent squares filled one by one cost several
// plain paints. The one instance lives for the program. Interface thread
// only.
//
// Every shape is drawn on its own: one that fails is logged with the
// drawing's name and the rest are still drawn.
class OverlayRenderer
{
public:
    using SightList = std::vector<SightProfilePoint>;

    static OverlayRenderer& GetInstance();

    // The overlay of the view's mode; nothing while the game runs.
    void Draw(QPainter& painter, const Win32ScenarioView& view, bool gameRunning);
    void DrawFPInfluenceMapOverlay(QPainter& painter, const Win32ScenarioView& view);
    void DrawMoveEffectMapOverlay(QPainter& painter, const Win32ScenarioView& view);
    void DrawMapControlOverlay(QPainter& painter, const Win32ScenarioView& view);
    // The line with a terrain profile beside it when it is long enough.
    void DrawLineOfSight(QPainter& painter, const Win32ScenarioView& view, const SightList& points);
    void DrawLOSLine(QPainter& painter, const Win32ScenarioView& view, const SightList& points);
    void DrawLineOfSightArea(QPainter& painter, const Win32ScenarioView& view, const SightList& cells);
    // The next influence or control drawing builds its squares afresh.
    void Invalidate();

    // The levels of the overlays; -1 where nothing is drawn.
    static std::int32_t GetInfluenceLevel(std::int32_t value);
    static std::int32_t GetControlLevel(std::int32_t value);
    static std::int32_t GetMovementLevel(CPodFloat effect);
    static QRgb GetInfluenceColour(std::int32_t level);
    static QRgb GetMovementColour(std::int32_t level);
    static QRgb GetControlColour(std::int32_t level);
    // The area's colour of a visibility, and the opacity it is drawn at.
    static QRgb GetAreaColour(CPodFloat visibility, double& opacity);
    // The line's colour at a point of the given visibility.
    static QRgb GetVisibilityColour(CPodFloat visibility);
    // The influence layer and side of an overlay mode 1 to 6 seen from a
    // perspective (0 friendly, 1 actual, 2 enemy); false for another mode.
    static bool GetInfluenceSource(std::int32_t mode, std::int32_t perspective, bool& enemySide, int& layer);

    const std::vector<OverlayCell>& GetInfluenceCells() const noexcept { return m_influenceCells; }
    const std::vector<OverlayCell>& GetMovementCells() const noexcept { return m_movementCells; }
    const std::vector<OverlayCell>& GetControlCells() const noexcept { return m_controlCells; }
    // The picture the last overlay paint drew (null before any), and how
    // many times a picture has been drawn afresh.
    const QImage& GetPicture() const noexcept { return m_picture; }
    std::uint64_t GetPictureBuilds() const noexcept { return m_pictureBuilds; }

private:
    OverlayRenderer();

    enum class Kind { kInfluence, kMovement, kControl };
    // Marks the list stale when the time (influence and control), the view's
    // place, the overlay or the options changed; returns whether it was.
    bool IsStale(const Win32ScenarioView& view, Kind kind);
    // The sampling grid over the visible part of the map.
    static std::vector<FPPoint<std::int32_t>> GetSamplePoints(const Win32ScenarioView& view);
    void UpdateInfluenceCells(const Win32ScenarioView& view);
    void UpdateControlCells(const Win32ScenarioView& view);
    void UpdateMoveEffectCells(const Win32ScenarioView& view);
    void DrawCells(QPainter& painter, const Win32ScenarioView& view, const std::vector<OverlayCell>& cells,
                   QRgb (*colour)(std::int32_t), const char* name);
    static ScenSide* GetChosenSide(const Win32ScenarioView& view, bool enemySide);

    std::vector<OverlayCell> m_influenceCells;
    FPDateTime m_time;
    std::int32_t m_mode = 0;
    QPoint m_origin;
    QSize m_extent;
    std::uint64_t m_optionsCount = 0;
    const void* m_options = nullptr;
    std::vector<OverlayCell> m_movementCells;
    std::vector<OverlayCell> m_controlCells;
    // Whether each list was built for the state remembered above.
    bool m_influenceFresh = false;
    bool m_movementFresh = false;
    bool m_controlFresh = false;
    // Counts the lists built (and every Invalidate), so that the picture
    // knows its list is still the one it was drawn from.
    std::uint64_t m_listGeneration = 0;
    // The squares as the view shows them, and what they were drawn for.
    QImage m_picture;
    const void* m_pictureList = nullptr;
    std::uint64_t m_pictureGeneration = 0;
    QPoint m_pictureOrigin;
    QSize m_pictureSize;
    int m_pictureZoom = -1;
    std::int32_t m_pictureCellSize = 0;
    std::uint64_t m_pictureBuilds = 0;
};
