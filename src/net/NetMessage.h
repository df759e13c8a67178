#pragma once

#include "pod/CReferenceCounter.h"

#include <cstdint>

class CPodArchive;
class NetClass;
class NetConnection;

// Everything the two machines say to each other, and every player action copied
// between threads or written into a recording: held through CPtr<NetMessage>;
// the last release deletes it.
class NetMessage : public CReferenceCounter
{
public:
    // Written before every body: the reader's one check that it is still in step.
    static constexpr std::uint32_t kMarker = 0xFEEDCAFF;

    NetMessage() = default;
    ~NetMessage() override;

    virtual const NetClass& GetClass() const = 0;
    // Storing writes the marker; loading reads nothing (the reading archive has
    // consumed it). Subclasses call their base first, then their own fields.
    virtual void Serialize(CPodArchive& archive);

    // The connection the message arrived on; null for a message made here.
    NetConnection* GetConnection() const noexcept { return m_connection; }
    void SetConnection(NetConnection* connection) noexcept { m_connection = connection; }

protected:
    NetMessage(const NetMessage&) = default;
    NetMessage& operator=(const NetMessage&) = default;

private:
    NetConnection* m_connection = nullptr;
};

// The class ID of the message's class.
std::int32_t GetClassID(const NetMessage& message);
