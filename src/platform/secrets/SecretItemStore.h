#pragma once

// Named binary items in the user's secret store (the Secret Service on the
// session bus), or in memory where there is none. The cookie archive, its
// restore policy and the scrobbling credentials are such items.

#include "async/Task.h"

#include <QByteArray>
#include <QString>

namespace tamro {

struct SecretReadResult
{
    enum class Kind { data, notFound, failure };
    Kind kind = Kind::failure;
    QByteArray bytes;
    // The store's error code, for the log.
    int code = 0;
};

struct SecretStatus
{
    enum class Kind { ok, notFound, failure };
    Kind kind = Kind::failure;
    int code = 0;

    bool isOk() const noexcept { return kind == Kind::ok; }
};

class SecretItemStore
{
public:
    virtual ~SecretItemStore() = default;

    virtual Task<SecretReadResult> read(QString key) = 0;
    // Replaces the item, or adds it.
    virtual Task<SecretStatus> write(QString key, QByteArray bytes) = 0;
    virtual Task<SecretStatus> remove(QString key) = 0;
    // Whether the item is there (ok) or not (notFound), asked without
    // unlocking, creating or opening anything: a session whose keyring does
    // not exist yet is not asked to make one.
    virtual Task<SecretStatus> find(QString key) = 0;

protected:
    SecretItemStore() = default;
    SecretItemStore(const SecretItemStore &) = default;
    SecretItemStore &operator=(const SecretItemStore &) = default;
};

} // namespace tamro
