#include "platform/audio/ProcessTree.h"

#include <QByteArray>
#include <QFile>

#include <unistd.h>

namespace tamro {

namespace {

// The parent of `pid` from /proc/<pid>/stat, or 0 when it cannot be read.
// The command name (field 2) is in parentheses and may itself contain ") ",
// so the fields are taken after the last ')'.
qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.read(4096);
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return 0;
    // After ") ": state, then ppid.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 2)
        return 0;
    bool ok = false;
    const qint64 parent = fields[1].toLongLong(&ok);
    return ok ? parent : 0;
}

class SystemProcessTree final : public ProcessTree
{
public:
    bool contains(qint64 pid) const override
    {
        const qint64 self = ::getpid();
        // A chain longer than any real process depth means a loop in what
        // was read (pids reused while walking); give up rather than spin.
        for (int depth = 0; pid > 1 && depth < 256; ++depth) {
            if (pid == self)
                return true;
            pid = parentOf(pid);
        }
        return false;
    }
};

} // namespace

std::unique_ptr<ProcessTree> ProcessTree::makeSystem()
{
    return std::make_unique<SystemProcessTree>();
}

} // namespace tamro
