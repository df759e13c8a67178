/*
 * Keeps the program's current factory, chaining each new one to its predecessor; destroying them
 * in reverse order of construction restores each in turn.
 */
#include "anim/GameAnimSequenceFactory.h"

namespace
{
GameAnimSequenceFactory* g_sequenceFactory = nullptr;
}

GameAnimSequenceFactory::GameAnimSequenceFactory() : m_previous(g_sequenceFactory)
{
    g_sequenceFactory = this;
}

GameAnimSequenceFactory::~GameAnimSequenceFactory()
{
    if (g_sequenceFactory == this)
        g_sequenceFactory = m_previous;
}

GameAnimSequenceFactory* GetSequenceFactory()
{
    return g_sequenceFactory;
}
