#pragma once

// The recorded artist page on screen: the real client against a loopback
// server serving the recorded answer, the Artist pushed through the
// destination resolver onto a path, and the artwork loaded by a real image
// cache from a second loopback server (https, as the cache requires).

#include "ArtistFakes.h"
#include "CachedAsyncImage.h"
#include "NavigationPath.h"
#include "artist/ArtistDetailPageViewModel.h"
#include "client/ClientHarness.h"
#include "services/images/ImageCache.h"
#include "support/EncodedImage.h"
#include "support/Fixtures.h"
#include "support/TlsTestSupport.h"


#include <memory>

namespace tamro::test {

class RecordedArtistFixture : public QObject
{
    Q_OBJECT

public:
    explicit RecordedArtistFixture(QObject *parent = nullptr) : QObject(parent) {}
    ~RecordedArtistFixture() override { stop(); }

    // "" when ready; else why not ("skip: ..." without the recordings, when
    // they are not required).
    Q_INVOKABLE QString start()
    {
        stop();
        const std::optional<QByteArray> recorded = realFixture(QStringLiteral("ytmusicapi-2026_05_get_artist1.json"));
        if (!recorded)
            return realFixturesRequired() ? QStringLiteral("the recorded artist page is missing")
                                          : QStringLiteral("skip: no recorded fixtures");
        m_rig = std::make_unique<Rig>();
        if (!m_rig->tls)
            return QStringLiteral("openssl could not make a certificate");
        if (!m_rig->images.listenTls(m_rig->tls->server))
            return QStringLiteral("the image server did not start");
        m_rig->images.setDefaultResponse(imageResponse());
        ImageCacheOptions options;
        options.diskCacheFolder = QString();
        options.startsEvictionTask = false;
        options.monitorsMemoryPressure = false;
        options.sslConfiguration = m_rig->tls->client;
        m_rig->cache = std::make_unique<ImageCache>(options);
        CachedAsyncImage::setImageSource(m_rig->cache.get());

        // Every image host of the recording moves onto the image server.
        QByteArray body = *recorded;
        const QByteArray origin = m_rig->images.baseUrl().toString(QUrl::RemovePath).toUtf8();
        for (const char *host : {"https://lh3.googleusercontent.com", "https://yt3.googleusercontent.com",
                                 "https://i.ytimg.com", "https://yt3.ggpht.com"})
            body.replace(host, origin);
        m_rig->h.respond(QStringLiteral("browse"), body);
        return {};
    }

    // Pushes the artist as a search result would and gives the page's view
    // model, or null when the resolver made none.
    Q_INVOKABLE QObject *pushArtist()
    {
        Artist artist;
        artist.id = QStringLiteral("UCtest");
        artist.name = QStringLiteral("Hatsune Miku");
        artist.profileKind = ArtistProfileKind::artist;
        m_rig->path.push(artist);
        auto *entry = qobject_cast<PageEntry *>(m_rig->path.entries().constLast());
        if (!entry || entry->kind() != PageKind::ArtistDetail)
            return nullptr;
        return entry->viewModel();
    }
    Q_INVOKABLE int browseRequests() const { return int(m_rig->h.requestsTo(QStringLiteral("browse")).size()); }
    // Image requests that reached the loopback image server.
    Q_INVOKABLE int imageRequests() const { return int(m_rig->images.requests().size()); }

    Q_INVOKABLE void stop()
    {
        if (!m_rig)
            return;
        CachedAsyncImage::setImageSource(nullptr);
        m_rig->path.clear();
        m_rig.reset();
    }

private:
    class Account : public FeedAccountPort
    {
    public:
        bool allowsPersonalActions() const override { return true; }
        bool hasFavorites() const override { return false; }
        bool isLiked(const Song &) const override { return false; }
    };

    // The app's factory, reduced to the artist page.
    class Factory : public PageViewModelFactory
    {
    public:
        ClientHarness *harness = nullptr;
        RecordingArtistPlayback playback;
        HeldSubscriptions subscriptions;
        Account account;

        PageModel *makeDestination(PageKind::Value kind, const NavigationDestination &value, LibraryPageModel *,
                                   const PlayerBarNavigationAction &, QObject *parent) override
        {
            const Artist *artist = std::get_if<Artist>(&value);
            if (kind != PageKind::ArtistDetail || !artist)
                return nullptr;
            return new ArtistDetailPageViewModel(*artist, harness->client.get(),
                                                 ArtistServices{&playback, &subscriptions, [] { return quint32(1); }},
                                                 &account, parent);
        }
    };

    struct Rig
    {
        ClientHarness h;
        std::optional<TlsPair> tls = makeLoopbackTls();
        FixtureServer images;
        std::unique_ptr<ImageCache> cache;
        Factory factory;
        DestinationResolver resolver{DestinationResolver::Context{&factory, {}, {}}};
        NavigationPath path{resolver};

        Rig() { factory.harness = &h; }
    };

    // One small picture for every artwork request.
    static FixtureResponse imageResponse()
    {
        FixtureResponse response;
        response.body = tamro::test::encodedImage(64, 64, "PNG", QColor(QStringLiteral("#3a6ea5")));
        response.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("image/png")}};
        return response;
    }

    std::unique_ptr<Rig> m_rig;
};

} // namespace tamro::test
