#pragma once

#include <stdexcept>
#include <string>

// Thrown while a game file is opened, checked or started; its text is shown
// to the player as it stands.
class GameStartupException : public std::runtime_error
{
public:
    explicit GameStartupException(const std::string& text) : std::runtime_error(text) {}
};
