#pragma once

#include "anim/GameAnimRefreshContext.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QTransform>

#include <utility>
#include <vector>

class MapGroundMarks;
class QColor;
class QFont;
class QImage;
class QPainter;
class QPen;

// The drawing context on a painter: map metres go through the view's zoom
// shift, minus the view origin, plus the draw offset. The five "_D2D"
// operations draw anti-aliased under a scale transform and ignore the draw
// offset. Interface thread only, for one paint.
class Win32GameAnimRefreshContext : public GameAnimRefreshContext {
public:
    Win32GameAnimRefreshContext(QPainter* dc, QPoint origin, FPMapViewOptions* options);
    ~Win32GameAnimRefreshContext() override;

    void SetDrawOffset(int x, int y) override;
    void GetDrawOffset(int& x, int& y) const override;
    void DrawSelectionCorners(const FPRect<int32_t>& rectangle) override;
    void DrawRouteWhite(const GameAnimRoutePoints& points) override;
    void DrawRouteYellow(const GameAnimRoutePoints& points) override;
    void DrawRouteGreyOnBlue(const GameAnimRoutePoints& points) override;
    void DrawRouteOliveOnBlue(const GameAnimRoutePoints& points) override;
    void DrawRouteGrey(const GameAnimRoutePoints& points) override;
    void DrawRouteOlive(const GameAnimRoutePoints& points) override;
    void DrawRouteInColour(const GameAnimRoutePoints& points, FPColor colour) override;
    // Only the map tools' drawing uses it.
    void DrawRouteGreen(const GameAnimRoutePoints& points);
    void DrawWaypointMarker(const GameAnimWayPointData& waypoint) override;
    void DrawFootprintCircle(const GameAnimWayPointData& waypoint, const GameAnimTaskData& task) override;
    void DrawObjectiveCircle(const GameAnimWayPointData& waypoint) override;
    void DrawWaypointMarkerSelected(const GameAnimWayPointData& waypoint) override;
    void DrawWaypointOutline(const GameAnimWayPointData& waypoint) override;
    void DrawTaskOutlineAt(const FPPoint<int32_t>& point) override;
    void DrawLine(const FPPoint<int32_t>& from, const FPPoint<int32_t>& to, const FPColor& colour,
                  int width) override;
    void DrawCircle(const FPPoint<int32_t>& centre, uint32_t radiusMetres, const FPColor& colour,
                    int width) override;
    void DrawLines(const GameAnimPackedPoints& points, const FPColor& colour, int width) override;
    void DrawFilledCircleInPixels(const FPPoint<int32_t>& centre, const FPColor& fill, const FPColor& line,
                                  int radiusPixels, int width) override;
    void DrawArc(const GameAnimPackedPoints& points, const FPColor& colour, int width) override;
    void DrawEllipse(const GameAnimEllipseRecord& ellipse) override;
    // Kept as the runs of the pixels it shows along each row of the
    // painter's device, written straight into the image painted on, so
    // that thin lines across the view cost little more than their pixels.
    // The picture is made at the first paint that shows it (drawn once into
    // a clear image the size of the device), and only the tiles its drawing
    // touched are looked over. A drawing that reaches the painter other than
    // through this context's operations has the whole device looked over.
    // Such a drawing once it has changed, and any drawing that changed at
    // the paint before too (a selected unit on the move), is drawn directly
    // until a second paint in a row shows the same. One under a transform
    // other than a shift, a smoothed one, one with partly clear pixels of
    // its own, and any through a painter the runs cannot be written through
    // (a clip, a device other than a plain image) are drawn directly.
    void DrawKeptPicture(std::unique_ptr<GameAnimKeptPicture>& kept, const std::vector<int32_t>& signature,
                         const std::function<void(GameAnimRefreshContext&)>& draw) override;
    // Made at the first paint that shows them. Rings two pixels wide through
    // a painter whose image takes the runs are worked out from their circles
    // as runs of one colour (Win32RingRuns), made afresh at every change,
    // however few they are: writing a ring's runs costs a fraction of
    // drawing it. Any other (a ring too large or too flat for those runs, a
    // clip) is drawn directly without `pictureOtherwise`, else made as
    // DrawKeptPicture makes a picture, unless it changed at the paint before
    // too: the rings are drawn once, and only the tiles of the device each
    // ring passes through are looked over for the pixels to keep.
    void DrawKeptRings(std::unique_ptr<GameAnimKeptPicture>& kept, const std::vector<int32_t>& rings, int width,
                       bool pictureOtherwise) override;
    // How many kept pictures have been drawn afresh in this program.
    static std::uint64_t GetKeptPictureBuilds();
    // White text on a dark box right of the marker at the point, so it
    // reads over any ground; left of it where the view's edge would cut it.
    void DrawRouteLabel(const FPPoint<int32_t>& point, const std::string& text) override;

    void DrawSelectionRect_D2D(const FPRect<int32_t>& rectangle);
    void DrawLine_D2D(const FPPoint<int32_t>& from, const FPPoint<int32_t>& to, const FPColor& colour, int width);
    void DrawCircle_D2D(const GameAnimCircleRecord& circle);
    void DrawLines_D2D(const GameAnimPackedPoints& points, const FPColor& colour, int width);
    void DrawFilledCircleInPixels_D2D(const FPPoint<int32_t>& centre, const FPColor& fill, const FPColor& line,
                                      int radius, int width);

    // A unit's name label of one paint and where it went.
    struct NameLabel
    {
        QRect place;
        QString text;
    };
    // Where a label of the size goes for the icon at the rectangle so that
    // it covers no label placed before it in this paint, no unit's icon
    // given with AddNameLabel and no covered area: under the icon, else over
    // it, else a line further down or up, else beside it on the right or
    // the left; an empty rectangle when all are taken (the label is left
    // out rather than cut, laid over another or hidden, or cut by the
    // view's edge). The place found is
    // kept for the labels after it, whether or not the paint's clip lets it
    // be seen, so that a partial repaint puts every label where the whole
    // paint does.
    QRect PlaceNameLabel(const QRect& icon, const QSize& size, const QString& text);
    const std::vector<NameLabel>& GetNameLabels() const noexcept { return m_nameLabels; }
    // Parts of the view that windows over the map hide (view coordinates):
    // no name is put where the player cannot read it.
    void SetCoveredAreas(std::vector<QRect> areas) { m_coveredAreas = std::move(areas); }
    // The view's own rectangle: a name, or a route's label, is put only
    // where it shows whole (none set: anywhere).
    void SetLabelBounds(const QRect& bounds) { m_labelBounds = bounds; }
    // A unit's name under its icon, in the font and outlined text colours,
    // drawn by DrawNameLabels once every unit's icon is known, over them all.
    void AddNameLabel(const QRect& icon, const QString& text, const QFont& font, const QColor& fill,
                      const QColor& outline, bool selected = false);
    // Places and draws the labels added: the selected units' first, then the
    // others in the order they came.
    void DrawNameLabels();

    QPoint MapToView(const FPPoint<int32_t>& point) const;
    FPPoint<int32_t> ViewToMap(const QPoint& point) const;
    QRect RectToView(const FPRect<int32_t>& rectangle) const;
    // Drawing straight through the painter, while a kept picture is being
    // made, leaves it to look over the whole device for what was drawn.
    QPainter* GetDC() const
    {
        if (m_touched != nullptr)
            TouchAll();
        return m_dc;
    }
    // The marks the map's ground was drawn with in this paint (null: none):
    // what owns them draws at the levels they cover only what lies over them.
    void SetGroundMarks(const MapGroundMarks* marks) { m_groundMarks = marks; }
    const MapGroundMarks* GetGroundMarks() const { return m_groundMarks; }
    // The anti-aliased operations' transform: the zoom's scale, then minus
    // the view origin (no draw offset).
    QTransform GetViewTransform() const;

    // Transformed drawing, for the footprint tiles: each operation appends
    // its matrix to the painter's transform (applied after what is there).
    void BeginTransformedDrawing();
    void ResetTransform();
    void Rotate(double radians);
    void Translate(double dx, double dy);
    void ApplyViewTransform();
    void RestoreTransform();
    void EndTransformedDrawing();
    // Blends the whole image onto the rectangle at half opacity under the
    // current transform.
    void AlphaBlendBitmap(const QImage& bitmap, const QRect& rectangle);

private:
    void DrawRoute(const GameAnimRoutePoints& points, FPColor line, FPColor edge);
    // The box DrawCircle draws a ring in, in view pixels.
    QRect CircleBox(const FPPoint<int32_t>& centre, uint32_t radiusMetres) const;
    // DrawKeptPicture's work. With `cover` (which marks, in a list of the
    // device's tiles of `size` pixels row by row, every tile the drawing may
    // touch) the
    // picture is made at once, and only the tiles marked are looked over.
    using KeptCover = std::function<void(std::vector<std::uint8_t>& tiles, int columns, int rows, int size)>;
    // The signature with the view's terms after it: what a kept picture in
    // device pixels depends on.
    std::vector<int32_t> ViewSignature(const std::vector<int32_t>& signature) const;
    // DrawKeptRings' work where every ring's pixels can be worked out from
    // its circle (Win32RingRuns) and written straight into the painter's
    // image: false, with nothing drawn, where they cannot.
    bool DrawRingRuns(std::unique_ptr<GameAnimKeptPicture>& kept, const std::vector<int32_t>& rings, int width,
                      const std::vector<int32_t>& signature);
    void DrawKept(std::unique_ptr<GameAnimKeptPicture>& kept, const std::vector<int32_t>& signature,
                  const std::function<void(GameAnimRefreshContext&)>& draw, const KeptCover* cover);
    // While the context draws a kept picture (null otherwise): the tiles of
    // the device its drawing touched, so that only those are looked over for
    // the pixels to keep. Every drawing operation marks what it may draw on,
    // in the painter's coordinates; one whose extent is not worked out, or
    // under a transform other than a shift, marks the whole device.
    struct TouchedTiles;
    TouchedTiles* m_touched = nullptr;
    // The painter's shift to the device, false when there is nothing to mark
    // (no picture being made, or the whole device marked already).
    bool TouchShift(QPointF& shift) const;
    void Touch(const QRect& rectangle, int margin = 0) const;
    void TouchLine(const QPoint& from, const QPoint& to, int margin) const;
    void TouchAll() const;
    // Runs one anti-aliased drawing under the view transform; a failure is
    // logged with the operation's name and loses that shape only.
    template <class Draw>
    void DrawAntialiased(const char* name, Draw draw);

    QPainter* m_dc;
    QPoint m_origin;
    QPoint m_offset{0, 0};
    QTransform m_savedTransform;
    bool m_transforming = false;
    const MapGroundMarks* m_groundMarks = nullptr;
    std::vector<NameLabel> m_nameLabels;
    struct PendingLabel;
    std::vector<PendingLabel> m_pendingLabels;
    std::vector<QRect> m_labelledIcons;
    std::vector<QRect> m_coveredAreas;
    QRect m_labelBounds;
};
