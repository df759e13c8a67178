#pragma once

#include "foundation/FPRatingScale.h"
#include "pod/CPodFloat.h"

#include <string>

// The fixed words the player sees for unit and commander qualities (five
// bands of whole percentages) and for three kinds of task setting (three
// bands). Read-only, one instance each, built before anything reads them.
class ScenRatingScales
{
public:
    ScenRatingScales() = delete;

    static const FPRatingScale AggressionScale;
    static const FPRatingScale CohesionScale;
    static const FPRatingScale FatigueScale;
    static const FPRatingScale MoraleScale;
    static const FPRatingScale ExperienceScale;
    static const FPRatingScale FitnessScale;
    static const FPRatingScale TrainingScale;
    static const FPRatingScale StubbornnessScale;
    static const FPRatingScale LeadershipScale;
    static const FPRatingScale DeterminationScale;
    static const FPRatingScale EfficiencyScale;
    static const FPRatingScale JudgementScale;
    // Supply settings may ask for more than the standard stock, so these
    // reach above 100 percent.
    static const FPRatingScale TaskAmmoLevelScale;
    static const FPRatingScale TaskBasicsLevelScale;
    static const FPRatingScale TaskFuelLevelScale;
    static const FPRatingScale TaskLossesScale;
    static const FPRatingScale TaskAggressionScale;

    // The word shown for a value: its band's label, band 0's for a value
    // that lies in no band.
    static const std::string& GetWord(const FPRatingScale& scale, CPodFloat value);
};
