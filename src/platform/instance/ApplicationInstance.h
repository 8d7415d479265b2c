#pragma once

// One Tamro per desktop session. The first process owns "com.tamro.Tamro" on
// the session bus and serves org.freedesktop.Application at /com/tamro/Tamro;
// a later one hands its links, its launcher action or a plain activation to
// that owner and exits. Without a session bus a lock on the data folder
// stands in for the name.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class QLockFile;

namespace tamro {

class ApplicationInstance : public QObject
{
    Q_OBJECT

public:
    static const QString serviceName;
    static const QString objectPath;
    static const QString interfaceName;

    // What this launch asks for: links to open, else a launcher action, else activation.
    struct Request
    {
        // The links as written: a QUrl would lower-case their schemes.
        QStringList urls;
        std::optional<QString> action;
        // The launcher's activation token, handed on so the owner's window may take focus.
        QString activationToken;

        // The links and "--action=NAME" of a command line (LaunchCommandLine).
        static Request fromArguments(const QStringList &arguments);
    };

    enum class Role {
        // This process serves the interface.
        primary,
        // The owner took the request; this process should exit 0.
        forwarded,
        // No session bus (holding the data folder's lock), or UI-test mode: run alone.
        alone,
        // The name has an owner that did not take the request (no answer
        // within the wait, or a refusal): this process must not start.
        notTaken,
        // No session bus, and another process holds the data folder's lock.
        dataFolderInUse,
    };

    // How long a second launch waits for the owner's answer.
    static constexpr int handOffTimeoutMs = 10'000;

    // Calls from a peer whose user is not `permittedUid` (this process's
    // user) are refused: the bus's own policy may be wider than this user.
    explicit ApplicationInstance(QObject *parent = nullptr, uint permittedUid = currentUid());
    ~ApplicationInstance() override;

    static uint currentUid();

    // Claims the name without queueing; when it is taken, forwards `request`
    // to the owner. `runAlone` skips the bus and the lock. Without a session
    // bus, runs alone only while it holds the lock in `dataFolder` (made when
    // missing); an empty `dataFolder` then runs alone unlocked.
    Role start(const Request &request, bool runAlone, const QString &dataFolder = QString());

    // Why this launch must not start (for notTaken and dataFolderInUse), in
    // words for the person who launched it.
    QString refusal() const { return m_refusal; }
    // Shows the refusal where someone who started Tamro from a launcher sees
    // it (stderr goes nowhere then): a desktop notification on the session
    // bus; without one, a small window unless stderr is a terminal or no
    // window can show. Returns once it is shown (the window: once closed).
    void announceRefusal() const;

signals:
    // Links in arrival order, with the activation token (may be empty).
    void openRequested(const QStringList &urls, const QString &activationToken);
    void activateRequested(const QString &activationToken);
    void actionRequested(const QString &action, const QString &activationToken);

private:
    friend class ApplicationInstanceAdaptor;
    // What holds nothing is cleared before the lock is taken: a lock of this
    // machine no process flocks (or, where flock does not work, whose
    // process is gone), an empty or unreadable one no process writes, and
    // anything but a small regular file (set aside). One being written or
    // removed by another launch is looked at again. A lock that cannot be
    // written or cleared, or (for the bus name's owner) one written on
    // another machine, does not end the launch; only a live holder, or
    // without the bus a foreign one, does.
    Role startWithoutBus(const QString &dataFolder, bool ownsBusName = false);

    uint m_permittedUid;
    bool m_registered = false;
    std::unique_ptr<QLockFile> m_lock;
    QString m_refusal;
};

} // namespace tamro
