#include "platform/audio/ProcessTree.h"

#include <QByteArray>
#include <QFile>

#include <unistd.h>

namespace tamro {

namespace {

// The "PPid:" of <root>/<pid>/status, or 0 when it cannot be read.
qint64 parentOf(const QString &root, qint64 pid)
{
    QFile status(QStringLiteral("%1/%2/status").arg(root).arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // PPid is on the seventh line or so; the file stays small.
    const QList<QByteArray> lines = status.read(4096).split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("PPid:"))
            continue;
        bool ok = false;
        const qint64 parent = line.mid(5).trimmed().toLongLong(&ok);
        return ok && parent > 0 ? parent : 0;
    }
    return 0;
}

class ProcTree final : public ProcessTree
{
public:
    ProcTree(QString root, qint64 self)
        : m_root(std::move(root))
        , m_self(self)
    {
    }

    bool contains(qint64 pid) const override
    {
        // A loop in what was read (pids reused while walking) ends at the
        // depth bound rather than spinning.
        for (int step = 0; pid > 0 && step <= maximumDepth; ++step) {
            if (pid == m_self)
                return true;
            pid = parentOf(m_root, pid);
        }
        return false;
    }

private:
    QString m_root;
    qint64 m_self;
};

} // namespace

std::unique_ptr<ProcessTree> ProcessTree::makeSystem()
{
    return makeFromProc(QStringLiteral("/proc"), ::getpid());
}

std::unique_ptr<ProcessTree> ProcessTree::makeFromProc(const QString &procRoot, qint64 self)
{
    return std::make_unique<ProcTree>(procRoot, self);
}

} // namespace tamro
