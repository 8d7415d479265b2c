/*
 * Turns one emission of a Qt signal into a value that a coroutine can await. Templates work out at
 * compile time which signal arguments to hand over, leaving out Qt's private tag. The awaiter
 * connects when the coroutine suspends, copies the arguments during the emission and posts the
 * resumption through resumeLater(), so the coroutine continues from the event loop with its task
 * context current. awaitSignal() then unwraps the stored tuple according to the argument count.
 */
#pragma once

#include "async/Task.h"

#include <QObject>

#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace tamro {

namespace detail {

template<class T>
constexpr std::string_view signalArgumentTypeName()
{
    return __PRETTY_FUNCTION__;
}

// Qt's private-signal tag is a private type, so it is told apart by name.
template<class... A>
constexpr bool endsWithPrivateSignalTag()
{
    if constexpr (sizeof...(A) == 0) {
        return false;
    } else {
        using Last = std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>;
        return signalArgumentTypeName<Last>().find("::QPrivateSignal") != std::string_view::npos;
    }
}

// Used only inside decltype, so it needs no body: the index sequence picks the leading elements.
template<class Tuple, std::size_t... I>
std::tuple<std::tuple_element_t<I, Tuple>...> firstElements(std::index_sequence<I...>);

template<class>
struct SignalTraits;

template<class C, class... A>
struct SignalTraits<void (C::*)(A...)>
{
    using All = std::tuple<std::remove_cvref_t<A>...>;
    // For void (C::*)(int, QPrivateSignal) the tag is subtracted, so count is 1, Arguments is
    // std::tuple<int> and Result is int. The void appended in Result gives element 0 something to
    // name when a signal has no parameters.
    static constexpr std::size_t count = sizeof...(A) - (endsWithPrivateSignalTag<std::remove_cvref_t<A>...>() ? 1 : 0);
    using Arguments = decltype(firstElements<All>(std::make_index_sequence<count>()));
    using Result = std::conditional_t<count == 0, void,
                                      std::conditional_t<count == 1, std::tuple_element_t<0, std::tuple<std::remove_cvref_t<A>..., void>>, Arguments>>;
};

template<class Obj, class Signal, class Arguments = typename SignalTraits<Signal>::Arguments>
class SignalAwaiter;

template<class Obj, class Signal, class... A>
class SignalAwaiter<Obj, Signal, std::tuple<A...>>
{
public:
    SignalAwaiter(Obj *sender, Signal signal)
        : m_sender(sender)
        , m_signal(signal)
    {
    }
    SignalAwaiter(SignalAwaiter &&) = default;
    // A frame destroyed in mid-wait must drop the connection, because the slot holds a raw pointer
    // to this awaiter.
    ~SignalAwaiter() { QObject::disconnect(m_connection); }

    bool await_ready() const noexcept { return false; }

    template<class P>
    void await_suspend(std::coroutine_handle<P> awaiter)
    {
        m_context = contextOf(awaiter);
        m_awaiter = awaiter;
        m_connection = QObject::connect(m_sender, m_signal, [this](const A &...arguments) {
            // Disconnecting first makes the slot one-shot: a second emission before the posted
            // resumption would replace the arguments and resume the handle twice.
            QObject::disconnect(m_connection);
            // Copied because references passed by the emitter may be dangling by the time the
            // coroutine resumes.
            m_arguments.emplace(arguments...);
            resumeLater(m_context, m_awaiter);
        });
    }

    std::tuple<A...> await_resume() { return std::move(*m_arguments); }

private:
    Obj *m_sender;
    Signal m_signal;
    TaskContext *m_context = nullptr;
    std::coroutine_handle<> m_awaiter;
    QMetaObject::Connection m_connection;
    std::optional<std::tuple<A...>> m_arguments;
};

} // namespace detail

// Resumes (from the event loop) after the next emission of `signal` and
// returns its arguments: nothing, the single argument, or a tuple. Not
// cancellable, no timeout; the sender must outlive the wait.
template<class Obj, class Signal>
    requires std::derived_from<Obj, QObject>
Task<typename detail::SignalTraits<Signal>::Result> awaitSignal(Obj *sender, Signal signal)
{
    using Traits = detail::SignalTraits<Signal>;
    if constexpr (Traits::count == 0) {
        co_await detail::SignalAwaiter<Obj, Signal>(sender, signal);
    } else if constexpr (Traits::count == 1) {
        auto arguments = co_await detail::SignalAwaiter<Obj, Signal>(sender, signal);
        co_return std::get<0>(std::move(arguments));
    } else {
        auto arguments = co_await detail::SignalAwaiter<Obj, Signal>(sender, signal);
        co_return std::move(arguments);
    }
}

} // namespace tamro
