#pragma once

// Which processes count as this app's own: this process and every process
// started below it (the web engine's renderer and audio service run as
// children). The audio output router uses it to pick the app's streams out
// of the sound server's list.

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
};

} // namespace tamro
