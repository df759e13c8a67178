#pragma once

class GameDocument;

// Ties the program's animation manager to a running game: the clock's step
// is one tick of the game's minute, and the document's tick and minute-end
// notifications drive it. Interface thread only.
void StartGameAnimation(GameDocument& document);
// Detaches the manager from the document and deletes it with its objects;
// the next game makes a new one.
void EndGameAnimation(GameDocument& document);
// At the game's end: the local side's pictures of enemy units are shown where
// the units really stand (those on the map or destroyed). Interface thread;
// the state lock must not be held.
void RevealTrueEnemyPositions(GameDocument& document);
