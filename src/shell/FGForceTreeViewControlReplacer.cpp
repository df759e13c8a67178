/*
 * Creates the tree for id 206, owned by the given parent, otherwise null.
 */
#include "shell/FGForceTreeViewControlReplacer.h"

#include "shell/FGForceTreeView.h"

QWidget* FGForceTreeViewControlReplacer::CreateReplacementControl(int id, QWidget* parent)
{
    return id == FGForceTreeView::kControlId ? new FGForceTreeView(parent) : nullptr;
}
