#pragma once

// Calls a handler with the old and the new value whenever an observed value
// changes; never for the value it starts with, and not when a notification
// leaves the value equal.

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

namespace tamro {

template<class T>
class ChangeObserver
{
public:
    using Read = std::function<T()>;
    using Handler = std::function<void(const T &oldValue, const T &newValue)>;

    ChangeObserver() = default;
    ChangeObserver(const ChangeObserver &) = delete;
    ChangeObserver &operator=(const ChangeObserver &) = delete;
    ~ChangeObserver() { stop(); }

    // `notify` is the source's change signal; `read` gives the current value.
    template<class Source, class Signal>
    void observe(Source *source, Signal notify, Read read, Handler handler)
    {
        stop();
        m_read = std::move(read);
        m_handler = std::move(handler);
        m_last = m_read();
        m_connection = QObject::connect(source, notify, source, [this] { check(); });
    }

    void stop()
    {
        QObject::disconnect(m_connection);
        m_connection = {};
    }

    // For sources without a signal: compare now.
    void check()
    {
        T current = m_read();
        if (current == m_last)
            return;
        T old = std::exchange(m_last, std::move(current));
        m_handler(old, m_last);
    }

private:
    Read m_read;
    Handler m_handler;
    T m_last{};
    QMetaObject::Connection m_connection;
};

} // namespace tamro
