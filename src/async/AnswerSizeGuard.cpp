#include "async/AnswerSizeGuard.h"

#include <QList>
#include <QNetworkReply>
#include <QPointer>

#include <algorithm>

namespace tamro {

struct AnswerSizeGuard::State
{
    QPointer<QNetworkReply> reply;
    qint64 cap = 0;
    bool keeps = true;
    bool tooLarge = false;
    // Kept apart until the end: one buffer grown piece by piece would reserve
    // up to twice what it holds.
    QList<QByteArray> pieces;
    qint64 kept = 0;

    void refuse()
    {
        tooLarge = true;
        pieces.clear();
        kept = 0;
        if (reply)
            reply->abort();
    }

    // Ends the answer when it is past the cap by what it announces or by
    // `received`, every byte so far; the guard's own reading counts its own.
    void check(qint64 received)
    {
        if (tooLarge || !reply)
            return;
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (received > cap || (announced.isValid() && announced.toLongLong() > cap)) {
            refuse();
            return;
        }
        if (!keeps) {
            if (reply->bytesAvailable() > cap)
                refuse();
            return;
        }
        const qint64 available = reply->bytesAvailable();
        if (available <= 0)
            return;
        if (kept + available > cap) {
            refuse();
            return;
        }
        QByteArray piece = reply->read(available);
        // Qt hands over the buffer it read into, which may have room for
        // twice as much: kept as it is, the room would count too.
        piece.squeeze();
        kept += piece.size();
        pieces.append(std::move(piece));
    }
};

AnswerSizeGuard::AnswerSizeGuard(QNetworkReply *reply, qint64 cap, Reading reading)
    : m_state(std::make_shared<State>())
{
    m_state->reply = reply;
    m_state->cap = cap;
    m_state->keeps = reading == Reading::kept;
    reply->setReadBufferSize(std::min(cap + 1, pieceSize));
    const std::weak_ptr<State> state = m_state;
    const auto check = [state](qint64 received) {
        if (const std::shared_ptr<State> alive = state.lock())
            alive->check(received);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [check] { check(0); });
    QObject::connect(reply, &QIODevice::readyRead, reply, [check] { check(0); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [check](qint64 received, qint64) { check(received); });
}

qint64 AnswerSizeGuard::cap() const
{
    return m_state->cap;
}

bool AnswerSizeGuard::tooLarge() const
{
    m_state->check(0);
    return m_state->tooLarge;
}

QByteArray AnswerSizeGuard::takeBody()
{
    m_state->check(0);
    QList<QByteArray> pieces = std::exchange(m_state->pieces, {});
    m_state->kept = 0;
    if (pieces.size() == 1)
        return pieces.takeFirst();
    QByteArray body;
    qsizetype size = 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    body.reserve(size);
    while (!pieces.isEmpty())
        body.append(pieces.takeFirst());
    return body;
}

QString AnswerSizeGuard::describe(qint64 cap)
{
    constexpr qint64 megabyte = 1024 * 1024;
    const QString size = cap % megabyte == 0 ? QStringLiteral("%1 MB").arg(cap / megabyte)
                                             : QStringLiteral("%1 bytes").arg(cap);
    return QStringLiteral("larger than %1, the most the app reads").arg(size);
}

} // namespace tamro
