/*
 * Gives the abstract sprite animation's virtual destructor its single definition.
 */
#include "anim/GameAnimSequence.h"

GameAnimSequence::~GameAnimSequence() = default;
