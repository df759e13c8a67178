#pragma once

class ScenOpPlan;
class ScenRealForce;

// The unit's operation plan, made for it in its database the first time a
// unit plans a mission: the unit heads it, and its force group starts with
// the unit alone. Null for a unit outside a database.
ScenOpPlan* EnsureOpPlan(ScenRealForce& unit);
