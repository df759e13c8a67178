// The headless program of the tests that must part two machines: it plays as
// tarvex-headless does, but first takes "--desync-at N" (game minutes from
// the start), after whose step it halves the strength (head count) of the first unit on the
// map of the scenario's first side, in its own game alone, and says which.
// Before that, "--reduce-weapon-accuracies" gives it a profile that reduces
// the establishment's weapon accuracies.
#include "forces/ScenRealForce.h"
#include "headless/HeadlessGame.h"
#include "headless/HeadlessProgram.h"
#include "platform/FPSettingsStore.h"
#include "platform/PlatformApplication.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    HeadlessProgram::Seams seams;
    // A profile other than the default: this machine's own would reduce the
    // establishment's weapon accuracies.
    if (!arguments.empty() && arguments[0] == "--reduce-weapon-accuracies") {
        arguments.erase(arguments.begin());
        FPSettingsStore::Get().PutInt("Gameplay Options", "Reduce Estab Weapon Accuracies", 1);
    }
    if (arguments.size() >= 2 && arguments[0] == "--desync-at") {
        const std::uint32_t after = static_cast<std::uint32_t>(std::stoul(arguments[1]));
        arguments.erase(arguments.begin(), arguments.begin() + 2);
        seams.afterMinute = [after, start = std::optional<std::uint32_t>()](ScenScenario& scenario) mutable {
            const std::uint32_t now = scenario.GetCurrentTime().GetMinutes();
            if (!start)
                start = now - 1;
            if (now != *start + after)
                return;
            for (std::int32_t i = 0; i < scenario.GetSideCount(); ++i)
                for (const auto& entry : scenario.GetSide(i)->GetForces())
                    if (ScenRealForce* unit = entry.Get(); unit != nullptr && unit->IsOnMap()) {
                        unit->SetPersonnel(unit->GetPersonnel() / 2);
                        // Said in one write: the test names it in the host's halt.
                        std::cout << ("Desync:           halved " + unit->GetName() + " (ID " +
                                      std::to_string(unit->GetObjectID()) + ")\n")
                                  << std::flush;
                        return;
                    }
        };
    }
    return HeadlessProgram::Run("tarvex-headless", arguments,
                                HeadlessGame::FindContentRoot(PlatformApplication::GetExecutablePath()), std::cout,
                                std::cerr, false, seams);
}
