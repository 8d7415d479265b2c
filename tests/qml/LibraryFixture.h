#pragma once

// The Library page's Qt Quick tests and screenshots: real page view models
// over a fake library client whose loads the test answers (or fails), and a
// network monitor the test connects and disconnects.

#include "FakeLibraryClient.h"

#include "NavigationPath.h"
#include "async/Error.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "library/LibraryPageViewModel.h"
#include "platform/NetworkMonitor.h"
#include "services/api/YTMusicError.h"

#include <QCoreApplication>
#include <QPointer>

namespace tamro::test {

class LibraryFixture : public QObject
{
    Q_OBJECT

public:
    explicit LibraryFixture(QObject *parent = nullptr) : QObject(parent) {}
    ~LibraryFixture() override { reset(); }

    // Forgets every page and call; connected again.
    Q_INVOKABLE void reset()
    {
        for (const QPointer<LibraryPageViewModel> &page : std::as_const(m_pages))
            delete page.data();
        m_pages.clear();
        for (qsizetype i = 0; i < m_client.calls.size(); ++i)
            m_client.finish(i, std::make_exception_ptr(CancellationError()));
        settle();
        m_client.calls.clear();
        m_path.clear();
        setConnected(true);
    }

    // A page whose library holds `perKind` playlists, albums, artists and
    // podcast shows (the last kind one fewer when `uploads`), with the
    // uploads playlist first when `uploads`; its first load answered.
    Q_INVOKABLE QObject *loadedPage(int perKind, bool uploads)
    {
        m_client.library = content(perKind, uploads);
        LibraryPageViewModel *page = makePage();
        spawn(page->load());
        answer();
        return page;
    }
    // A page whose first load failed, with a retryable error or not.
    Q_INVOKABLE QObject *failedPage(bool retryable)
    {
        m_client.library = content(2, false);
        LibraryPageViewModel *page = makePage();
        spawn(page->load());
        settle();
        m_client.finish(m_client.calls.size() - 1,
                        retryable ? std::make_exception_ptr(Error(QStringLiteral("The service refused")))
                                  : std::make_exception_ptr(YTMusicError::parseError(QStringLiteral("Bad data"))));
        settle();
        return page;
    }
    // Ends every load still waiting, with the library set up last.
    Q_INVOKABLE void answer()
    {
        settle();
        for (qsizetype i = 0; i < m_client.calls.size(); ++i)
            m_client.finish(i);
        settle();
    }
    Q_INVOKABLE int loads() const { return m_client.count(QStringLiteral("getLibraryContent")); }
    Q_INVOKABLE int pushed() const { return m_path.depth(); }
    Q_INVOKABLE void setConnected(bool connected)
    {
        NetworkMonitor::Path path;
        path.satisfied = connected;
        m_network.updatePath(path);
    }
    Q_INVOKABLE void settle()
    {
        for (int i = 0; i < 4; ++i) {
            m_clock.advance(std::chrono::milliseconds(0));
            QCoreApplication::processEvents();
        }
    }

private:
    LibraryPageViewModel *makePage()
    {
        auto *page = new LibraryPageViewModel(LibraryPageServices{&m_client, nullptr, &m_network, nullptr});
        page->setNavigationPath(&m_path);
        m_pages.append(page);
        return page;
    }

    static LibraryContentParser::LibraryContent content(int perKind, bool uploads)
    {
        LibraryContentParser::LibraryContent library;
        if (uploads) {
            Playlist up;
            up.id = QStringLiteral("LM_uploads");
            up.title = QStringLiteral("Uploads");
            library.uploadedSongsPlaylist = up;
        }
        for (int i = 1; i <= perKind; ++i) {
            const QString n = QString::number(i);
            Playlist playlist;
            playlist.id = QStringLiteral("PL") + n;
            playlist.title = QStringLiteral("Playlist ") + n;
            playlist.trackCount = i * 3;
            library.playlists.append(playlist);
            Album album;
            album.id = QStringLiteral("MPREb_") + n;
            album.title = QStringLiteral("Album ") + n;
            Artist by;
            by.name = QStringLiteral("Band ") + n;
            album.artists = QList<Artist>{by};
            album.year = QString::number(1990 + i % 30);
            library.albums.append(album);
            Artist artist;
            artist.id = QStringLiteral("UC") + n;
            artist.name = QStringLiteral("Artist ") + n;
            library.artists.append(artist);
            if (uploads && i == perKind)
                continue;
            PodcastShow show;
            show.id = QStringLiteral("MPSP") + n;
            show.title = QStringLiteral("Show ") + n;
            show.author = QStringLiteral("Host ") + n;
            library.podcastShows.append(show);
        }
        return library;
    }

    ManualClock m_clock;
    FakeLibraryClient m_client{m_clock};
    NetworkMonitor m_network{NetworkMonitor::Backend::none};
    DestinationResolver m_resolver{DestinationResolver::Context{}};
    NavigationPath m_path{m_resolver};
    QList<QPointer<LibraryPageViewModel>> m_pages;
};

} // namespace tamro::test
