#ifndef TARVEX_TESTS_FOUNDATION_VALUETESTARCHIVE_H
#define TARVEX_TESTS_FOUNDATION_VALUETESTARCHIVE_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "pod/CPodArchive.h"

// An archive over a byte vector, for checking the stored form of small values.
class ValueTestArchive final : public CPodArchive {
public:
    // Storing: the bytes written collect in Bytes().
    ValueTestArchive() : CPodArchive(true) {}
    // Loading from the given bytes; a read past their end zero-fills and fails.
    explicit ValueTestArchive(std::vector<uint8_t> bytes) : CPodArchive(false), bytes_(std::move(bytes)) {}

    std::int32_t GetVersion() const override { return 0; }

    void Transfer(void* data, std::int32_t count) override
    {
        const auto size = static_cast<size_t>(count);
        if (IsStoring()) {
            const auto* from = static_cast<const uint8_t*>(data);
            bytes_.insert(bytes_.end(), from, from + size);
            return;
        }
        const size_t available = bytes_.size() - position_;
        const size_t taken = size < available ? size : available;
        if (taken > 0)
            std::memcpy(data, bytes_.data() + position_, taken);
        position_ += taken;
        if (taken < size) {
            std::memset(static_cast<uint8_t*>(data) + taken, 0, size - taken);
            SetFailed();
        }
    }

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

#endif
