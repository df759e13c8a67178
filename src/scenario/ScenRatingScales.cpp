/*
 * Defines the word scales for unit qualities and task settings as constant objects, and looks up
 * the word for a value. Each scale lists its bands from the lowest up as lower limit, upper limit
 * and label, both limits being whole numbers. GetWord asks the given scale for the band of a value
 * and then for that band's label, so one function serves all the scales.
 */
#include "scenario/ScenRatingScales.h"

const FPRatingScale ScenRatingScales::AggressionScale(0, 20, "Wimp", 21, 40, "Timid", 41, 60, "Aggressive", 61, 80, "GungHo",
                                          81, 100, "Fanatic");
const FPRatingScale ScenRatingScales::CohesionScale(0, 20, "Pandemonium", 21, 40, "Shambles", 41, 60, "SNAFU", 61, 80, "Organised",
                                          81, 100, "ShipShape");
// Runs from worn out to rested: a high value means a fresh unit, so 90 reads "Fresh" and 10
// "Exhausted".
const FPRatingScale ScenRatingScales::FatigueScale(0, 20, "Exhausted", 21, 40, "Tired", 41, 60, "OK", 61, 80, "Good",
                                          81, 100, "Fresh");
const FPRatingScale ScenRatingScales::MoraleScale(0, 20, "Rock Bottom", 21, 40, "Low", 41, 60, "OK", 61, 80, "High",
                                          81, 100, "Tops");
const FPRatingScale ScenRatingScales::ExperienceScale(0, 20, "Green", 21, 40, "Blooded", 41, 60, "Veteran", 61, 80, "Crack",
                                          81, 100, "Elite");
const FPRatingScale ScenRatingScales::FitnessScale(0, 20, "Hopeless", 21, 40, "Poor", 41, 60, "Average", 61, 80, "Good",
                                          81, 100, "Outstanding");
const FPRatingScale ScenRatingScales::TrainingScale(0, 20, "Raw", 21, 40, "Basic", 41, 60, "Trained", 61, 80, "Advanced",
                                          81, 100, "Honed");
const FPRatingScale ScenRatingScales::StubbornnessScale(0, 20, "Spineless", 21, 40, "Shaky", 41, 60, "Steady", 61, 80, "Tenacious",
                                          81, 100, "PigHeaded");
const FPRatingScale ScenRatingScales::LeadershipScale(0, 20, "Hopeless", 21, 40, "Poor", 41, 60, "Average", 61, 80, "Good",
                                          81, 100, "Outstanding");
// "Tenacious" is also the 61 to 80 word of StubbornnessScale, so a word alone does not tell which
// scale it came from.
const FPRatingScale ScenRatingScales::DeterminationScale(0, 20, "Weak", 21, 40, "Indifferent", 41, 60, "Determined", 61, 80, "Tenacious",
                                          81, 100, "Fanatical");
const FPRatingScale ScenRatingScales::EfficiencyScale(0, 20, "Hopeless", 21, 40, "Muddler", 41, 60, "OK", 61, 80, "Organised",
                                          81, 100, "Machine");
const FPRatingScale ScenRatingScales::JudgementScale(0, 20, "Hopeless", 21, 40, "Poor", 41, 60, "Average", 61, 80, "Good",
                                          81, 100, "Outstanding");
// The standard stock of 100 falls in the middle band, 73 to 127, and reads "Normal"; 150 reads
// "Max".
const FPRatingScale ScenRatingScales::TaskAmmoLevelScale(28, 72, "Minimum", 73, 127, "Normal", 128, 273, "Max");
const FPRatingScale ScenRatingScales::TaskBasicsLevelScale(28, 72, "Minimum", 73, 127, "Normal", 128, 273, "Max");
const FPRatingScale ScenRatingScales::TaskFuelLevelScale(28, 72, "Minimum", 73, 127, "Normal", 128, 273, "Max");
// The middle band is the widest here: 30 still reads "Minimum", 31 to 70 "Normal".
const FPRatingScale ScenRatingScales::TaskLossesScale(0, 30, "Minimum", 31, 70, "Normal", 71, 100, "Max");
const FPRatingScale ScenRatingScales::TaskAggressionScale(0, 30, "Minimum", 31, 70, "Normal", 71, 100, "Max");

// Returns the reference GetBandLabel hands out, without making a copy here.
const std::string& ScenRatingScales::GetWord(const FPRatingScale& scale, CPodFloat value)
{
    return scale.GetBandLabel(scale.FindBand(value));
}
