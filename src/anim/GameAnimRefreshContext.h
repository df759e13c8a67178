#pragma once

#include "foundation/FPColor.h"
#include "foundation/FPPoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FPMapViewOptions;
template <class T>
class FPRect;
struct GameAnimWayPointData;
class GameAnimTaskData;

// One point of a smoothed polyline: x shifted left by one with the point's
// curve flag in bit 0, then y.
struct GameAnimPackedPoint {
    int32_t packedX = 0;
    int32_t y = 0;

    static GameAnimPackedPoint Make(int32_t x, int32_t y, bool flag)
    {
        // Shifted as unsigned: a negative x keeps its bits, never overflows.
        const auto shifted = static_cast<int32_t>(static_cast<uint32_t>(x) << 1);
        return GameAnimPackedPoint{shifted | (flag ? 1 : 0), y};
    }
    int32_t GetX() const { return packedX >> 1; }
    bool GetFlag() const { return (packedX & 1) != 0; }
    FPPoint<int32_t> GetPoint() const { return FPPoint<int32_t>(GetX(), y); }
};

using GameAnimPackedPoints = std::vector<GameAnimPackedPoint>;
using GameAnimRoutePoints = std::vector<FPPoint<int32_t>>;

// An ellipse given by its bounding box: packed points 1 and 3 are the corners.
struct GameAnimEllipseRecord {
    GameAnimPackedPoints points;
    FPColor colour;
    int width = 1;
};

// A circle of a radius in map metres.
struct GameAnimCircleRecord {
    FPPoint<int32_t> centre;
    int32_t radius = 0;
    FPColor colour;
    int width = 1;
};

// A drawing kept between paints by the context that made it (its own kind);
// the object that draws it owns it.
class GameAnimKeptPicture {
public:
    virtual ~GameAnimKeptPicture() = default;
};

// What every animation object draws through: positions in map metres (or in
// pixels where an operation says so), colours as FPColor. The context knows
// the zoom and origin of the view being drawn and converts. Lives for one
// paint, on the interface thread, while the view holds the manager's lock.
class GameAnimRefreshContext {
public:
    // The options are the view's (not owned).
    explicit GameAnimRefreshContext(FPMapViewOptions* options) : m_options(options) {}
    virtual ~GameAnimRefreshContext();

    GameAnimRefreshContext(const GameAnimRefreshContext&) = delete;
    GameAnimRefreshContext& operator=(const GameAnimRefreshContext&) = delete;

    virtual void SetDrawOffset(int x, int y) = 0;
    virtual void GetDrawOffset(int& x, int& y) const = 0;
    // Corner brackets a third of the sides long, in yellow.
    virtual void DrawSelectionCorners(const FPRect<int32_t>& rectangle);
    // Route polylines: a 3-pixel edge under a 1-pixel line.
    virtual void DrawRouteWhite(const GameAnimRoutePoints& points) = 0;
    virtual void DrawRouteYellow(const GameAnimRoutePoints& points) = 0;
    virtual void DrawRouteGreyOnBlue(const GameAnimRoutePoints& points) = 0;
    virtual void DrawRouteOliveOnBlue(const GameAnimRoutePoints& points) = 0;
    virtual void DrawRouteGrey(const GameAnimRoutePoints& points) = 0;
    virtual void DrawRouteOlive(const GameAnimRoutePoints& points) = 0;
    virtual void DrawRouteInColour(const GameAnimRoutePoints& points, FPColor colour) = 0;
    virtual void DrawWaypointMarker(const GameAnimWayPointData& waypoint) = 0;
    virtual void DrawFootprintCircle(const GameAnimWayPointData& waypoint, const GameAnimTaskData& task) = 0;
    virtual void DrawObjectiveCircle(const GameAnimWayPointData& waypoint) = 0;
    virtual void DrawWaypointMarkerSelected(const GameAnimWayPointData& waypoint) = 0;
    virtual void DrawWaypointOutline(const GameAnimWayPointData& waypoint) = 0;
    virtual void DrawTaskOutlineAt(const FPPoint<int32_t>& point) = 0;
    virtual void DrawLine(const FPPoint<int32_t>& from, const FPPoint<int32_t>& to, const FPColor& colour,
                          int width) = 0;
    virtual void DrawCircle(const FPPoint<int32_t>& centre, uint32_t radiusMetres, const FPColor& colour,
                            int width) = 0;
    virtual void DrawLines(const GameAnimPackedPoints& points, const FPColor& colour, int width) = 0;
    virtual void DrawFilledCircleInPixels(const FPPoint<int32_t>& centre, const FPColor& fill, const FPColor& line,
                                          int radiusPixels, int width) = 0;
    // An elliptic arc: bounding box from points 1 and 0, from point 2 to 3.
    virtual void DrawArc(const GameAnimPackedPoints& points, const FPColor& colour, int width) = 0;
    virtual void DrawEllipse(const GameAnimEllipseRecord& ellipse) = 0;
    // A short text beside a route's last marker at the map point (the unit
    // an order went to); a context that draws no text ignores it.
    virtual void DrawRouteLabel(const FPPoint<int32_t>& point, const std::string& text);

    // Draws what `draw` draws, from a picture kept in `kept` where the
    // context can keep one: drawn afresh only when `signature` (everything
    // the drawing depends on besides the view, in the caller's terms) or the
    // view's zoom, origin, offset or size changed. Here: drawn directly.
    virtual void DrawKeptPicture(std::unique_ptr<GameAnimKeptPicture>& kept, const std::vector<int32_t>& signature,
                                 const std::function<void(GameAnimRefreshContext&)>& draw);
    // Rings, four values each (the centre's x and y, the radius in metres
    // and the colour), `width` pixels wide as DrawCircle draws them, kept as
    // DrawKeptPicture keeps a picture. Without `pictureOtherwise`, rings the
    // context can keep only as a picture are drawn directly: a few rings
    // cost less to draw than their picture costs to make. Here: through
    // DrawKeptPicture, or directly.
    virtual void DrawKeptRings(std::unique_ptr<GameAnimKeptPicture>& kept, const std::vector<int32_t>& rings,
                               int width, bool pictureOtherwise);

    // Each ring of the list, in its order, through DrawCircle.
    static void DrawRings(GameAnimRefreshContext& on, const std::vector<int32_t>& rings, int width);

    // The map length that n pixels cover at the view's zoom.
    int32_t PixelsToMetres(int n) const;
    int GetZoomLevel() const;
    FPMapViewOptions* GetOptions() const { return m_options; }

private:
    FPMapViewOptions* m_options;
};

// Shifts the context's pixel origin for one drawing call; scopes nest.
class GameAnimSetDrawOffset {
public:
    GameAnimSetDrawOffset(GameAnimRefreshContext& context, int dx, int dy);
    virtual ~GameAnimSetDrawOffset();

    GameAnimSetDrawOffset(const GameAnimSetDrawOffset&) = delete;
    GameAnimSetDrawOffset& operator=(const GameAnimSetDrawOffset&) = delete;

private:
    int m_savedX = 0;
    int m_savedY = 0;
    GameAnimRefreshContext* m_context;
};
