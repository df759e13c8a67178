#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class ScenDepot;
class ScenDump;
class ScenForceFormation;
class ScenForceGroup;
class ScenFormationSubGroup;
class ScenHumanPlayer;
class ScenMissionPlan;
class ScenOpPlan;
class ScenRealForce;
class ScenReinforcementSchedule;
class ScenScenario;
class ScenSide;
class ScenTask;

// The developers' reports: plain HTML pages of model objects written into the
// "Dump" folder through one report stream. Each caller opens a file, calls a
// report and closes it. The callers hold the game's state lock.
//
// File names come from unit, side and scenario names, which arrive in content
// and saved files from others: a name is reduced to a safe file name inside
// "Dump", and every text is HTML-escaped.

// The name reduced to letters, digits and a few harmless marks (anything
// else, the slash and double quote included, becomes a blank), never "." or
// "..", at most kMaxDumpFileNameLength bytes.
std::string MakeDumpFileName(std::string_view name);
inline constexpr std::size_t kMaxDumpFileNameLength = 120;
// "Dump" in the program's current folder / the safe form of the name.
std::filesystem::path GetDumpPath(std::string_view fileName);
std::string EscapeDumpText(std::string_view text);

// Opens a report: closes the one open, creates the folder when missing,
// creates the file inside it without following a link, and writes the head
// lines. A file that cannot be written leaves the stream failed: everything
// later is dropped and nothing is said.
void OpenDumpFile(const std::filesystem::path& path, const ScenScenario* scenario);
void CloseDumpFile();
bool IsDumpFileOpen();
// The report stream (for tests and for reports of their own).
std::ostream& GetDumpStream();

void DumpForce(const ScenRealForce* force);
void DumpTask(const ScenTask* task);
void DumpForceGroup(const ScenForceGroup* group);
void DumpFormation(const ScenForceFormation* formation);
void DumpFormationSubGroup(const ScenFormationSubGroup* subGroup);
void DumpOpPlan(const ScenOpPlan* plan);
void DumpMissionPlan(const ScenMissionPlan* plan);
void DumpDepot(const ScenDepot* depot);
void DumpSupplyDump(const ScenDump* dump);
void DumpPlayer(const ScenSide* side, const ScenHumanPlayer* player);
void DumpReinforcements(const ScenSide* side, const ScenReinforcementSchedule* schedule);
void DumpWeather(const ScenScenario* scenario);
void DumpErrorReport(const ScenScenario* scenario, const std::vector<std::string>& messages);

void DumpCurrentUnitTask(const ScenTask* task);
void DumpBossTask(const ScenTask* task);
void DumpObjectiveTask(const ScenTask* task);
void DumpMissionTask(const ScenTask* task);
void DumpPlanTask(const ScenTask* task);

// The scenario check's error report: "Dump/<scenario name> Errors.htm".
void WriteDumpErrorReport(const ScenScenario* scenario, const std::vector<std::string>& messages);
