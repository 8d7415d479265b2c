#pragma once

// Files a store could not read and set aside under another name. The stores
// report each copy here (from any thread); the shell takes them on the main
// thread and tells the user once, naming the copy, so a damaged file never
// goes away with only a log line to show for it.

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

    // The copies set aside beside `filePath` ("<name>.unreadable-…").
    static QStringList keptCopiesOf(const QString &filePath);

Q_SIGNALS:
    void reported();

private:
    std::mutex m_mutex;
    QStringList m_pending;
};

} // namespace tamro
