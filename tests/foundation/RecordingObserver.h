#pragma once

#include "foundation/FPObserver.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// An observer that records what it hears, for tests. onUpdate runs after the
// record is made.
class RecordingObserver : public FPObserver {
public:
    struct Heard {
        int32_t code;
        void* data;
        bool operator==(const Heard&) const = default;
    };

    ~RecordingObserver() override
    {
        StopObserving();
        alive_ = false;
    }

    void Update(int32_t code, void* data) override
    {
        // A delivery to a destroyed observer would find this false (or
        // trip the address sanitizer first).
        if (!alive_) {
            std::abort();
        }
        heard.push_back(Heard{code, data});
        if (onUpdate) {
            onUpdate(code, data);
        }
    }

    std::vector<int32_t> Codes() const
    {
        std::vector<int32_t> codes;
        for (const Heard& entry : heard) {
            codes.push_back(entry.code);
        }
        return codes;
    }

    std::vector<Heard> heard;
    std::function<void(int32_t, void*)> onUpdate;

private:
    std::atomic<bool> alive_{true};
};
