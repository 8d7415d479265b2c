#pragma once

// The playlist page's Qt Quick tests: pages made by the app's page factory
// for a pushed Playlist, as the resolver routes it, over the real client on
// a loopback server serving the recorded album and playlist; Refine runs on
// the scripted language model.

#include "PlaylistFakes.h"
#include "app/AppPageViewModelFactory.h"
#include "NavigationPath.h"
#include "client/ClientHarness.h"
#include "platform/ai/GenerationError.h"
#include "platform/ai/ScriptedLanguageModelBackend.h"
#include "playerbar/PlayerBarNavigation.h"
#include "support/Fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <atomic>
#include <memory>

namespace tamro::test {

class PlaylistFixture : public QObject
{
    Q_OBJECT

public:
    explicit PlaylistFixture(QObject *parent = nullptr)
        : QObject(parent)
    {
        m_harness.signIn();
        FeedServices feed;
        feed.client = m_harness.client.get();
        PlaylistPageServices playlist;
        playlist.likes = &m_likes;
        playlist.page.languageModel = &m_model;
        m_factory = std::make_unique<AppPageViewModelFactory>(feed, PlayerBarServices{}, ArtistServices{}, playlist);
    }

    // The pages go before the client, likes and model they hold.
    ~PlaylistFixture() override
    {
        const QList<QObject *> pages = findChildren<QObject *>(Qt::FindDirectChildrenOnly);
        qDeleteAll(pages);
    }

    // False when the recordings are missing (the test skips).
    Q_INVOKABLE bool hasRecordings() const
    {
        return realFixture(QStringLiteral("ytmusicapi-2024_03_get_album.json"))
            && realFixture(QStringLiteral("ytmusicapi-2024_03_get_playlist.json"));
    }

    // The page of a pushed playlist: "album" (the recorded album), "playlist"
    // (the recorded playlist; its further page answers after `delayMs`, or
    // fails with the status setNextPageStatus gave), "growing" (pages of new
    // rows as setGrowing says) or "failing" (the service answers 404).
    Q_INVOKABLE QObject *open(const QString &which, int delayMs = 0)
    {
        m_harness.server.clearRequests();
        Playlist pushed;
        const QString browse = ClientHarness::path(QStringLiteral("browse"));
        if (which == u"album" || which == u"cjkAlbum") {
            QByteArray recorded = *realFixture(QStringLiteral("ytmusicapi-2024_03_get_album.json"));
            // "cjkAlbum": its first rows titled in Japanese, Korean and Chinese, with an emoji.
            if (which == u"cjkAlbum")
                recorded.replace(QByteArray("\"Walk On Water (feat. Beyonc\xc3\xa9)\""), cjkTitle())
                    .replace("\"Believe\"", "\"\xeb\xb4\x84\xeb\x82\xa0 (Spring Day)\"")
                    .replace("\"Chloraseptic (feat. Phresher)\"", "\"\xe5\xa4\x9c\xe6\x9b\xb2 (Nocturne)\"");
            m_harness.server.setHandler(browse, [recorded](const RecordedRequest &) { return FixtureResponse::json(recorded); });
            // Under an id of its own: the client's cache keeps each album's answer.
            pushed.id = which == u"cjkAlbum" ? QStringLiteral("MPREb_cjkTitles") : QStringLiteral("MPREb_4pL8gzRtw1p");
            pushed.title = QStringLiteral("Revival");
        } else if (which == u"playlist") {
            const QByteArray recorded = *realFixture(QStringLiteral("ytmusicapi-2024_03_get_playlist.json"));
            m_harness.server.setHandler(browse, [recorded, further = furtherPage(recorded), delayMs,
                                                 status = m_nextPageStatus](const RecordedRequest &request) {
                if (!request.body.contains("\"continuation\""))
                    return FixtureResponse::json(recorded);
                if (*status)
                    return FixtureResponse::json(QByteArrayLiteral("{}"), *status);
                FixtureResponse response = FixtureResponse::json(further);
                response.delayMs = delayMs;
                return response;
            });
            pushed.id = QStringLiteral("VLPLaZPMsuQNCsWn0iVMtGbaUXO6z-EdZaZm");
            pushed.title = QStringLiteral("03 Jan");
        } else if (which == u"growing") {
            // The recorded playlist cut to its first `m_growing.first` rows,
            // then ten further pages of `m_growing.rows` new rows each, each
            // with a new cursor, the last without one.
            // Each opening asks the server anew, not the client's cache.
            m_harness.cache.invalidateAll();
            const QByteArray recorded = *realFixture(QStringLiteral("ytmusicapi-2024_03_get_playlist.json"));
            m_harness.server.setHandler(browse, [first = grownFirstPage(recorded, m_growing.first),
                                                 rows = shelfRows(recorded), perPage = m_growing.rows](
                                                    const RecordedRequest &request) {
                const QJsonObject body = QJsonDocument::fromJson(request.body).object();
                const QString token = body.value("continuation").toString();
                if (token.isEmpty())
                    return FixtureResponse::json(first);
                const int page = token.section(u'-', 1).toInt();
                QJsonArray contents;
                for (int row = 0; row < perPage; ++row) {
                    const QByteArray setVideoId = QStringLiteral("GROW%1X%2").arg(page).arg(row).toLatin1();
                    contents.append(asNewEntry(rows.at(50 + page * perPage + row), setVideoId.constData()));
                }
                QJsonObject shelf{{"contents", contents}};
                if (page < kGrowingPages)
                    shelf.insert("continuations", nextContinuation(QStringLiteral("grow-%1").arg(page + 1)));
                const QJsonObject answer{{"continuationContents", QJsonObject{{"musicPlaylistShelfContinuation", shelf}}}};
                return FixtureResponse::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
            });
            pushed.id = QStringLiteral("VLPLgrowing");
            pushed.title = QStringLiteral("Growing");
        } else {
            m_harness.server.setHandler(browse, [](const RecordedRequest &) {
                return FixtureResponse::json(QByteArrayLiteral("{}"), 404);
            });
            pushed.id = QStringLiteral("PLfailing");
            pushed.title = QStringLiteral("Failing");
        }
        const DestinationPage route = resolveDestination(NavigationDestination(pushed), false);
        return m_factory->makeDestination(route.kind, route.value, nullptr, PlayerBarNavigationAction::appending(&m_path),
                                          this);
    }

    // The title "cjkAlbum" gives its first row.
    Q_INVOKABLE QString cjkRowTitle() const
    {
        const QByteArray quoted = cjkTitle();
        return QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
    }

    // The characters of a text item's text that no font its font falls back
    // to draws: each laid out alone as the item would, a missing one comes
    // out as glyph 0 (the box) or in a font that lacks it.
    Q_INVOKABLE QStringList missingGlyphs(QObject *label) const
    {
        const QString text = label->property("text").toString();
        const QFont font = label->property("font").value<QFont>();
        QStringList missing;
        for (const uint codePoint : text.toUcs4()) {
            const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoint), 1);
            if (QChar::isSpace(codePoint))
                continue;
            QTextLayout layout(character, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            bool drawn = false;
            for (const QGlyphRun &run : layout.glyphRuns()) {
                const QList<quint32> glyphs = run.glyphIndexes();
                drawn = drawn
                    || (!glyphs.isEmpty() && !glyphs.contains(0u) && run.rawFont().supportsCharacter(codePoint));
            }
            if (!drawn)
                missing.append(character);
        }
        return missing;
    }

    // An earlier test's further page, kept by the client's cache, would
    // answer in the server's place: the cache starts empty.
    // The HTTP status the playlist's further page fails with; 0 answers it.
    Q_INVOKABLE void setNextPageStatus(int status)
    {
        *m_nextPageStatus = status;
        if (status)
            m_harness.cache.invalidateAll();
    }

    // The shape "growing" opens with: rows of its first page, new rows of each further page.
    Q_INVOKABLE void setGrowing(int firstRows, int pageRows) { m_growing = {firstRows, pageRows}; }
    Q_INVOKABLE int growingPages() const { return kGrowingPages; }
    // The cursors the further pages were asked with, in order.
    Q_INVOKABLE QStringList continuationsAsked() const
    {
        QStringList asked;
        for (const RecordedRequest &request : m_harness.requestsTo(QStringLiteral("browse"))) {
            const QString token = QJsonDocument::fromJson(request.body).object().value("continuation").toString();
            if (!token.isEmpty())
                asked.append(token);
        }
        return asked;
    }

    Q_INVOKABLE int browseRequests() const
    {
        return int(m_harness.requestsTo(QStringLiteral("browse")).size());
    }
    Q_INVOKABLE int continuationRequests() const
    {
        int count = 0;
        for (const RecordedRequest &request : m_harness.requestsTo(QStringLiteral("browse")))
            count += request.body.contains("\"continuation\"") ? 1 : 0;
        return count;
    }

    // Refine's model.
    Q_INVOKABLE void setModelAvailable(bool available) { m_model.setAvailable(available, QStringLiteral("off")); }
    Q_INVOKABLE int modelRequests() const { return int(m_model.requests().size()); }
    Q_INVOKABLE void stream(const QString &chunk) { m_model.pending().append(chunk.toUtf8()); }
    Q_INVOKABLE void finish() { m_model.pending().finish(); }
    Q_INVOKABLE void fail() { m_model.pending().fail(GenerationError(GenerationError::Kind::exceededContextWindowSize)); }

private:
    // Japanese, Korean, Chinese and an emoji, as a JSON string.
    static QByteArray cjkTitle()
    {
        return QByteArray("\"\xe3\x83\x93\xe3\x83\x93\xe3\x83\x87\xe3\x83\x90 "
                          "\xec\x82\xac\xeb\x9e\x91 \xe4\xbd\xa0\xe5\xa5\xbd \xf0\x9f\x8e\xb5\"");
    }

    // A recorded row listed again under another entry id.
    static QJsonValue asNewEntry(const QJsonValue &row, const char *setVideoId)
    {
        QJsonObject item = row.toObject();
        QJsonObject renderer = item.value("musicResponsiveListItemRenderer").toObject();
        QJsonObject data = renderer.value("playlistItemData").toObject();
        data.insert("playlistSetVideoId", QString::fromLatin1(setVideoId));
        renderer.insert("playlistItemData", data);
        item.insert("musicResponsiveListItemRenderer", renderer);
        return item;
    }

    static constexpr int kGrowingPages = 10;

    static QJsonArray shelfRows(const QByteArray &recorded)
    {
        return playlistShelfOf(QJsonDocument::fromJson(recorded).object()).value("contents").toArray();
    }
    static QJsonArray nextContinuation(const QString &token)
    {
        return QJsonArray{QJsonObject{{"nextContinuationData", QJsonObject{{"continuation", token}}}}};
    }
    // The recorded page with its first `rows` rows and the cursor "grow-1".
    static QByteArray grownFirstPage(const QByteArray &recorded, int rows)
    {
        QJsonObject answer = QJsonDocument::fromJson(recorded).object();
        QJsonObject shelf = playlistShelfOf(answer);
        const QJsonArray all = shelf.value("contents").toArray();
        QJsonArray kept;
        for (int row = 0; row < rows; ++row)
            kept.append(all.at(row));
        shelf.insert("contents", kept);
        shelf.insert("continuations", nextContinuation(QStringLiteral("grow-1")));
        QJsonObject contents = answer.value("contents").toObject();
        QJsonObject columns = contents.value("twoColumnBrowseResultsRenderer").toObject();
        QJsonObject secondary = columns.value("secondaryContents").toObject();
        QJsonObject sections = secondary.value("sectionListRenderer").toObject();
        QJsonArray list = sections.value("contents").toArray();
        QJsonObject first = list.at(0).toObject();
        first.insert("musicPlaylistShelfRenderer", shelf);
        list.replace(0, first);
        sections.insert("contents", list);
        secondary.insert("sectionListRenderer", sections);
        columns.insert("secondaryContents", secondary);
        contents.insert("twoColumnBrowseResultsRenderer", columns);
        answer.insert("contents", contents);
        return QJsonDocument(answer).toJson(QJsonDocument::Compact);
    }

    // The recorded playlist's last page: two of its own rows again.
    static QByteArray furtherPage(const QByteArray &recorded)
    {
        const QJsonObject shelf = playlistShelfOf(QJsonDocument::fromJson(recorded).object());
        const QJsonArray rows = shelf.value("contents").toArray();
        const QJsonObject page{{"continuationContents",
                                QJsonObject{{"musicPlaylistShelfContinuation",
                                             QJsonObject{{"contents", QJsonArray{asNewEntry(rows.at(1), "NEWENTRY01"),
                                                                                 asNewEntry(rows.at(2), "NEWENTRY02")}}}}}}};
        return QJsonDocument(page).toJson(QJsonDocument::Compact);
    }

    ClientHarness m_harness;
    // The "growing" shape's page sizes (setGrowing).
    struct Growing
    {
        int first = 3;
        int rows = 1;
    } m_growing;
    // Read by the server's handler, which may outlive a test.
    std::shared_ptr<std::atomic<int>> m_nextPageStatus = std::make_shared<std::atomic<int>>(0);
    DestinationResolver m_resolver{DestinationResolver::Context{}};
    NavigationPath m_path{m_resolver};
    ScriptedLikes m_likes;
    ScriptedLanguageModelBackend m_model;
    std::unique_ptr<AppPageViewModelFactory> m_factory;
};

} // namespace tamro::test
