#include "shell/FGToolsDialog.h"

#include "tools/Win32ToolPalette.h"

#include <QVBoxLayout>

FGToolsDialog::FGToolsDialog(FGGameWindow* gameWindow) : FGFloatingDialog(kDialogType, kPositionKey, gameWindow)
{
    setWindowTitle("Tools");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The palette is a window of its own elsewhere; here it is the dialog's body.
    m_palette = new Win32ToolPalette(true, this);
    m_palette->setWindowFlags(Qt::Widget);
    layout->addWidget(m_palette);
    m_palette->show();
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
