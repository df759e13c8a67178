#pragma once

#include <map>
#include <string>

class CPodDatabase;
class ContentJson;
class EstabForce;
class EstabSide;

// Builds an establishment database from its readable description through the
// sample builder's building blocks: ammunition, weapons with their fire
// tables, vehicles, then each side with its nation, service, ranks and forces.
// Names are the references: a fire table names its ammunition, a force its
// equipment, and the scenario names forces and sides.
//
//   { "file": "Sample.tve",
//     "ammo": [ { "name": "HE Shell", "value": 14.5, "batch": 10 } ],
//     "weapons": [ { "name": "Rifle", "type": "Small Arm", "fire": "Anti Personnel", "crew": 1,
//                    "muzzleVelocity": 760, "mustDeploy": false,
//                    "tables": [ { "kind": "Anti Personnel", "ammo": "7.9mm Ball", "load": 100, "rate": 20,
//                                  "minRange": 0, "burstRadius": 0,
//                                  "points": [ { "range": 100, "accuracy": 1.0, "penetration": 0 } ] } ] } ],
//     "vehicles": [ { "name": "Medium Tank", "type": "AFV Tank", "crew": 5, "frontArmour": 50, "fuelUsage": 20,
//                     "troopCapacity": 0, "turret": true, "carries": { "Machine Gun": 1 } } ],
//     "formations": [ { "type": "Line", "factor": 0.5, "frontagePerMan": 4.5, "depthPerMan": 1.5,
//                       "sectors": [ { "fire": 1.0, "exposure": 0.8, "level": 0 }, ... four: front, the two
//                                    flanks, rear ] } ],
//     "sides": [ { "name": "...", "nation": "...", "nationTitle": "...", "service": "...",
//                  "ranks": [ "Private", ... ],
//                  "iconColours": { "fill": "#80E0FF", "light": "#D8F6FF", "dark": "#00406A", "name": "#000000" },
//                  "forces": [ { "name": "Rifle Company", "arm": "Infantry", "subType": "Leg Infantry",
//                                "size": "Company", "role": "Line", "symbol": 22, "icon": 14,
//                                "iconColours": { ... }, "strength": 150,
//                                "move": "Foot", "speeds": [4, 3], "target": "Soft",
//                                "equipment": { "Rifle": 120 }, "capabilities": [ "Bombard" ] } ] } ] }
//
// Type names are the establishment's own lists. A formation (one record a
// type, Mob to In-Situ; the open formation takes the road column's) gives
// its men's frontage and depth at the reference size of 60 to 249 men, the
// cohesion it keeps on the move (factor), and per sector the fire it gives
// and takes and the weight its staffs give that side; without formations
// every formation is a point that fires and is fired at as it stands. A side's icon colours (fill,
// light and dark edges, name, each "#RRGGBB") colour the map icons of its
// forces; a force may give its own. Throws ContentError.
class ContentEstabReader
{
public:
    static constexpr std::size_t kMaxRecords = 500;

    // What the scenario refers to by name.
    struct Index
    {
        std::map<std::string, EstabSide*> sides;
        std::map<std::string, EstabForce*> forces;
    };

    // The establishment's file name in the "Estabs" folder.
    static std::string GetFileName(const ContentJson& source);
    static Index Build(const ContentJson& source, CPodDatabase& database);
};
