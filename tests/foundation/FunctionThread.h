#pragma once

#include "foundation/Thread.h"

#include <functional>
#include <utility>

// A Thread whose body is a function, for tests.
class FunctionThread : public Thread {
public:
    explicit FunctionThread(std::function<void(FunctionThread&)> body) : body_(std::move(body)) {}
    ~FunctionThread() override { Terminate(); }

protected:
    void Run() override { body_(*this); }

private:
    std::function<void(FunctionThread&)> body_;
};
