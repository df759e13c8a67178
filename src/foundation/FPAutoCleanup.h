#pragma once

#include "foundation/ThreadResource.h"

#include <memory>
#include <vector>

// A lock-guarded list of arrays freed when the list is destroyed, last added
// first. The process-wide list (Get) frees its arrays at process exit; it
// holds, for instance, the per-thread scratch arrays of the sight-line trace.
class FPAutoCleanup {
public:
    class BaseDeleter {
    public:
        virtual ~BaseDeleter() = default;
        virtual void Delete() = 0;
    };

    template <typename T>
    class ArrayDeleter : public BaseDeleter {
    public:
        explicit ArrayDeleter(T* array) : array_(array) {}
        void Delete() override
        {
            delete[] array_;
            array_ = nullptr;
        }

    private:
        T* array_;
    };

    FPAutoCleanup() = default;
    ~FPAutoCleanup();

    FPAutoCleanup(const FPAutoCleanup&) = delete;
    FPAutoCleanup& operator=(const FPAutoCleanup&) = delete;

    static FPAutoCleanup& Get();

    // Takes ownership of an array allocated with new[].
    template <typename T>
    void Add(T* array)
    {
        AddDeleter(std::make_unique<ArrayDeleter<T>>(array));
    }

private:
    void AddDeleter(std::unique_ptr<BaseDeleter> deleter);

    ThreadResource resource_;
    std::vector<std::unique_ptr<BaseDeleter>> deleters_;
};
