#pragma once

// Internal to ArtistParser: what the page walk and the header reader share.

#include "models/Artist.h"
#include "models/JsonValue.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace tamro::ArtistParser::artist_parsing {

// What the header of an artist page gives, with the values of a page
// without a readable header.
struct HeaderParseResult
{
    QString name = QStringLiteral("Unknown Artist");
    std::optional<QString> description;
    std::optional<QUrl> thumbnailURL;
    ArtistProfileKind profileKind = ArtistProfileKind::unknown;
    std::optional<QString> channelId;
    bool isSubscribed = false;
    std::optional<QString> subscriberCount;
    std::optional<QString> subscribedButtonText;
    std::optional<QString> unsubscribedButtonText;
    std::optional<QString> monthlyAudience;
    std::optional<QString> mixPlaylistId;
    std::optional<QString> mixVideoId;
};

HeaderParseResult parseArtistHeader(const JsonValue &response, const QString &artistId);

// The joined texts of a "runs" list of objects; nothing for another shape.
std::optional<QString> joinedRunsOf(const JsonValue &runs);

} // namespace tamro::ArtistParser::artist_parsing
