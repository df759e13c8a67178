#pragma once

// Which model objects a data window is editing. An object is held by one
// editor at a time; other editors that ask wait in order and are handed the
// object when it is released. The data windows use only the two calls and
// edit whether or not another editor waits.

// True when the object was free and is now held; false when it is held
// already (the editor then waits for it, once).
bool AcquireEditLock(const void* object, const void* editor = nullptr);
// The holder lets go: the next waiting editor holds it, or the object is
// free again. Nothing for an object that is not held.
void ReleaseEditLock(const void* object);
bool IsEditLocked(const void* object);
// The editor holding the object; null when it is free or held anonymously.
const void* GetEditLockHolder(const void* object);
