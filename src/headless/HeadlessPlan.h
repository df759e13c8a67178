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
//                     "waypoints": [[4700, 4000], [5600, 3900]] },
//                   { "unit": "1st Field Battery", "task": "Bombard",
//                     "target": "2 Grenadier Company" } ],
//       "strikes": [ { "target": "1 Armour Company" } ] }
//
// A unit is named as its side names it, the task by its type's name, the
// waypoints in metres on the map, or instead a target: a unit of the other
// side, whose place at the start becomes the order's one waypoint; "after"
// holds an order back that many game minutes from the start. The game
// composes the orders into the player's plan at the start and sends it as
// the player would. Each strike is called, as the player calls one, on the
// named enemy unit where it then stands, at the first game minute a close
// support sortie waits for the player's side (one strike a minute), and not
// before its own "after" minutes from the start, if it gives them: strikes
// go in the file's order, so their minutes never go back. A player who calls
// strikes takes the side's close support from the staff first: at the start,
// or, when the first strike gives its minutes, once they have been played
// (the staff keeps the sorties that come until then).
//
// A plan for the computer side says so ("side": "computer", the human
// side's being the default): its orders name its own units on the map and
// last from the start to the scenario's end (no "after"), and it calls no
// strikes. Each becomes a task of the side, given to the side's top
// headquarters beside the scenario's own, so that its staff plans them as it
// plans the objectives; they are written into the scenario a new game starts
// from, before the game starts, so that the recording holds them and a
// replay carries them out alike.
class HeadlessPlan
{
public:
    // One order for every unit a scenario may hold.
    static constexpr std::size_t kMaxOrders = 1200;
    static constexpr std::size_t kMaxWaypoints = 100;
    static constexpr std::size_t kMaxStrikes = 100;
    // An order waits at most a week.
    static constexpr std::int32_t kMaxAfterMinutes = 7 * 24 * 60;

    struct Order
    {
        std::string unit;
        std::int32_t taskType = 0;
        std::vector<FPPoint<std::int32_t>> waypoints;
        // Set: the enemy unit whose place is the one waypoint.
        std::string target;
        // Game minutes after the start the order is carried out ("after").
        std::int32_t afterMinutes = 0;
        // The way to the order in the file ("orders[2]"), for complaints.
        std::string field;
    };

    enum class Side
    {
        Human,
        Computer,
    };

    struct Strike
    {
        // A unit of the other side.
        std::string target;
        // Game minutes after the start before the strike may be called
        // ("after"); the first strike's are also when the side is taken
        // from its staff.
        std::int32_t afterMinutes = 0;
        std::string field;
    };

    // Both throw ContentError naming the file and the field.
    static HeadlessPlan Load(const std::filesystem::path& path);
    static HeadlessPlan Parse(const std::string& text, const std::string& fileName);

    const std::string& GetFileName() const noexcept { return m_fileName; }
    const std::vector<Order>& GetOrders() const noexcept { return m_orders; }
    const std::vector<Strike>& GetStrikes() const noexcept { return m_strikes; }
    Side GetSide() const noexcept { return m_side; }

    // Composes the orders in the running game's plan, from now to the
    // scenario's end, and sends them. Throws ContentError, sending nothing,
    // for a unit the human side does not have on the map (or has twice), a
    // waypoint off the map, or a target the other side does not have on the
    // map (or has twice). Answers each order's task number.
    std::vector<std::int32_t> Send(GameDocument& document) const;

    // A computer side's plan, on a scenario opened and not yet started:
    // gives the side's top headquarters each order as a task of the side,
    // from the start to the scenario's end, and saves the scenario. Throws
    // ContentError, changing nothing, for a unit the computer side does not
    // have on the map (or has twice), a unit of the human side, a waypoint
    // off the map, or a target the human side does not have on the map.
    void WriteComputerOrders(GameDocument& document) const;

    // The units of the document's side with the name, in database order;
    // under the simulation state lock.
    static std::vector<ScenRealForce*> FindUnits(GameDocument& document, const std::string& name);
    // The same among the other sides' units.
    static std::vector<ScenRealForce*> FindEnemyUnits(GameDocument& document, const std::string& name);
    // The units with the name of the side the person plays (human true) or
    // of the others, in database order; the person's side is the document's
    // once the game has started, before it that of the first human player.
    static std::vector<ScenRealForce*> FindSideUnits(GameDocument& document, const std::string& name, bool human);

private:
    static HeadlessPlan FromJson(const ContentJson& json);

    std::string m_fileName;
    std::vector<Order> m_orders;
    std::vector<Strike> m_strikes;
    Side m_side = Side::Human;
};
