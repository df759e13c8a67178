/*
 * Decodes one message after another from the archive and passes each to the connection. The wait
 * for bytes happens inside the archive, so the loop has no end condition of its own: a stop
 * request leaves it as an exception, and a decoding failure is reported to the connection before
 * Run returns.
 */
#include "net/NetMessageReader.h"

#include "net/NetBadMessageIDException.h"
#include "net/NetConnection.h"
#include "net/NetDataErrorException.h"
#include "net/NetMessage.h"
#include "pod/CPodBadDataException.h"

#include <exception>
#include <string>

NetMessageReader::NetMessageReader(NetConnection& connection, std::int32_t dataVersion,
                                   const NetReceivableClasses& receivable, const NetClassRegistry& registry)
    : m_connection(connection), m_archive(&connection, dataVersion, receivable, registry)
{
}

NetMessageReader::~NetMessageReader()
{
    // Run uses m_archive, and members are destroyed after this body, so the thread is stopped
    // first.
    Terminate();
}

void NetMessageReader::Run()
{
    for (;;) {
        // Made anew on each pass, so the reader's reference to the last message is gone before it
        // waits for the next.
        CPtr<NetMessage> message;
        try {
            m_archive.SerializeMessage(message);
        } catch (const Thread::ThreadTerminatedException&) {
            // Rethrown ahead of the wider handlers, or catch (...) would report a requested stop
            // as a stream error.
            throw;
        } catch (const NetBadMessageIDException& error) {
            // Decoding cannot go on past a class it cannot make: reported, so
            // the connection is closed instead of stalling.
            m_connection.ReportStreamError(error.what());
            return;
        } catch (const NetDataErrorException&) {
            m_connection.ReportStreamError("Invalid network data");
            return;
        } catch (const CPodBadDataException&) {
            m_connection.ReportStreamError("a text longer than 65536 bytes");
            return;
        } catch (const std::exception& error) {
            m_connection.ReportStreamError(std::string("the stream could not be read: ") + error.what());
            return;
        } catch (...) {
            m_connection.ReportStreamError("the stream could not be read");
            return;
        }
        m_connection.MessageReceived(message.Get());
    }
}
