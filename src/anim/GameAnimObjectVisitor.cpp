/*
 * Supplies the visitor defaults: handlers are entered, and the dummy visitor reports nothing drawn
 * or found.
 */
#include "anim/GameAnimObjectVisitor.h"

GameAnimObjectVisitor::~GameAnimObjectVisitor() = default;

bool GameAnimObjectVisitor::Enter(GameAnimObject& /*handler*/)
{
    return true;
}

bool DummyGameAnimObjectVisitor::Visit(GameAnimObject& /*object*/)
{
    return false;
}
