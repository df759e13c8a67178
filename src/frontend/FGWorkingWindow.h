#pragma once

#include "foundation/FPWorkingWindow.h"

class FGWorkingWindowDialog;
class QDialog;
class QLabel;

// The working window on the desktop: the front end's form of the busy-window
// service. Its one box (FGWorkingWindowDialog) is made on the first show or
// text change, changed in place while it exists, and taken down by Hide; a
// later text change makes a new one. The box is shared by every use of the
// service, whichever object asks.
class FGWorkingWindow : public FPWorkingWindow
{
public:
    FGWorkingWindow() = default;
    ~FGWorkingWindow() override;

    // Closes the box (nothing when there is none).
    void Hide() override;
    void Show() override;
    void SetTitleAndText(const char* title, const char* text) override;
    // The second line, shown from its first text on.
    void SetStatus(const char* status) override;

    // The box while it exists, for the start-up and tests.
    static FGWorkingWindowDialog* GetBox();
    QDialog* GetDialog() const;
    QLabel* GetTextLine() const;
    QLabel* GetStatusLine() const;

private:
    static FGWorkingWindowDialog& MakeSureBoxExists();
};
