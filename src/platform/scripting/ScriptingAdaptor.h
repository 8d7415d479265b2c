#pragma once

// The script commands' interface, com.tamro.Tamro.Scripting, added to the
// object the shell already serves at /com/tamro/Tamro. Each method only
// checks who called, turns the bus values into plain ones and hands them to
// the handler; failures become D-Bus errors named after the script error.
// The caller's user is asked of the bus without blocking, once per unique
// name (a bus never hands one out twice); a caller's commands keep their
// order while the answer is awaited.

#include "platform/scripting/ScriptCommandHandler.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QList>
#include <QVariantMap>

class QDBusPendingCallWatcher;

namespace tamro {

class ScriptingAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.tamro.Tamro.Scripting")

public:
    static const QString interfaceName;
    // The error names of -1700, -1728 and -10000.
    static QString errorName(int scriptErrorNumber);
    // A bus value with every nested variant, array and dictionary opened into
    // plain QVariant, QVariantList and QVariantMap values.
    static QVariant plainValue(const QVariant &value);

    // `host` is the object registered on `bus` (and on no other connection);
    // the adaptor is its child and serves from then on. Calls from a peer
    // whose user is not `permittedUid` (this process's user) are refused.
    ScriptingAdaptor(QObject *host, ScriptCommandHandler *handler, const QDBusConnection &bus,
                     uint permittedUid = currentUid());
    static uint currentUid();

public Q_SLOTS:
    void Play(const QDBusMessage &message);
    void PlayVideo(const QDBusVariant &videoId, const QDBusMessage &message);
    void Pause(const QDBusMessage &message);
    void PlayPause(const QDBusMessage &message);
    void NextTrack(const QDBusMessage &message);
    void PreviousTrack(const QDBusMessage &message);
    void SetVolume(const QDBusVariant &volume, const QDBusMessage &message);
    void ToggleShuffle(const QDBusMessage &message);
    void CycleRepeat(const QDBusMessage &message);
    void ToggleMute(const QDBusMessage &message);
    QString GetPlayerInfo(const QDBusMessage &message);
    void LikeTrack(const QDBusMessage &message);
    void DislikeTrack(const QDBusMessage &message);
    QString GetPlayQueue(const QDBusMessage &message);
    void PlayTrackAtIndex(const QDBusVariant &index, const QDBusMessage &message);
    void PlayVideos(const QDBusVariant &videoIds, const QVariantMap &options, const QDBusMessage &message);
    void AddToQueue(const QDBusVariant &videoIds, const QVariantMap &options, const QDBusMessage &message);
    void RemoveFromQueue(const QDBusVariant &videoId, const QDBusMessage &message);

private:
    struct Call
    {
        QDBusMessage message;
        ScriptCommand command;
        QVariant directParameter;
        QVariantMap arguments;
    };

    QString run(const QDBusMessage &message, ScriptCommand command, const QVariant &directParameter = {},
                const QVariantMap &arguments = {});
    // Runs an admitted call; a held call gets its reply sent here.
    QString perform(const Call &call, bool held);
    void refuse(const QDBusMessage &message) const;
    void senderUserArrived(const QString &sender, QDBusPendingCallWatcher *watcher);
    void replyWithError(const QDBusMessage &message, const QString &name, const QString &text) const;

    ScriptCommandHandler *m_handler;
    QDBusConnection m_bus;
    uint m_permittedUid;
    // The user of each caller seen, by unique name.
    QHash<QString, uint> m_senderUsers;
    // Calls held while their caller's user is asked.
    QHash<QString, QList<Call>> m_held;
};

} // namespace tamro
