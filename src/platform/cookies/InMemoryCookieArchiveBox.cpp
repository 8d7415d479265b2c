/*
 * Keeps secrets in memory and lets a caller count, hold or fail each kind of operation per key.
 * Reads, writes and removals first pass through enter(), which counts the call, waits while its
 * slot is suspended and then returns a set failure code; the items are touched only when there is
 * none. item() and setItem() bypass these steps.
 */
#include "platform/cookies/InMemoryCookieArchiveBox.h"

#include "async/SignalAwait.h"

namespace tamro {

InMemoryCookieArchiveBox::InMemoryCookieArchiveBox(QObject *parent)
    : QObject(parent)
{
}

InMemoryCookieArchiveBox::Slot InMemoryCookieArchiveBox::slotOf(Operation operation, const QString &key)
{
    // The number holds no colon, so colons in the key cannot make two pairs share a slot:
    // operation 1 with key "a:b" gives "1:a:b".
    return QString::number(int(operation)) + QLatin1Char(':') + key;
}

Task<std::optional<int>> InMemoryCookieArchiveBox::enter(Operation operation, const QString &key)
{
    const Slot slot = slotOf(operation, key);
    // Counted before any wait or failure, so held and failed calls show up in operationCount too.
    ++m_counts[slot];
    // Tested again after each wake-up, since the slot may have been suspended anew by then; the
    // call then parks and signals once more.
    while (m_suspended.contains(slot)) {
        ++m_parked;
        emit parked(operation, key);
        co_await awaitSignal(this, &InMemoryCookieArchiveBox::resumed);
        --m_parked;
    }
    // Looked up after the wait, so a failure set or cleared while the call was parked takes
    // effect.
    const auto failure = m_failures.constFind(slot);
    if (failure != m_failures.constEnd())
        co_return *failure;
    co_return std::nullopt;
}

Task<SecretReadResult> InMemoryCookieArchiveBox::read(QString key)
{
    if (const auto code = co_await enter(Operation::read, key))
        co_return SecretReadResult{SecretReadResult::Kind::failure, {}, *code};
    const auto found = m_items.constFind(key);
    if (found == m_items.constEnd())
        co_return SecretReadResult{SecretReadResult::Kind::notFound, {}, 0};
    co_return SecretReadResult{SecretReadResult::Kind::data, *found, 0};
}

Task<SecretStatus> InMemoryCookieArchiveBox::write(QString key, QByteArray bytes)
{
    if (const auto code = co_await enter(Operation::write, key))
        co_return SecretStatus{SecretStatus::Kind::failure, *code};
    m_items.insert(key, bytes);
    co_return SecretStatus{SecretStatus::Kind::ok, 0};
}

Task<SecretStatus> InMemoryCookieArchiveBox::remove(QString key)
{
    if (const auto code = co_await enter(Operation::remove, key))
        co_return SecretStatus{SecretStatus::Kind::failure, *code};
    if (!m_items.remove(key))
        co_return SecretStatus{SecretStatus::Kind::notFound, 0};
    co_return SecretStatus{SecretStatus::Kind::ok, 0};
}

std::optional<QByteArray> InMemoryCookieArchiveBox::item(const QString &key) const
{
    const auto found = m_items.constFind(key);
    if (found == m_items.constEnd())
        return std::nullopt;
    return *found;
}

void InMemoryCookieArchiveBox::setItem(const QString &key, const std::optional<QByteArray> &bytes)
{
    if (bytes)
        m_items.insert(key, *bytes);
    else
        m_items.remove(key);
}

void InMemoryCookieArchiveBox::setFailure(Operation operation, const QString &key, std::optional<int> code)
{
    if (code)
        m_failures.insert(slotOf(operation, key), *code);
    else
        m_failures.remove(slotOf(operation, key));
}

void InMemoryCookieArchiveBox::suspend(Operation operation, const QString &key)
{
    m_suspended.insert(slotOf(operation, key));
}

void InMemoryCookieArchiveBox::resume()
{
    // Cleared before the signal, or a waiter woken at once would find its slot still suspended and
    // park again. One call releases all slots.
    m_suspended.clear();
    emit resumed();
}

int InMemoryCookieArchiveBox::operationCount(Operation operation, const QString &key) const
{
    return m_counts.value(slotOf(operation, key));
}

} // namespace tamro
