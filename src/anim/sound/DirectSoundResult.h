#pragma once

#include <cstdint>

// The result of the last call of a sound wrapper: 0 for success, otherwise
// one of the failure codes below. No call throws.
class DirectSoundResult
{
public:
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kNoDevice = -1;
    static constexpr int32_t kInvalidCall = -2;
    static constexpr int32_t kBadSample = -3;

    int32_t Get() const { return m_result; }
    bool Set(int32_t result)
    {
        m_result = result;
        return result == kOk;
    }

private:
    int32_t m_result = kOk;
};
