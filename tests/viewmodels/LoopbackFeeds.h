#pragma once

// Recorded feed pages for the loopback tests: image hosts moved onto the
// loopback server, and a first page given a continuation whose page is its
// own last shelf again.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace tamro::test {

// The recording with its image hosts moved onto the loopback server.
inline QByteArray onLoopback(QByteArray body, const QUrl &base)
{
    const QByteArray origin = base.toString(QUrl::RemovePath).toUtf8();
    for (const char *host : {"https://lh3.googleusercontent.com", "https://yt3.googleusercontent.com",
                             "https://i.ytimg.com", "https://yt3.ggpht.com"})
        body.replace(host, origin);
    return body;
}

struct PagedFeed
{
    QByteArray first;
    QByteArray next;
};

// `recorded` under the continuation token "NEXT", and that page.
inline PagedFeed withContinuation(const QByteArray &recorded)
{
    QJsonObject first = QJsonDocument::fromJson(recorded).object();
    QJsonObject contents = first["contents"].toObject();
    QJsonObject tab = contents["singleColumnBrowseResultsRenderer"].toObject();
    QJsonArray tabs = tab["tabs"].toArray();
    QJsonObject tab0 = tabs[0].toObject();
    QJsonObject renderer = tab0["tabRenderer"].toObject();
    QJsonObject list = renderer["content"].toObject()["sectionListRenderer"].toObject();
    const QJsonArray shelves = list["contents"].toArray();
    const QJsonObject next{
        {"continuationContents",
         QJsonObject{{"sectionListContinuation", QJsonObject{{"contents", QJsonArray{shelves.last()}}}}}}};
    list["continuations"] = QJsonArray{QJsonObject{{"nextContinuationData", QJsonObject{{"continuation", "NEXT"}}}}};
    renderer["content"] = QJsonObject{{"sectionListRenderer", list}};
    tab0["tabRenderer"] = renderer;
    tabs[0] = tab0;
    tab["tabs"] = tabs;
    contents["singleColumnBrowseResultsRenderer"] = tab;
    first["contents"] = contents;
    return {QJsonDocument(first).toJson(), QJsonDocument(next).toJson()};
}

} // namespace tamro::test
