/*
 * Makes the desktop windows behind the abstract factory and turns notices and reports into
 * messages over the map. Parents arrive as PlatformWindow handles and are changed to Qt widgets
 * here.
 */
#include "shell/Win32WindowFactory.h"

#include "app/ScenarioDocument.h"
#include "events/ScenReport.h"
#include "frontend/QtWindow.h"
#include "mapview/GameTimeText.h"
#include "mapview/MapMessages.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenScenario.h"
#include "shell/FGEndOfGameDialog.h"
#include "tools/Win32ToolPalette.h"

WindowFactory& Win32WindowFactory::GetOrMake()
{
    if (WindowFactory* factory = WindowFactory::Get())
        return *factory;
    // The static is built once, on the first call that finds no factory. Get is asked again
    // because making the factory may have set it; if not, the static itself is returned.
    static Win32WindowFactory s_factory;
    return WindowFactory::Get() != nullptr ? *WindowFactory::Get() : s_factory;
}

ToolPalette* Win32WindowFactory::CreateToolPalette(bool inGame, PlatformWindow* parent)
{
    return new Win32ToolPalette(inGame, QtWindow::WidgetOf(parent));
}

std::int32_t Win32WindowFactory::ShowEndGame(const EndGameReport& report, PlatformWindow* parent)
{
    FGEndOfGameDialog::Report shown;
    shown.heading = report.heading;
    shown.result = report.result;
    shown.message = report.message;
    shown.summary = report.summary;
    shown.losses = report.losses;
    shown.victoryPoints = report.victoryPoints;
    // The dialog lives on the stack, so Run has to finish before the result is returned: 0 after
    // OK, else 1.
    FGEndOfGameDialog dialog(shown, QtWindow::WidgetOf(parent));
    // Run answers false when the dialog ends with OK.
    return dialog.Run() ? 1 : 0;
}

void Win32WindowFactory::ShowMessage(const std::string& text)
{
    // The place (-1, -1) and the id -1 tie the notice to no unit, as ShowReport does for a report
    // without a subject.
    MapMessages::Add("DEBUG: " + text, MapMessages::kReport, FPPoint<std::int32_t>(-1, -1), -1, kMessageColour,
                     kMessageLevel);
}

void Win32WindowFactory::ShowReport(const ScenReport& report)
{
    ScenarioDocument* document = ScenarioDocument::GetCurrent();
    const ScenScenario* scenario = document != nullptr ? document->GetScenario() : nullptr;
    // Without a scenario there is no start time to count from, so the time stays empty and the
    // line begins with " - ".
    const std::string time =
        scenario != nullptr ? GameTimeText::Format(report.GetTime(), scenario->GetStartTime()) : std::string();
    const CPodPersistent* subject = report.GetSubject();
    MapMessages::Add(time + " - " + report.GetText(), MapMessages::kReport, report.GetLocation(),
                     subject != nullptr ? subject->GetObjectID() : -1,
                     MapMessages::GetReportColour(report.GetCategory()), report.GetCategory());
}
