/*
 * Keeps a pane registered as observer of the one route it shows. Attach swaps routes, Detach ends
 * the watch but keeps m_shown, and Update drops a route that is being destroyed.
 */
#include "shell/FGTaskPane.h"

#include "anim/GameAnimTask.h"
#include "foundation/FPSubject.h"

FGTaskPane::~FGTaskPane()
{
    Detach();
}

void FGTaskPane::Attach(GameAnimTask* task)
{
    // A route noted in m_shown but not yet watched passes this test and is registered below.
    if (task == m_shown && m_attached)
        return;
    Detach();
    m_shown = task;
    if (m_shown != nullptr) {
        m_shown->Attach(this);
        m_attached = true;
    }
}

void FGTaskPane::Detach()
{
    if (m_shown != nullptr && m_attached)
        m_shown->Detach(this);
    m_attached = false;
}

void FGTaskPane::Update(std::int32_t code, void* data)
{
    if (code != GameAnimTask::kDestroyedCode && code != kFPSubjectDestroyedCode)
        return;
    // The route is going: the pane lets go of it before it is gone.
    if (data == m_offered)
        m_offered = nullptr;
    // The pane observes only the shown route, so the offered one needed no Detach. ClearPane runs
    // last, when m_shown is already null.
    if (data == m_shown && m_shown != nullptr) {
        m_shown->Detach(this);
        m_attached = false;
        m_shown = nullptr;
        ClearPane();
    }
}
