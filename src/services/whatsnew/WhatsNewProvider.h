#pragma once

// The What's New entry of the running version: the code host's release for
// it, tried tag after tag, or nothing (the caller then takes the built-in
// entry).

#include "async/Clock.h"
#include "async/Task.h"
#include "models/WhatsNew.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <optional>

namespace tamro {

class WhatsNewProvider : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        // Scheme and host of the release API, "https://api.github.com".
        QUrl apiBase;
        // Without both, nothing is requested.
        QString owner;
        QString repository;
        // The project's releases page: the built-in entry's link.
        std::optional<QUrl> releasesPage;
        // The longest one request may take, from its start to its end.
        std::chrono::milliseconds timeout = std::chrono::seconds(10);
        // The clock the timeout runs on; the system's when null.
        Clock *clock = nullptr;
    };

    // The most of one release's answer that is read: its notes are a few
    // kilobytes.
    static constexpr qint64 answerSizeLimit = qint64(1) << 20;

    explicit WhatsNewProvider(Options options, QObject *parent = nullptr);

    // The release whose version equals `version`; nothing when no tag gives
    // one. Tags are tried one after another.
    Task<std::optional<WhatsNew>> fetch(WhatsNew::Version version);
    // One release by its API address; nothing on any failure.
    Task<std::optional<WhatsNew>> performRequest(QUrl url);
    QList<WhatsNew> fallbackCollection() const;
    // The built-in list: the highlights of version 1.0.0, then the notes of
    // every version of the package's changelog (packaging/changelog, built
    // into the binary), newest first.
    static QList<WhatsNew> builtInCollection(const std::optional<QUrl> &releasesPage);

    const Options &options() const { return m_options; }

private:
    Task<std::optional<WhatsNew>> exchange(QUrl url);

    Options m_options;
    QNetworkAccessManager m_network;
};

} // namespace tamro
