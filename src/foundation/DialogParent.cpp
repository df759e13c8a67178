#include "foundation/DialogParent.h"

#include "foundation/FPApplication.h"

// A dialog that ends without restoring (an exception through its loop) must
// not leave the program's boxes owned by a window that is gone.
DialogParent::~DialogParent()
{
    RestoreMainWindow();
}

void DialogParent::MakeMainWindow(PlatformWindow* window)
{
    if (!m_remembered) {
        m_rememberedMainWindow = FPApplication::GetMainWindow();
        m_remembered = true;
    }
    FPApplication::SetMainWindow(window);
}

void DialogParent::RestoreMainWindow()
{
    if (!m_remembered)
        return;
    FPApplication::SetMainWindow(m_rememberedMainWindow);
    m_rememberedMainWindow = nullptr;
    m_remembered = false;
}
