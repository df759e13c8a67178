/*
 * Declares the message that carries the random seed for a starting game. A sender passes the seed
 * to the constructor; a receiver starts from the default object, with seed 0, and Serialize fills
 * it in.
 */
#pragma once

#include "net/GNMessage.h"

#include <cstdint>

// The game starts. Body: the random seed (int32).
class GNStartGameMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNStartGameMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNStartGameMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    GNStartGameMessage() = default;
    explicit GNStartGameMessage(std::int32_t seed) : m_seed(seed) {}

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    std::int32_t GetSeed() const noexcept { return m_seed; }

private:
    std::int32_t m_seed = 0;
};
