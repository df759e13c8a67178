/*
 * Holds the out-of-line destructor that lets a concrete plan be deleted through this interface.
 */
#include "net/GNPlanPayload.h"

GNPlanPayload::~GNPlanPayload() = default;
