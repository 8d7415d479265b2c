#pragma once

// Which processes count as this app's own: this process and every process
// started below it (the web engine's renderer and audio service run as
// children, some below its zygote). Names prove nothing: every web engine
// helper has the same one. The audio output router uses it to pick the app's streams out
// of the sound server's list.

#include <QString>
#include <QtGlobal>

#include <memory>

namespace tamro {

class ProcessTree
{
public:
    virtual ~ProcessTree() = default;

    // Whether `pid` is this process or one of its descendants. Unknown or
    // ended processes are not.
    virtual bool contains(qint64 pid) const = 0;

    // The live tree of the running process, read from /proc.
    static std::unique_ptr<ProcessTree> makeSystem();
    // The tree below `self` as a proc folder at `procRoot` describes it: a
    // process belongs when the "PPid:" lines of <root>/<pid>/status lead
    // to `self` within 64 steps. A process that is gone, unreadable, or
    // caught in a loop does not.
    static std::unique_ptr<ProcessTree> makeFromProc(const QString &procRoot, qint64 self);

    // How far a chain of parents is followed.
    static constexpr int maximumDepth = 64;
};

} // namespace tamro
