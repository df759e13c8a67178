/*
 * Keeps floating dialogs in three vectors of pointers and moves them from one to another as they
 * are shown, hidden or closed. Activate and Close only change the record, while ShowAll, HideAll
 * and RestoreHidden also call the dialogs. Those calls may come back and change the lists, so the
 * loops that make them walk a local vector. Deletion happens only by way of the closed list.
 */
#include "shell/FGDialogLists.h"

#include "foundation/FPUIOptions.h"
#include "shell/FGFloatingDialog.h"

#include <algorithm>

namespace
{
bool Holds(const std::vector<FGFloatingDialog*>& list, const FGFloatingDialog* dialog)
{
    return dialog != nullptr && std::find(list.begin(), list.end(), dialog) != list.end();
}

void Take(std::vector<FGFloatingDialog*>& list, const FGFloatingDialog* dialog)
{
    // Takes out every entry of the dialog and keeps the order of the rest; a dialog not listed
    // changes nothing.
    list.erase(std::remove(list.begin(), list.end(), dialog), list.end());
}
} // namespace

FGDialogLists::~FGDialogLists()
{
    // The order matters: DeleteClosed deletes only what CloseAll has moved to the closed list.
    CloseAll();
    DeleteClosed();
}

void FGDialogLists::Add(FGFloatingDialog* dialog, std::int32_t status)
{
    switch (status) {
    case kShown:
        AddShown(dialog);
        break;
    case kHidden:
        AddHidden(dialog);
        break;
    case kClosed:
        AddClosed(dialog);
        break;
    default:
        break;
    }
}

void FGDialogLists::AddShown(FGFloatingDialog* dialog)
{
    // The other lists are not searched, so the caller must add only a dialog that is in none of
    // them.
    if (dialog != nullptr)
        m_shown.push_back(dialog);
}

void FGDialogLists::AddHidden(FGFloatingDialog* dialog)
{
    if (dialog != nullptr)
        m_hidden.push_back(dialog);
}

void FGDialogLists::AddClosed(FGFloatingDialog* dialog)
{
    if (dialog != nullptr)
        m_closed.push_back(dialog);
}

bool FGDialogLists::IsShown(const FGFloatingDialog* dialog) const
{
    return Holds(m_shown, dialog);
}

bool FGDialogLists::IsHidden(const FGFloatingDialog* dialog) const
{
    return Holds(m_hidden, dialog);
}

bool FGDialogLists::IsClosed(const FGFloatingDialog* dialog) const
{
    return Holds(m_closed, dialog);
}

void FGDialogLists::RemoveShown(FGFloatingDialog* dialog)
{
    Take(m_shown, dialog);
}

void FGDialogLists::RemoveHidden(FGFloatingDialog* dialog)
{
    Take(m_hidden, dialog);
}

void FGDialogLists::RemoveClosed(FGFloatingDialog* dialog)
{
    Take(m_closed, dialog);
}

void FGDialogLists::Remove(FGFloatingDialog* dialog)
{
    RemoveShown(dialog);
    RemoveHidden(dialog);
    RemoveClosed(dialog);
}

bool FGDialogLists::Activate(FGFloatingDialog* dialog)
{
    // Null is in no list, so it ends in the false branch and is never pushed.
    if (IsHidden(dialog))
        RemoveHidden(dialog);
    else if (IsClosed(dialog))
        RemoveClosed(dialog);
    else
        return false;
    m_shown.push_back(dialog);
    return true;
}

bool FGDialogLists::Close(FGFloatingDialog* dialog)
{
    if (IsHidden(dialog))
        RemoveHidden(dialog);
    else if (IsShown(dialog))
        RemoveShown(dialog);
    else
        return false;
    // Only the record changes here: the dialog is neither hidden nor deleted.
    m_closed.push_back(dialog);
    return true;
}

bool FGDialogLists::FollowsSelection(std::int32_t dialogType)
{
    // These are the types that the dialog tool bar's 1FD, 1TE and 1TV buttons pass on.
    return dialogType == 12 || dialogType == 13 || dialogType == 14;
}

void FGDialogLists::ShowAll()
{
    // A copy: showing a dialog may close another in the lists.
    const std::vector<FGFloatingDialog*> shown = m_shown;
    // The second look at the list skips a dialog that an earlier ShowDialog closed; it compares
    // pointers only.
    for (FGFloatingDialog* dialog : shown)
        if (IsShown(dialog))
            dialog->ShowDialog(FollowsSelection(dialog->GetDialogType()));
}

void FGDialogLists::HideAll()
{
    const std::vector<FGFloatingDialog*> shown = std::move(m_shown);
    m_shown.clear();
    for (FGFloatingDialog* dialog : shown) {
        // The dialog is recorded before it is called, so code run by Hide already finds it hidden.
        // It goes behind those hidden before: hidden A with shown B and C gives A, B, C.
        m_hidden.push_back(dialog);
        dialog->Hide(false);
    }
}

void FGDialogLists::RestoreHidden(QWidget* delegate)
{
    const std::vector<FGFloatingDialog*> hidden = std::move(m_hidden);
    m_hidden.clear();
    for (FGFloatingDialog* dialog : hidden) {
        m_shown.push_back(dialog);
        // The delegate is set first, so that it is in place when the dialog is shown.
        dialog->SetDelegate(delegate);
        dialog->ShowDialog(FollowsSelection(dialog->GetDialogType()));
    }
}

void FGDialogLists::CloseAll()
{
    // Each Close takes the front entry out, which ends the loop. This relies on the lists never
    // holding null, which Close would refuse to move.
    while (!m_shown.empty())
        Close(m_shown.front());
    while (!m_hidden.empty())
        Close(m_hidden.front());
}

void FGDialogLists::DeleteClosed()
{
    // The list is emptied before the first delete, so a destructor that calls Remove cannot
    // disturb the vector being walked.
    const std::vector<FGFloatingDialog*> closed = std::move(m_closed);
    m_closed.clear();
    for (FGFloatingDialog* dialog : closed)
        delete dialog;
}

void FGDialogLists::SaveStatus() const
{
    // Call this before CloseAll, after which every dialog would be written as closed.
    for (const FGFloatingDialog* dialog : m_shown)
        PutUIOptionInt(dialog->GetDialogType(), kShown);
    for (const FGFloatingDialog* dialog : m_hidden)
        PutUIOptionInt(dialog->GetDialogType(), kHidden);
    for (const FGFloatingDialog* dialog : m_closed)
        PutUIOptionInt(dialog->GetDialogType(), kClosed);
}
