#pragma once

// The secret items held in memory: the store of a session without a Secret
// Service, and the store of the tests, which can make an operation fail or
// park it until resume().

#include "platform/secrets/SecretItemStore.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <optional>

namespace tamro {

class InMemorySecretItemStore final : public QObject, public SecretItemStore
{
    Q_OBJECT

public:
    enum class Operation { read, write, remove, find };
    Q_ENUM(Operation)

    explicit InMemorySecretItemStore(QObject *parent = nullptr);

    Task<SecretReadResult> read(QString key) override;
    Task<SecretStatus> write(QString key, QByteArray bytes) override;
    Task<SecretStatus> remove(QString key) override;
    Task<SecretStatus> find(QString key) override;

    std::optional<QByteArray> item(const QString &key) const;
    void setItem(const QString &key, const std::optional<QByteArray> &bytes);

    // Until cleared (absent code), the operation on `key` fails with `code`.
    void setFailure(Operation operation, const QString &key, std::optional<int> code);
    // The operation on `key` waits before it acts, until resume().
    void suspend(Operation operation, const QString &key);
    void resume();
    int parkedCount() const noexcept { return m_parked; }
    int operationCount(Operation operation, const QString &key) const;

signals:
    void parked(InMemorySecretItemStore::Operation operation, const QString &key);
    void resumed();

private:
    using Slot = QString;
    static Slot slotOf(Operation operation, const QString &key);
    Task<std::optional<int>> enter(Operation operation, const QString &key);

    QHash<QString, QByteArray> m_items;
    QHash<Slot, int> m_failures;
    QSet<Slot> m_suspended;
    QHash<Slot, int> m_counts;
    int m_parked = 0;
};

} // namespace tamro
