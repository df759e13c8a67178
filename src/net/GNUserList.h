#pragma once

#include "net/GNUser.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The game client's users, by user ID.
class GNUserList
{
public:
    class NoSuchUserException : public std::out_of_range
    {
    public:
        explicit NoSuchUserException(std::int32_t id);
    };

    // A new user with the ID and name, in place of any earlier one of the ID.
    GNUser& SetUser(std::int32_t id, std::string name);
    // Throws NoSuchUserException.
    GNUser& GetUser(std::int32_t id);
    const GNUser& GetUser(std::int32_t id) const;
    GNUser* FindUser(std::int32_t id);
    const GNUser* FindUser(std::int32_t id) const;
    // Throws NoSuchUserException.
    void RemoveUser(std::int32_t id);
    void Clear() noexcept { m_users.clear(); }

    std::size_t GetCount() const noexcept { return m_users.size(); }
    // In ID order.
    std::vector<std::int32_t> GetIds() const;

private:
    std::map<std::int32_t, std::unique_ptr<GNUser>> m_users;
};
