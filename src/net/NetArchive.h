#pragma once

#include "pod/CPodArchive.h"
#include "pod/CPtr.h"

#include <cstdint>

class NetConnection;
class NetMessage;

// An archive that carries whole messages over a byte stream: a connection, a
// memory buffer or a recording. Only the raw byte operation differs between
// them; the framing is the same everywhere: int32 class ID, the int32 marker
// 0xFEEDCAFF, then the body, with no length, checksum or padding.
class NetArchive : public CPodArchive
{
public:
    ~NetArchive() override;

    std::int32_t GetVersion() const override { return m_dataVersion; }

    // Writing: writes the message. Reading: replaces the pointer's content with
    // the next message read, which then holds its only reference.
    void SerializeMessage(CPtr<NetMessage>& message);
    virtual void SerializeMessageHeader(NetMessage*& message) = 0;

    NetConnection* GetConnection() const noexcept { return m_connection; }

protected:
    NetArchive(bool storing, NetConnection* connection, std::int32_t dataVersion) noexcept;

private:
    NetConnection* m_connection;
    std::int32_t m_dataVersion;
};
