#pragma once

// The two lyrics sources: the music service's timed lyrics through its
// client, and the public LRCLIB database over HTTPS.

#include "async/Clock.h"
#include "services/lyrics/LyricsProvider.h"

#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <optional>

namespace tamro {

class YTMusicClientProtocol;

class YTMusicSyncedProvider final : public LyricsProvider
{
public:
    // `client` must outlive the provider.
    explicit YTMusicSyncedProvider(YTMusicClientProtocol *client);
    QString name() const override { return QStringLiteral("YTMusic"); }
    Task<LyricResult> search(LyricsSearchInfo info) override;

private:
    YTMusicClientProtocol *m_client;
};

// One LRCLIB search hit. Every field but the id may be absent.
struct LRCLibModel
{
    qint64 id = 0;
    std::optional<QString> trackName;
    std::optional<QString> artistName;
    std::optional<QString> albumName;
    std::optional<double> duration;
    std::optional<bool> instrumental;
    std::optional<QString> plainLyrics;
    std::optional<QString> syncedLyrics;

    // The hits of a search answer; none unless the body is an array of
    // objects each with an integral "id" and every other known key null or
    // of its own type.
    static std::optional<QList<LRCLibModel>> decodeList(const QByteArray &body);
};

class LRCLibProvider final : public LyricsProvider
{
public:
    struct Options
    {
        QUrl origin = QUrl(QStringLiteral("https://lrclib.net"));
        // Deadlines; the system clock when null.
        Clock *clock = nullptr;
        std::chrono::milliseconds timeout = std::chrono::seconds(60);
        // Trust for TLS (tests add their own CA); certificates are always checked.
        std::optional<QSslConfiguration> sslConfiguration;
        // Answers unavailable without a request.
        bool uiTestMode = false;
    };

    // The most of a search answer that is read: a search's hits with their
    // texts are tens of kilobytes.
    static constexpr qint64 answerSizeLimit = qint64(2) << 20;

    explicit LRCLibProvider(Options options);
    LRCLibProvider() : LRCLibProvider(Options()) {}
    ~LRCLibProvider() override;
    QString name() const override { return QStringLiteral("LRCLib"); }
    Task<LyricResult> search(LyricsSearchInfo info) override;

    // Steps 5 to 9 of a search over decoded hits: kept hits, the nearest
    // duration, synced before plain.
    static LyricResult choose(const QList<LRCLibModel> &hits, std::optional<double> duration, const QString &name);
    QUrl searchUrl(const LyricsSearchInfo &info) const;

private:
    struct Answer
    {
        int status = 0;
        QByteArray body;
        // Cut off past answerSizeLimit; already said.
        bool tooLarge = false;
    };
    Task<Answer> fetch(QUrl url);

    Options m_options;
    QNetworkAccessManager m_network;
};

} // namespace tamro
