#pragma once

class CPodArchive;

// The player's plan of orders as a send-orders action carries it. The orders
// model provides the concrete plan (its stored form, with its own counts and
// references); the action only frames it.
class GNPlanPayload
{
public:
    virtual ~GNPlanPayload();
    // Loads or stores the plan. Counts and lengths read here are held to their
    // limits (NetFieldLimits) like every other field of a message.
    virtual void Serialize(CPodArchive& archive) = 0;
};
