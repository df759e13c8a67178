#pragma once

class PlatformWindow;

// Makes an open dialog the owner of the message boxes and dialogs the program
// shows meanwhile: the first MakeMainWindow remembers the application's main
// window, every call puts the given window in its place, and
// RestoreMainWindow gives the remembered one back.
class DialogParent
{
public:
    DialogParent() = default;
    virtual ~DialogParent();
    DialogParent(const DialogParent&) = delete;
    DialogParent& operator=(const DialogParent&) = delete;

    void MakeMainWindow(PlatformWindow* window);
    // Nothing unless MakeMainWindow was called since the last restore.
    void RestoreMainWindow();

private:
    PlatformWindow* m_rememberedMainWindow = nullptr;
    bool m_remembered = false;
};
