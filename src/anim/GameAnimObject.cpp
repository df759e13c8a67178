/*
 * Gives animation objects their shared defaults: a visit to the object itself, attachment to a
 * manager, and a hook that runs when a selected object is destroyed.
 */
#include "anim/GameAnimObject.h"

#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectVisitor.h"

namespace {
GameAnimObject::SelectedDestroyedHook g_selectedDestroyedHook = nullptr;
}

GameAnimObject::~GameAnimObject()
{
    if (m_selected && g_selectedDestroyedHook != nullptr)
        g_selectedDestroyedHook(this);
}

void GameAnimObject::SetSelectedDestroyedHook(SelectedDestroyedHook hook)
{
    g_selectedDestroyedHook = hook;
}

void GameAnimObject::Accept(GameAnimObjectVisitor& visitor, bool /*reverse*/)
{
    visitor.Visit(*this);
}

void GameAnimObject::AttachToManager(GameAnimManager* manager)
{
    m_manager = manager;
    // Attaching again takes a new serial, while a null manager leaves the old one.
    if (manager != nullptr)
        m_serial = manager->NextSerial();
}
