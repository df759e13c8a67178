#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

// Two headless programs meet over TCP: one hosts, the other joins. Each prints
// the user list whenever it changes, sends every line read from its input as
// chat and prints the chat lines it receives ("NAME: text", or the text alone
// from the server itself). The end of the input leaves; a joiner whose host
// has gone says so and ends too.
class HeadlessMeeting
{
public:
    struct Settings
    {
        // Host (true) or join.
        bool host = true;
        // The host to join, or the one address to listen on (empty: every address).
        std::string address;
        // The port to join or listen on; 0 makes the host take a free one.
        std::int32_t port = 1944;
        std::string playerName;
        // How long a joiner may take to say hello to this host.
        std::uint32_t helloTimeLimitMilliseconds = 10000;
    };

    // Runs until the input ends or the host goes; 0 then, 1 when the game
    // could not host or join. Lines are read from the input descriptor.
    static int Run(const Settings& settings, int inputDescriptor, std::ostream& out, std::ostream& err);
};
