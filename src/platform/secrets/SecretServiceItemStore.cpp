/*
 * Stores secret items through QtKeychain jobs wrapped as coroutines, and picks the store for the
 * session. Each read, write or remove makes a job, awaits it through JobAwaiter and translates its
 * error code into a result. find() instead asks the Secret Service over D-Bus and falls back to
 * read() when that call fails. openSecretItemStore() probes the session bus for a keyring service
 * and hands out the in-memory store if it finds none.
 */
#include "platform/secrets/SecretServiceItemStore.h"

#include "async/SignalAwait.h"
#include "platform/secrets/InMemorySecretItemStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <qt6keychain/keychain.h>

namespace tamro {

// Named, not anonymous: these types live in coroutine frames.
namespace secretjobs {

// Deletion is deferred to the event loop, so a job is not destroyed while its own code may still
// be on the stack.
struct JobDeleter
{
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};
template<class J>
using JobPtr = std::unique_ptr<J, JobDeleter>;

// Auto-deletion is off because the callers read the error and data after the job has finished;
// JobPtr owns it instead. With the insecure fallback off, a missing keyring gives an error rather
// than an unencrypted copy in the settings.
template<class J>
JobPtr<J> makeJob(const QString &service, const QString &key)
{
    JobPtr<J> job(new J(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts the job and resumes, from the event loop, once it has finished. The
// job's own callbacks run on Qt's (GLib) dispatcher meanwhile.
class JobAwaiter
{
public:
    explicit JobAwaiter(QKeychain::Job *job) noexcept
        : m_job(job)
    {
    }
    // Moving is valid only before await_suspend(), whose lambda captures `this`.
    JobAwaiter(JobAwaiter &&) = default;
    // If the coroutine is destroyed while waiting, a later `finished` must not reach this awaiter
    // or resume the dead frame.
    ~JobAwaiter() { QObject::disconnect(m_connection); }

    bool await_ready() const noexcept { return false; }
    template<class P>
    void await_suspend(std::coroutine_handle<P> awaiter)
    {
        TaskContext *context = detail::contextOf(awaiter);
        // Connected before start(), so the end of the job cannot be missed.
        m_connection = QObject::connect(m_job, &QKeychain::Job::finished, [this, context, awaiter](QKeychain::Job *) {
            QObject::disconnect(m_connection);
            detail::resumeLater(context, awaiter);
        });
        m_job->start();
    }
    void await_resume() const noexcept {}

private:
    QKeychain::Job *m_job;
    QMetaObject::Connection m_connection;
};

// `bus` and `name` are not copied into the coroutine, so they must live until the caller's
// co_await ends. The temporary string in isSecretStoreAvailable() does.
Task<bool> isServiceReachable(QDBusConnectionInterface *bus, const QString &name)
{
    QDBusPendingCallWatcher registered(bus->asyncCall(QStringLiteral("NameHasOwner"), name));
    co_await awaitSignal(&registered, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<bool> owner = registered;
    if (owner.isValid() && owner.value())
        co_return true;
    // A service that is not running still counts if the bus can start it on demand. If this call
    // fails too, the service counts as unreachable.
    QDBusPendingCallWatcher activatable(bus->asyncCall(QStringLiteral("ListActivatableNames")));
    co_await awaitSignal(&activatable, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<QStringList> names = activatable;
    co_return names.isValid() && names.value().contains(name);
}

} // namespace secretjobs

using namespace secretjobs;

SecretServiceItemStore::SecretServiceItemStore(QString service)
    : m_service(std::move(service))
{
}

Task<SecretReadResult> SecretServiceItemStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await JobAwaiter(job.get());
    switch (job->error()) {
    case QKeychain::NoError:
        // The bytes are copied into the result before the job pointer goes out of scope with the
        // coroutine frame.
        co_return SecretReadResult{SecretReadResult::Kind::data, job->binaryData(), 0};
    case QKeychain::EntryNotFound:
        co_return SecretReadResult{SecretReadResult::Kind::notFound, {}, int(QKeychain::EntryNotFound)};
    default:
        co_return SecretReadResult{SecretReadResult::Kind::failure, {}, int(job->error())};
    }
}

Task<SecretStatus> SecretServiceItemStore::write(QString key, QByteArray bytes)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    // Set before the await, since awaiting is what starts the job.
    job->setBinaryData(bytes);
    co_await JobAwaiter(job.get());
    // Unlike read() and remove(), there is no notFound here: whatever error the job reports is a
    // failure carrying its code.
    if (job->error() == QKeychain::NoError)
        co_return SecretStatus{SecretStatus::Kind::ok, 0};
    co_return SecretStatus{SecretStatus::Kind::failure, int(job->error())};
}

Task<SecretStatus> SecretServiceItemStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await JobAwaiter(job.get());
    switch (job->error()) {
    case QKeychain::NoError:
        co_return SecretStatus{SecretStatus::Kind::ok, 0};
    case QKeychain::EntryNotFound:
        co_return SecretStatus{SecretStatus::Kind::notFound, int(QKeychain::EntryNotFound)};
    default:
        co_return SecretStatus{SecretStatus::Kind::failure, int(job->error())};
    }
}

Task<SecretStatus> SecretServiceItemStore::find(QString key)
{
    // SearchItems lists locked items too and never prompts; reading would
    // unlock, and writing would make the default collection.
    static const QMetaType attributesType = qDBusRegisterMetaType<QMap<QString, QString>>();
    // The registration above matters for its effect: without it Qt cannot marshal the string map
    // into the message. Being static, it runs once.
    Q_UNUSED(attributesType);
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    // These must be the attributes QtKeychain gives its items, the service under "server" and the
    // key under "user", or the search would miss what write() stored.
    const QMap<QString, QString> attributes{{QStringLiteral("server"), m_service}, {QStringLiteral("user"), key}};
    search << QVariant::fromValue(attributes);
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(search));
    co_await awaitSignal(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> found = watcher;
    if (found.isValid()) {
        // The reply lists unlocked items first and locked ones second. No unlocked item and one
        // locked item therefore still means ok.
        const bool any = !found.argumentAt<0>().isEmpty() || !found.argumentAt<1>().isEmpty();
        co_return SecretStatus{any ? SecretStatus::Kind::ok : SecretStatus::Kind::notFound, 0};
    }
    // Reached when the search call itself fails, for example where only a KWallet name is on the
    // bus. The read goes through QtKeychain, and its data is dropped: only the kind and code are
    // passed on.
    const SecretReadResult read = co_await this->read(std::move(key));
    switch (read.kind) {
    case SecretReadResult::Kind::data:
        co_return SecretStatus{SecretStatus::Kind::ok, 0};
    case SecretReadResult::Kind::notFound:
        co_return SecretStatus{SecretStatus::Kind::notFound, read.code};
    case SecretReadResult::Kind::failure:
        break;
    }
    co_return SecretStatus{SecretStatus::Kind::failure, read.code};
}

// The names are tried in order and the first reachable one settles it. Without a session bus the
// answer is false at once.
Task<bool> isSecretStoreAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        co_return false;
    // A static array: an initializer list's storage would not survive the awaits.
    static const char *const names[] = {"org.freedesktop.secrets", "org.kde.kwalletd6", "org.kde.kwalletd5",
                                        "org.kde.kwalletd"};
    for (const char *name : names) {
        if (co_await isServiceReachable(bus.interface(), QString::fromLatin1(name)))
            co_return true;
    }
    co_return false;
}

// The await result goes to a local first: GCC 12 (dev preset) built a frame
// that crashed on its first resume for `if (co_await ...) co_return T{...};`.
Task<OpenedSecretStore> openSecretItemStore(QString service)
{
    const bool available = co_await isSecretStoreAvailable();
    OpenedSecretStore result;
    // False exactly when the in-memory store is handed out, whose items end with the process. The
    // choice is made once per call: a store already opened does not switch if a keyring appears
    // later.
    result.persistent = available;
    if (available)
        result.store = std::make_shared<SecretServiceItemStore>(std::move(service));
    else
        result.store = std::make_shared<InMemorySecretItemStore>();
    co_return result;
}

} // namespace tamro
