/*
 * Runs the busy window through one file-wide box pointer that all FGWorkingWindow objects share.
 * Text changes and Show create the box on demand, Hide deletes it, and the getters return null
 * while there is none.
 */
#include "frontend/FGWorkingWindow.h"

#include "frontend/FGWorkingWindowDialog.h"
#include "frontend/KXStaticTextWidget.h"
#include "frontend/Win32PlatformServices.h"

#include <QDialog>
#include <QLabel>

#include <utility>

namespace
{
// The one box, whichever working window object made it.
FGWorkingWindowDialog* g_workingBox = nullptr;
} // namespace

// Destroying any one of these objects closes the shared box, even if another object opened it.
FGWorkingWindow::~FGWorkingWindow()
{
    Hide();
}

FGWorkingWindowDialog* FGWorkingWindow::GetBox()
{
    return g_workingBox;
}

FGWorkingWindowDialog& FGWorkingWindow::MakeSureBoxExists()
{
    if (g_workingBox == nullptr) {
        g_workingBox = new FGWorkingWindowDialog(Win32PlatformServices::GetMainWindow());
        g_workingBox->Create();
    }
    return *g_workingBox;
}

void FGWorkingWindow::Show()
{
    MakeSureBoxExists();
}

void FGWorkingWindow::Hide()
{
    // The pointer is cleared before the box is deleted, so GetBox never returns a box under
    // destruction; a second Hide deletes null, which does nothing.
    delete std::exchange(g_workingBox, nullptr);
}

void FGWorkingWindow::SetTitleAndText(const char* title, const char* text)
{
    FGWorkingWindowDialog& box = MakeSureBoxExists();
    box.SetCaption(title != nullptr ? title : "");
    box.SetMainText(text);
}

void FGWorkingWindow::SetStatus(const char* status)
{
    MakeSureBoxExists().SetSecondLine(status);
}

QDialog* FGWorkingWindow::GetDialog() const
{
    return g_workingBox != nullptr ? g_workingBox->GetWindow() : nullptr;
}

QLabel* FGWorkingWindow::GetTextLine() const
{
    // The unchecked cast relies on the dialog having created this control as a static text.
    return g_workingBox != nullptr
               ? static_cast<KXStaticTextWidget*>(g_workingBox->GetControl(FGWorkingWindowDialog::kMainText))->GetWidget()
               : nullptr;
}

QLabel* FGWorkingWindow::GetStatusLine() const
{
    return g_workingBox != nullptr ? static_cast<KXStaticTextWidget*>(
                                         g_workingBox->GetControl(FGWorkingWindowDialog::kSecondLine))
                                         ->GetWidget()
                                   : nullptr;
}
