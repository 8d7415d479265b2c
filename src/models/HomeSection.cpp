/*
 * Works out the id, title, subtitle and picture of a feed card, and hashes cards and whole
 * shelves. A card holds its payload in a variant, so its methods either switch on kind() and
 * dereference the matching pointer or visit the payload directly. cardSubtitle() takes the plain
 * subtitle() and tries the rewriting helpers of the anonymous namespace in a fixed order.
 * sectionKeys() turns the section hash into text, one key per section.
 */
#include "models/HomeSection.h"

#include "models/ModelHash.h"

#include <QCoreApplication>
#include <QStringList>

namespace tamro {

namespace {

// The comma-separated parts of a service subtitle, trimmed, blanks dropped.
QStringList cardSubtitleComponents(const QString &text)
{
    QStringList components;
    // Skipping empty parts drops only zero-length pieces; in "A, , B" the middle piece is a space
    // and goes only after trimming.
    const QStringList pieces = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            components.append(trimmed);
    }
    return components;
}

// "Artist, 1.2M views" -> "Artist - 1.2M views".
std::optional<QString> viewCountSubtitle(const QString &text)
{
    // Only the last part is tested for "views". A lone "1.2M views" has no second part to stand
    // before the dash, so it yields nothing.
    QStringList components = cardSubtitleComponents(text);
    if (components.size() < 2 || !components.last().toLower().contains(u"views"))
        return std::nullopt;
    const QString views = components.takeLast();
    return components.join(QStringLiteral(", ")) + QStringLiteral(" - ") + views;
}

// The whole text must match, ignoring case. The result is the translated label, so "ep" and "EP"
// read the same; nothing means it is no known media type.
std::optional<QString> normalizedLeadingMediaType(const QString &text)
{
    const QString key = text.toLower();
    if (key == u"album")
        return QCoreApplication::translate("HomeSectionItem", "Album");
    if (key == u"song")
        return QCoreApplication::translate("HomeSectionItem", "Song");
    if (key == u"single")
        return QCoreApplication::translate("HomeSectionItem", "Single");
    if (key == u"ep")
        return QCoreApplication::translate("HomeSectionItem", "EP");
    if (key == u"playlist")
        return QCoreApplication::translate("HomeSectionItem", "Playlist");
    if (key == u"podcast")
        return QCoreApplication::translate("HomeSectionItem", "Podcast");
    if (key == u"episode")
        return QCoreApplication::translate("HomeSectionItem", "Episode");
    if (key == u"video")
        return QCoreApplication::translate("HomeSectionItem", "Video");
    return std::nullopt;
}

// "Single, Artist" -> "Artist - Single".
std::optional<QString> reorderedMediaSubtitle(const QString &text)
{
    // "single, A, B" splits into three parts, loses the first and becomes "A, B - Single".
    QStringList components = cardSubtitleComponents(text);
    if (components.size() < 2)
        return std::nullopt;
    const std::optional<QString> mediaType = normalizedLeadingMediaType(components.first());
    if (!mediaType)
        return std::nullopt;
    components.removeFirst();
    return components.join(QStringLiteral(", ")) + QStringLiteral(" - ") + *mediaType;
}

} // namespace

QString HomeSectionItem::id() const
{
    // The pointers need no null check because kind() is the index of the same variant. There is no
    // default label, so a compiler can warn about a Kind that is not handled.
    switch (kind()) {
    case Kind::song:
        return QStringLiteral("song-") + asSong()->id;
    case Kind::album:
        return QStringLiteral("album-") + asAlbum()->id;
    case Kind::playlist:
        return QStringLiteral("playlist-") + asPlaylist()->id;
    case Kind::artist:
        break;
    }
    return QStringLiteral("artist-") + asArtist()->id;
}

QString HomeSectionItem::title() const
{
    // The payload's type picks the itemTitle overload, so a type added to the variant needs one
    // too.
    return std::visit([](const auto &payload) { return itemTitle(payload); }, m_payload);
}

std::optional<QString> HomeSectionItem::subtitle() const
{
    switch (kind()) {
    case Kind::song:
        return asSong()->artistsDisplay();
    case Kind::album:
        return asAlbum()->artistsDisplay();
    case Kind::playlist:
        if (const std::optional<Artist> &author = asPlaylist()->author)
            return author->name;
        return std::nullopt;
    case Kind::artist:
        break;
    }
    return QCoreApplication::translate("HomeSectionItem", "Artist");
}

std::optional<QUrl> HomeSectionItem::thumbnailURL() const
{
    // std::visit needs one return type, so the payload types must all declare thumbnailURL alike.
    return std::visit([](const auto &payload) { return payload.thumbnailURL; }, m_payload);
}

bool HomeSectionItem::isVideoSong() const
{
    const Song *song = asSong();
    if (!song)
        return false;
    // A known type decides alone, and anything but atv counts as video.
    if (song->musicVideoType)
        return *song->musicVideoType != MusicVideoType::atv;
    // Without a type, a view count or the word "video" in the artists line
    // gives the video away.
    const QString artists = song->artistsDisplay().toLower();
    return artists.contains(u"views") || artists.contains(u"video");
}

bool HomeSectionItem::hasSameCardContent(const HomeSectionItem &other) const
{
    // Variants holding different types compare unequal, so past this check other.asSong() is
    // non-null whenever asSong() is.
    if (!(*this == other))
        return false;
    const Song *song = asSong();
    if (!song)
        return true;
    return song->hasSameFields(*other.asSong());
}

std::optional<QString> HomeSectionItem::cardSubtitle() const
{
    const std::optional<QString> text = subtitle();
    if (!text)
        return std::nullopt;
    // Bulleted text only has its separators swapped: "Song • Artist" becomes "Song - Artist", with
    // the type still in front.
    const QString bullet = QStringLiteral(" \u2022 ");
    if (text->contains(bullet)) {
        QString replaced = *text;
        return replaced.replace(bullet, QStringLiteral(" - "));
    }
    // View counts are tried before media types, so "Video, Artist, 3M views" becomes "Video,
    // Artist - 3M views".
    if (std::optional<QString> views = viewCountSubtitle(*text))
        return views;
    if (std::optional<QString> reordered = reorderedMediaSubtitle(*text))
        return reordered;
    return text;
}

size_t qHash(const HomeSectionItem &item, size_t seed)
{
    HashFeeder feeder(seed);
    feeder.add(int(item.kind()));
    switch (item.kind()) {
    case HomeSectionItem::Kind::song:
        feeder.add(*item.asSong());
        break;
    case HomeSectionItem::Kind::album:
        feeder.add(*item.asAlbum());
        break;
    case HomeSectionItem::Kind::playlist:
        feeder.add(*item.asPlaylist());
        break;
    case HomeSectionItem::Kind::artist:
        feeder.add(*item.asArtist());
        break;
    }
    return feeder.result();
}

size_t qHash(const HomeSection &section, size_t seed)
{
    // These are the fields operator== compares; a field added to one belongs in the other, as
    // equal sections must hash alike.
    return HashFeeder(seed).add(section.id).add(section.title).add(section.items).add(section.isChart).result();
}

QStringList sectionKeys(const QList<HomeSection> &sections)
{
    QStringList keys;
    // Each section is hashed with the default seed, and repeated sections give repeated keys.
    for (const HomeSection &section : sections)
        keys.append(QString::number(qHash(section)));
    return keys;
}

} // namespace tamro
