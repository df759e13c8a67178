#pragma once

#include "mapview/ForceIconColours.h"

#include "estab/EstabForceIcon.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <string>

// The values of a unit's display snapshot that its traditional icon shows,
// gathered once per drawing so the GDI icons need nothing of the animation.
// The colours are final: any colour filter has already been applied.
struct ForceIconUnitValues
{
    ForceIconColours colours;
    EstabForceIcon icon;
    std::string shortName;
    std::string longName;
    std::int32_t bridges = 0;
    std::int32_t recentActivity = 0;
    // The unit's side is one of the allies: its pictograms come from the first block.
    bool allied = true;
    bool isRealUnit = true;

    // What the information modes show.
    std::int32_t missionTaskType = 26;
    bool hasPendingOrders = false;
    std::int32_t routStatus = 0;
    CPodFloat strength;
    std::int32_t combatPowerClass = 0;
    std::int32_t deployment = 0;
    CPodFloat facing;
    CPodFloat morale;
    CPodFloat cohesion;
    CPodFloat fatigue;
    bool capacityFlag = false;
    CPodFloat ammoLevel;
    CPodFloat artyAmmoLevel = CPodFloat(-1);
    CPodFloat basicsLevel;
    CPodFloat fuelLevel = CPodFloat(-1);
    std::int32_t supplyState = 0;
    CPodFloat infoQuality = CPodFloat(1);
    std::int32_t currentActionType = 26;
};
