// The pass that checks a scenario against its establishment database when a
// document opens it.

#include "app/GameStartupException.h"
#include "estab/EstabFormationEffects.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPSystem.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <string>
#include <vector>

// Checks a scenario's units and sides against the establishment database, but only when that
// database's stamp differs from the recorded one or the caller forces it. Sides sort their
// establishment forces before any unit is checked, and the sides' intel is checked last. The
// formation effects are set on each call, whatever the stamp says.
void ScenScenario::Validate(CPodDatabase& estabDatabase, bool force, std::vector<std::string>* errors)
{
    const std::int32_t stamp = estabDatabase.GetStamp();
    CPodDatabase* database = GetDatabase();
    if ((stamp != m_estabStamp || force) && database != nullptr) {
        for (CPodObjectIterator<ScenSide> it(database); !it.AtEnd(); it.Next())
            if (ScenSide* side = it.Current())
                side->SortEstablishmentForces();

        // A broken unit is repaired, never refused, while its side has an
        // establishment to give it: the player's file stays playable.
        std::vector<std::string> notes;
        for (CPodObjectIterator<ScenRealForce> it(database); !it.AtEnd(); it.Next()) {
            ScenRealForce* unit = it.Current();
            if (unit == nullptr)
                continue;
            // Emptied for each unit, so that notes.front() in the exception below speaks of the
            // unit that failed and not an earlier one.
            notes.clear();
            unit->CheckEstab(&notes);
            if (errors != nullptr)
                errors->insert(errors->end(), notes.begin(), notes.end());
            if (unit->GetEstab() == nullptr) {
                FPBeep();
                throw GameStartupException(notes.empty() ? unit->GetSecondName() + " had an invalid Estab."
                                                         : notes.front() + " No default Estab available.");
            }
        }

        for (CPodObjectIterator<ScenSide> it(database); !it.AtEnd(); it.Next())
            if (ScenSide* side = it.Current())
                side->CheckIntelEstablishments(errors);
        // Reached only when no unit threw: a failed pass leaves the old stamp, so the next call
        // checks again.
        SetEstabStamp(stamp);
        MarkModified();
    }

    for (CPodObjectIterator<EstabFormationEffects> it(&estabDatabase); !it.AtEnd(); it.Next())
        if (EstabFormationEffects* effects = it.Current())
            SetFormationEffects(effects->GetFormationType(), effects);
}
