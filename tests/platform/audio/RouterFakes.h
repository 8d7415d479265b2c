#pragma once

// The sound server and process tree the output router runs on in tests: the
// test feeds snapshots through the callbacks and sees every move asked for.

#include "platform/audio/AudioOutputRouter.h"

#include <QList>
#include <QSet>

namespace routerfakes {

using namespace tamro;

struct FakeTree final : ProcessTree
{
    QSet<qint64> pids;
    bool contains(qint64 pid) const override { return pids.contains(pid); }
};

struct Move
{
    quint32 input;
    quint32 sink;
    std::function<void(bool)> done;
};

struct FakeConnection final : AudioServerConnection
{
    Callbacks callbacks;
    QList<Move> *moves;
    explicit FakeConnection(QList<Move> *log) : moves(log) {}
    void start(Callbacks c) override { callbacks = std::move(c); }
    void moveSinkInput(quint32 input, quint32 sink, std::function<void(bool)> done) override
    {
        moves->append({input, sink, std::move(done)});
    }
};

const QList<AudioSinkInfo> twoSinks{{1, "speakers", "Built-in Speakers"}, {2, "headset", "USB Headset"}};

} // namespace routerfakes
