#pragma once

#include "net/NetReceivableClasses.h"
#include "pod/CPtr.h"

class ByteBuffer;
class NetMessage;

// Messages through a byte buffer: every player action reaches the simulation
// as a copy decoded from its own serialised form, in every kind of game.

// Appends the message (class ID, marker, body) to the buffer.
void WriteMessageToBuffer(ByteBuffer& buffer, NetMessage& message);
// The next message of the buffer, with every check of a reading archive
// against the classes given (NetException or CPodBadDataException on failure;
// the buffer's read position is then left inside the refused message).
CPtr<NetMessage> ReadMessageFromBuffer(ByteBuffer& buffer, const NetReceivableClasses& receivable);
// A fresh copy of the message through a new buffer.
CPtr<NetMessage> CopyMessage(NetMessage& message, const NetReceivableClasses& receivable);
