#pragma once

// The frozen inputs of one Ask request, and the request made from them. Both
// carry the signed-in headers (cookies, authorization): neither is ever
// logged, and the snapshot prints only a fixed text.

#include "services/api/ask/YouTubeAskModels.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QDebug;
QT_END_NAMESPACE

namespace tamro {

struct YouTubeAskRequestSnapshot
{
    QString videoID;
    // The sign-in identity generation the headers were made under.
    quint64 authenticationGeneration = 0;
    YouTubeAskAccountBinding accountBinding;
    // The client's Ask generation when the snapshot was taken.
    quint64 clientGeneration = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The client context of a signed-in request.
    QJsonObject context;

    static QString description();
};

inline constexpr char redactedRequestSnapshotText[] = "<redacted YouTube Ask request snapshot>";
QDebug operator<<(QDebug debug, const YouTubeAskRequestSnapshot &snapshot);

// An Ask request ready for the transport: `verb` with `request` and `body`.
struct YouTubeAskPreparedRequest
{
    QNetworkRequest request;
    QByteArray verb;
    QByteArray body;
};

} // namespace tamro
