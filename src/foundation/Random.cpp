#include "foundation/Random.h"

namespace {

constexpr uint32_t kMultiplier = 62089911u;
constexpr uint32_t kSeedMask = 0x7FFFFFFFu;
// Draws whose top 15 bits are all set are redrawn, so n / 32767 stays below 1.
constexpr uint32_t kRejectFrom = 32767u;

// Unguarded by design: set while no game runs, used by the simulation thread.
int32_t g_seed = 0;
bool g_seeded = false;
RandomHook g_hook = nullptr;
uint64_t g_drawCount = 0;

} // namespace

void SeedRandom(int seed)
{
    g_seed = seed;
}

int32_t GetRandomSeed()
{
    return g_seed;
}

void SetRandomSeeded(bool seeded)
{
    g_seeded = seeded;
}

bool IsRandomSeeded()
{
    return g_seeded;
}

void SetRandomHook(RandomHook hook)
{
    g_hook = hook;
}

CPodFloat Random()
{
    uint32_t seed = static_cast<uint32_t>(g_seed);
    do {
        seed = (seed * kMultiplier) & kSeedMask;
    } while ((seed >> 16) >= kRejectFrom);
    g_seed = static_cast<int32_t>(seed);
    ++g_drawCount;
    if (g_hook)
        g_hook();
    const int n = static_cast<int>(seed >> 16);
    return CPodFloat(n) / CPodFloat(static_cast<int>(kRejectFrom));
}

int RandomInt(int max)
{
    const int range = static_cast<int>(static_cast<uint32_t>(max) + 1u);
    return (Random() * range).ToInt();
}

int RandomUpTo(int max)
{
    return RandomInt(max);
}

CPodFloat RandomCPodFloat(const CPodFloat& max)
{
    return max * Random();
}

CPodFloat RandomCPodFloatBetween(CPodFloat a, CPodFloat b)
{
    return a + (b - a) * Random();
}

int RandomRound(CPodFloat x)
{
    const int whole = x.ToInt();
    const CPodFloat fraction = x - whole;
    const CPodFloat r = Random(); // drawn in every case, so draw counts stay fixed
    if (fraction != CPodFloat() && r < fraction)
        return (x + 1).ToInt();
    return whole;
}

uint64_t GetRandomDrawCount()
{
    return g_drawCount;
}
