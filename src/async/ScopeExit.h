#pragma once

#include <functional>

namespace tamro {

// Runs a callable when it goes out of scope; the callable must not throw.
// The callable is held type-erased: a coroutine's frame may hold this guard,
// where a closure type (which has no linkage) would not be allowed.
class ScopeExit
{
public:
    explicit ScopeExit(std::function<void()> f)
        : m_f(std::move(f))
    {
    }
    ScopeExit(const ScopeExit &) = delete;
    ScopeExit &operator=(const ScopeExit &) = delete;
    ~ScopeExit()
    {
        if (m_f)
            m_f();
    }

private:
    std::function<void()> m_f;
};

} // namespace tamro
