#pragma once

#include "foundation/Thread.h"
#include "net/NetReadArchive.h"

#include <cstdint>

class NetClassRegistry;
class NetConnection;
class NetReceivableClasses;

// The thread that decodes a connection's received bytes into messages and hands
// each to the connection, so that decoding never holds up the interface. Made
// with the first bytes received; its archive is the connection's receive sink.
//
// Whatever stops the decoding (a wrong marker, a class the reading side does
// not take, a field beyond its limit, anything else thrown) is reported to the
// interface thread as a stream error, which closes the connection.
class NetMessageReader : public Thread
{
public:
    NetMessageReader(NetConnection& connection, std::int32_t dataVersion, const NetReceivableClasses& receivable,
                     const NetClassRegistry& registry);
    ~NetMessageReader() override;

    NetReadArchive& GetArchive() noexcept { return m_archive; }

protected:
    void Run() override;

private:
    NetConnection& m_connection;
    NetReadArchive m_archive;
};
