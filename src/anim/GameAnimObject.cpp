#include "anim/GameAnimObject.h"

#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectVisitor.h"

GameAnimObject::~GameAnimObject() = default;

void GameAnimObject::Accept(GameAnimObjectVisitor& visitor, bool /*reverse*/)
{
    visitor.Visit(*this);
}

void GameAnimObject::AttachToManager(GameAnimManager* manager)
{
    m_manager = manager;
    if (manager != nullptr)
        m_serial = manager->NextSerial();
}
