/*
 * Fills the viewer with its four pages; each receives this window, through which it reaches the
 * shared record and figures.
 */
#include "tools/ForceDataViewWindow.h"

#include "tools/ForceDataPageCommander.h"
#include "tools/ForceDataPageStrength.h"
#include "tools/ForceDataPageSummary.h"
#include "tools/ForceDataPageSupply.h"

ForceDataViewWindow::ForceDataViewWindow(ScenBaseForce* force, QWidget* parent) : ForceDataWindow(force, parent)
{
    AddPage(new ForceDataPageSummary(*this));
    AddPage(new ForceDataPageStrength(*this));
    AddPage(new ForceDataPageSupply(*this));
    AddPage(new ForceDataPageCommander(*this));
}
