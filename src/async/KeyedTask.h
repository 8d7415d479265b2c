#pragma once

// A task bound to a key: starting it again with an equal key keeps the task
// that runs; a different key cancels that task and spawns a new one. The
// task is cancelled when the owner goes away, as a view's task is.

#include "async/Task.h"

#include <functional>
#include <optional>
#include <utility>

namespace tamro {

template<class Key>
class KeyedTask
{
public:
    using Body = std::function<Task<void>(Key)>;

    KeyedTask() = default;
    KeyedTask(const KeyedTask &) = delete;
    KeyedTask &operator=(const KeyedTask &) = delete;
    ~KeyedTask() { cancel(); }

    // Returns true when a new task was spawned.
    bool start(const Key &key, Body body)
    {
        if (m_key && *m_key == key)
            return false;
        m_handle.cancel();
        m_key = key;
        m_handle = spawn(run(std::move(body), key));
        return true;
    }

    // Cancels the running task and forgets the key, so the next start runs.
    void cancel()
    {
        m_handle.cancel();
        m_handle = {};
        m_key.reset();
    }

    // Forgets the key and leaves the task to end: the next start runs even
    // with an equal key. For a task whose work came to nothing.
    void release() { m_key.reset(); }

    const std::optional<Key> &key() const noexcept { return m_key; }
    const TaskHandle<void> &handle() const noexcept { return m_handle; }

private:
    // The body is a parameter so the task's frame owns the callable and its
    // captures for as long as the task runs. A task cancelled before its first
    // turn never calls the body: its owner may be gone by then.
    static Task<void> run(Body body, Key key)
    {
        if (isCancelled())
            co_return;
        co_await body(std::move(key));
    }

    std::optional<Key> m_key;
    TaskHandle<void> m_handle;
};

} // namespace tamro
