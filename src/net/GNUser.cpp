/*
 * Builds a user whose name is kept inside its player settings.
 */
#include "net/GNUser.h"

GNUser::GNUser(std::int32_t id, std::string name) : m_id(id)
{
    m_settings.name = std::move(name);
}
