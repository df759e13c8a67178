#pragma once

#include "foundation/FPPoint.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class ContentJson;
class GameDocument;
class ScenRealForce;

// The human player's orders for a headless game, from a small readable file:
//
//     { "orders": [ { "unit": "A Company", "task": "Move",
//                     "waypoints": [[4700, 4000], [5600, 3900]] } ] }
//
// A unit is named as its side names it, the task by its type's name, the
// waypoints in metres on the map. The game composes them into the player's
// plan at the start and sends it as the player would.
class HeadlessPlan
{
public:
    // One order for every unit a scenario may hold.
    static constexpr std::size_t kMaxOrders = 1200;
    static constexpr std::size_t kMaxWaypoints = 100;

    struct Order
    {
        std::string unit;
        std::int32_t taskType = 0;
        std::vector<FPPoint<std::int32_t>> waypoints;
        // The way to the order in the file ("orders[2]"), for complaints.
        std::string field;
    };

    // Both throw ContentError naming the file and the field.
    static HeadlessPlan Load(const std::filesystem::path& path);
    static HeadlessPlan Parse(const std::string& text, const std::string& fileName);

    const std::string& GetFileName() const noexcept { return m_fileName; }
    const std::vector<Order>& GetOrders() const noexcept { return m_orders; }

    // Composes the orders in the running game's plan, from now to the
    // scenario's end, and sends them. Throws ContentError, sending nothing,
    // for a unit the human side does not have on the map (or has twice) or a
    // waypoint off the map. Answers each order's task number.
    std::vector<std::int32_t> Send(GameDocument& document) const;

    // The units of the document's side with the name, in database order;
    // under the simulation state lock.
    static std::vector<ScenRealForce*> FindUnits(GameDocument& document, const std::string& name);

private:
    static HeadlessPlan FromJson(const ContentJson& json);

    std::string m_fileName;
    std::vector<Order> m_orders;
};
