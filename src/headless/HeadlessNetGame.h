#pragma once

#include "headless/HeadlessGame.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

// Two headless programs play one game over TCP, each commanding one side:
// the host offers the scenario (by its file's identity: the joiner plays its
// own copy of the very same bytes), both take the side they were told, the
// host starts the game when both are ready, and both run it minute by minute
// in lockstep, each sending its own plan as the player would. Each records
// its game and replays its own recording, as a single-player headless game
// does, and says how many minutes both machines agreed on.
//
// The game ends early when the host halts it (the machines parted) or the
// other machine is gone; the program then says why.
class HeadlessNetGame
{
public:
    struct Settings
    {
        bool host = true;
        // The host to join, or the one address to listen on (empty: every address).
        std::string address;
        // The port to join or listen on; 0 makes the host take a free one.
        std::int32_t port = 1944;
        std::string playerName;
        // The side this machine commands, by its name in the scenario.
        std::string sideName;
        // The game as a single-player headless game is given it: the
        // scenario (the host's), the recording, the time to run to, the
        // seed (the host's), the plans of this machine's side.
        HeadlessGame::Settings game;
        // How long the end of the game waits for the other machine to reach
        // it, and for the connections to close.
        std::uint32_t endWaitMilliseconds = 10000;
        // The host: how long a halt for parted machines waits for their
        // checksum terms (0: the server's own limit).
        std::uint32_t termsWaitMilliseconds = 0;
        // Milliseconds without a byte from the other machine after which it
        // is lost (0: the network's own limit).
        std::uint32_t silenceLimitMilliseconds = 0;
        // The game password of this machine's player: a new game keeps its
        // hash, a saved one resumes only with it (empty: none given).
        std::string password;
    };

    struct Outcome
    {
        // Minutes both machines reported alike (every tick's checksum equal).
        std::int64_t agreedMinutes = 0;
        // Why the game ended before its time: the host halted it or the
        // other machine is gone (the text the game shows); empty otherwise.
        std::string haltText;
        // Where the machines parted, when the host could say.
        std::string haltDetail;
    };

    HeadlessNetGame(Settings settings, std::ostream& out, std::ostream& err);
    ~HeadlessNetGame();
    HeadlessNetGame(const HeadlessNetGame&) = delete;
    HeadlessNetGame& operator=(const HeadlessNetGame&) = delete;

    // Sets the game up with the other machine, plays and replays it with
    // the game given (its sinks set). False with summary.error when no game
    // could be played.
    bool Play(HeadlessGame& game, HeadlessGame::Summary& summary, Outcome& outcome);

    // The line the program ends its summary with.
    static std::string FormatAgreement(const Outcome& outcome);

private:
    class Session;
    std::unique_ptr<Session> m_session;
};
