#pragma once

// What the headless tests of the sample game share: the fixture that plays
// the built sample content, finding a unit by name, and a game played and
// saved at its end.

#include "app/GameDocument.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessGame.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/TempFolder.h"
#include "pod/CPodDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The built sample content, with the player's data folder in a temporary one,
// played on the game network as the program plays it: the settings name the
// sample scenario, a recording in the temporary folder and seed 5.
class HeadlessSampleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::filesystem::path contentRoot = TARVEX_TEST_CONTENT_ROOT;
        FPContentFolders::SetContentRoot(contentRoot);
        FPContentFolders::SetUserDataRoot(temp.Path() / "data");
        GNSinglePlayerGameLink::Install();
        settings.scenario = contentRoot / HeadlessGame::kSampleScenario;
        settings.recording = temp.Path() / "game.tvr";
        settings.seed = 5;
    }
    void TearDown() override
    {
        GameDocument::SetSinglePlayerOutletMaker({});
        FPContentFolders::SetContentRoot({});
    }

    TempFolder temp;
    HeadlessGame::Settings settings;
};

// The sample game with seed 1, as the run command plays it: the battle the
// sample's story tests follow.
class HeadlessSampleSeedOneTest : public HeadlessSampleTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleTest::SetUp();
        settings.seed = 1;
    }
};

// The unit of the name, of either side; null when the game has none.
inline ScenRealForce* HeadlessSampleFindUnit(CPodDatabase& database, const std::string& name)
{
    for (const auto& [objectID, entry] : database.GetClassIndex(ScenRealForce::GetStaticClassID()))
        if (auto* unit = dynamic_cast<ScenRealForce*>(database.GetObject(ScenRealForce::GetStaticClassID(), objectID));
            unit != nullptr && unit->GetName() == name)
            return unit;
    return nullptr;
}

// Plays, records and replays the game of the settings, and saves the game
// its live pass reached to the path. False when the game could not run (the
// summary's error says why) or the save failed.
inline bool HeadlessSamplePlayAndSave(const HeadlessGame::Settings& settings, const std::filesystem::path& saved,
                                      HeadlessGame::Summary& summary)
{
    HeadlessGame game;
    bool wasSaved = false;
    game.SetEndInspector([&saved, &wasSaved](GameDocument& document, bool replay) {
        if (!replay)
            wasSaved = document.SaveGameAs(saved);
    });
    return game.PlayAndReplay(settings, summary) && wasSaved;
}
