/*
 * Keeps secret items in a hash and lets each operation on each key be counted, parked or made to
 * fail. The four coroutines first await enter(), which applies those controls, and touch the items
 * only when it returns no failure code. item() and setItem() bypass it.
 */
#include "platform/secrets/InMemorySecretItemStore.h"

#include "async/SignalAwait.h"

namespace tamro {

InMemorySecretItemStore::InMemorySecretItemStore(QObject *parent)
    : QObject(parent)
{
}

// The number comes first, so the first colon always ends it and keys with colons cannot clash: a
// read of "a:b" gives "0:a:b".
InMemorySecretItemStore::Slot InMemorySecretItemStore::slotOf(Operation operation, const QString &key)
{
    return QString::number(int(operation)) + QLatin1Char(':') + key;
}

// The operation is counted on entry, so parked and failing ones count too.
Task<std::optional<int>> InMemorySecretItemStore::enter(Operation operation, const QString &key)
{
    const Slot slot = slotOf(operation, key);
    ++m_counts[slot];
    // A loop, because resumed() wakes every waiter and the slot may have been suspended again
    // before this one runs.
    while (m_suspended.contains(slot)) {
        ++m_parked;
        emit parked(operation, key);
        co_await awaitSignal(this, &InMemorySecretItemStore::resumed);
        --m_parked;
    }
    // Looked up after the wait, so a failure set or cleared while the operation was parked still
    // counts.
    const auto failure = m_failures.constFind(slot);
    if (failure != m_failures.constEnd())
        co_return *failure;
    co_return std::nullopt;
}

Task<SecretReadResult> InMemorySecretItemStore::read(QString key)
{
    // This tests whether a code is present, not its value: a failure set with code 0 still fails.
    if (const auto code = co_await enter(Operation::read, key))
        co_return SecretReadResult{SecretReadResult::Kind::failure, {}, *code};
    const auto found = m_items.constFind(key);
    if (found == m_items.constEnd())
        co_return SecretReadResult{SecretReadResult::Kind::notFound, {}, 0};
    co_return SecretReadResult{SecretReadResult::Kind::data, *found, 0};
}

Task<SecretStatus> InMemorySecretItemStore::write(QString key, QByteArray bytes)
{
    if (const auto code = co_await enter(Operation::write, key))
        co_return SecretStatus{SecretStatus::Kind::failure, *code};
    m_items.insert(key, bytes);
    co_return SecretStatus{SecretStatus::Kind::ok, 0};
}

Task<SecretStatus> InMemorySecretItemStore::remove(QString key)
{
    if (const auto code = co_await enter(Operation::remove, key))
        co_return SecretStatus{SecretStatus::Kind::failure, *code};
    if (!m_items.remove(key))
        co_return SecretStatus{SecretStatus::Kind::notFound, 0};
    co_return SecretStatus{SecretStatus::Kind::ok, 0};
}

Task<SecretStatus> InMemorySecretItemStore::find(QString key)
{
    if (const auto code = co_await enter(Operation::find, key))
        co_return SecretStatus{SecretStatus::Kind::failure, *code};
    if (!m_items.contains(key))
        co_return SecretStatus{SecretStatus::Kind::notFound, 0};
    co_return SecretStatus{SecretStatus::Kind::ok, 0};
}

std::optional<QByteArray> InMemorySecretItemStore::item(const QString &key) const
{
    const auto found = m_items.constFind(key);
    if (found == m_items.constEnd())
        return std::nullopt;
    return *found;
}

// An absent value removes the item.
void InMemorySecretItemStore::setItem(const QString &key, const std::optional<QByteArray> &bytes)
{
    if (bytes)
        m_items.insert(key, *bytes);
    else
        m_items.remove(key);
}

void InMemorySecretItemStore::setFailure(Operation operation, const QString &key, std::optional<int> code)
{
    if (code)
        m_failures.insert(slotOf(operation, key), *code);
    else
        m_failures.remove(slotOf(operation, key));
}

void InMemorySecretItemStore::suspend(Operation operation, const QString &key)
{
    m_suspended.insert(slotOf(operation, key));
}

void InMemorySecretItemStore::resume()
{
    // Cleared before the signal, or the woken operations would find their slots still suspended
    // and park again.
    m_suspended.clear();
    emit resumed();
}

int InMemorySecretItemStore::operationCount(Operation operation, const QString &key) const
{
    return m_counts.value(slotOf(operation, key));
}

} // namespace tamro
