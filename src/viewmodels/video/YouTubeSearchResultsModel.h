#pragma once

// The video search page's rows in section order: channels, videos,
// playlists, each under its header where the filter shows one, then the
// paging row while there is a next page. It reads the view model's results
// in place: a merge inserts rows, only a replacement of the results resets.

#include "feeds/YouTubeCardRoles.h"
#include "models/video/YouTubeFeeds.h"
#include "models/video/YouTubeOptions.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class YouTubeSearchResultsModel : public QAbstractListModel, public YouTubeCardRoles
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video search view model")

public:
    enum Kind { HeaderRow, ChannelRow, VideoRow, PlaylistRow, PagingRow };
    Q_ENUM(Kind)

    explicit YouTubeSearchResultsModel(const YouTubeSearchResponse &results, QObject *parent = nullptr);

    // The results were replaced or the filter changed.
    void reset(YouTubeSearchFilter filter);
    // `count` items were appended at the end of a list of the results.
    void channelsAppended(int count);
    void videosAppended(int count);
    void playlistsAppended(int count);
    // The results' continuation changed.
    void continuationChanged();

    struct Row
    {
        Kind kind = HeaderRow;
        // The index in its list; the header's list for a header.
        int index = 0;
        Kind section = ChannelRow;
    };
    Row rowAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static QString headerTitle(Kind section);

private:
    struct Layout
    {
        int channelsHeader = 0; // 0 or 1
        int channels = 0;
        int videosHeader = 0;
        int videos = 0;
        int playlistsHeader = 0;
        int playlists = 0;
        int paging = 0;
        int total() const
        {
            return channelsHeader + channels + videosHeader + videos + playlistsHeader + playlists + paging;
        }
    };
    Layout layoutFor(int channels, int videos, int playlists, bool paging) const;
    void appendToSection(Kind section, int count);

    const YouTubeSearchResponse &m_results;
    YouTubeSearchFilter m_filter = YouTubeSearchFilter::all;
    Layout m_layout;
};

} // namespace tamro
