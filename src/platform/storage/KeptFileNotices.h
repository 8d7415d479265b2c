#pragma once

// Files a store could not read and set aside under another name, and files
// a store could not save (a full disk). The stores report each here (from any
// thread); the shell takes them on the main thread and tells the user once,
// naming the file, so neither goes by with only a log line to show for it.

#include <QObject>
#include <QStringList>

#include <mutex>

namespace tamro {

class KeptFileNotices : public QObject
{
    Q_OBJECT

public:
    static KeptFileNotices &shared();

    // Any thread; `reported` follows on the notices' thread.
    void report(const QString &keptPath);
    // The copies reported since the last call, oldest first.
    QStringList takeAll();

    struct Unsaved
    {
        QString filePath;
        QString reason;
    };
    // Any thread: `filePath` could not be written. A store reports a run of
    // failures once.
    void reportUnsaved(const QString &filePath, const QString &reason);
    // The files reported unsaved since the last call, oldest first.
    QList<Unsaved> takeUnsaved();

    // The copies set aside beside `filePath` ("<name>.unreadable-…").
    static QStringList keptCopiesOf(const QString &filePath);

Q_SIGNALS:
    void reported();

private:
    std::mutex m_mutex;
    QStringList m_pending;
    QList<Unsaved> m_unsaved;
};

} // namespace tamro
