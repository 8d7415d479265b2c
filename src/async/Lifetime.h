#pragma once

#include "async/Error.h"

#include <memory>

namespace tamro {

// The life of an object that spawned tasks reach without owning it (a clock,
// a client): a task's turns come from the event loop, when the object's
// owner may have gone. A copy of the object has a life of its own.
class LifeToken
{
public:
    LifeToken() = default;
    LifeToken(const LifeToken &) {}
    LifeToken &operator=(const LifeToken &) { return *this; }

    std::weak_ptr<const char> watch() const { return m_life; }

private:
    std::shared_ptr<const char> m_life = std::make_shared<const char>();
};

// How such a task holds the object: reaching for it once it is gone (`->`,
// `*`) throws CancellationError, so the task ends without reading it. A null
// pointer holds nothing.
template<class T>
class LiveRef
{
public:
    LiveRef() noexcept = default;
    LiveRef(T &object) noexcept
        : m_object(&object)
        , m_life(object.lifeToken().watch())
    {
    }
    LiveRef(T *object) noexcept
        : m_object(object)
        , m_life(object ? object->lifeToken().watch() : std::weak_ptr<const char>())
    {
    }

    bool isAlive() const noexcept { return m_object && !m_life.expired(); }
    T *operator->() const { return &get(); }
    T &operator*() const { return get(); }
    T &get() const
    {
        if (!isAlive())
            throw CancellationError();
        return *m_object;
    }

private:
    T *m_object = nullptr;
    std::weak_ptr<const char> m_life;
};

} // namespace tamro
