/*
 * Keeps users in a map from ID to an owned object. FindUser answers a missing ID with null, while
 * GetUser and RemoveUser throw.
 */
#include "net/GNUserList.h"

GNUserList::NoSuchUserException::NoSuchUserException(std::int32_t id)
    : std::out_of_range("no user " + std::to_string(id))
{
}

GNUser& GNUserList::SetUser(std::int32_t id, std::string name)
{
    // Indexing makes the entry if the ID is new. For a known ID the old user is destroyed, so
    // references to it end here, and the new one starts again in the logging-in state.
    std::unique_ptr<GNUser>& entry = m_users[id];
    entry = std::make_unique<GNUser>(id, std::move(name));
    return *entry;
}

GNUser& GNUserList::GetUser(std::int32_t id)
{
    if (GNUser* user = FindUser(id))
        return *user;
    throw NoSuchUserException(id);
}

const GNUser& GNUserList::GetUser(std::int32_t id) const
{
    if (const GNUser* user = FindUser(id))
        return *user;
    throw NoSuchUserException(id);
}

GNUser* GNUserList::FindUser(std::int32_t id)
{
    auto found = m_users.find(id);
    return found == m_users.end() ? nullptr : found->second.get();
}

const GNUser* GNUserList::FindUser(std::int32_t id) const
{
    auto found = m_users.find(id);
    return found == m_users.end() ? nullptr : found->second.get();
}

void GNUserList::RemoveUser(std::int32_t id)
{
    if (m_users.erase(id) == 0)
        throw NoSuchUserException(id);
}

std::vector<std::int32_t> GNUserList::GetIds() const
{
    std::vector<std::int32_t> ids;
    ids.reserve(m_users.size());
    // A std::map iterates by ascending key, which gives the ID order: users added as 3, 1, 2 come
    // out as 1, 2, 3.
    for (const auto& entry : m_users)
        ids.push_back(entry.first);
    return ids;
}
