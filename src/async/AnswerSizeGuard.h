#pragma once

// The one rule for every answer read from the network: each reader holds its
// reply to a cap that fits what it reads, and an answer past the cap is a
// failure of that read. Lives under every layer that reads the network.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

class QNetworkReply;

namespace tamro {

// Ends an answer once it is longer than the cap, by its announced length or
// by what has arrived (decompressed bytes). The reply's own buffer is held to
// one piece, so Qt stops reading from the socket until that piece is taken:
// the guard takes each as it comes (or the caller does, for a reader of a
// stream), and past the cap the reply is aborted there. No more than the cap
// and a piece is ever in memory. Set it up before the reply's first event
// reaches the event loop.
class AnswerSizeGuard
{
public:
    enum class Reading {
        // The guard keeps the answer; takeBody() hands it over.
        kept,
        // The caller reads each piece as it comes; the guard counts them.
        byCaller,
    };
    // The most the reply's buffer holds at a time.
    static constexpr qint64 pieceSize = qint64(1) << 20;

    AnswerSizeGuard(QNetworkReply *reply, qint64 cap, Reading reading = Reading::kept);

    qint64 cap() const;
    // Also what a reply that finished at once holds.
    bool tooLarge() const;
    // The whole answer, once the reply has finished; empty past the cap.
    QByteArray takeBody();

    // "larger than 2 MB, the most the app reads": the words of every line
    // and error that tells of a capped answer.
    static QString describe(qint64 cap);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace tamro
