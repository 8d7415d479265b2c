#pragma once

#include "models/JsonValue.h"

#include <QByteArray>
#include <QTest>

#include <initializer_list>

namespace tamro::test {

// A parsed hand-made tree that keeps its document alive for its views.
class Tree
{
public:
    explicit Tree(const QByteArray &text) : m_text(text), m_doc(JsonDocument::parse(QByteArrayView(m_text))) {}
    bool isValid() const { return m_doc.isValid(); }
    JsonValue root() const { return m_doc.root(); }

private:
    QByteArray m_text;
    JsonDocument m_doc;
};

// The template with %1, %2, ... replaced by the arguments (highest first, so
// %1 does not eat the start of %10). Keeps every raw string whole, which moc's
// lexer needs.
inline QByteArray fill(QByteArray text, std::initializer_list<QByteArray> args)
{
    for (qsizetype i = qsizetype(args.size()); i >= 1; --i)
        text.replace("%" + QByteArray::number(i), *(args.begin() + (i - 1)));
    return text;
}

// The service's newer playlist lockup (the object under "lockupViewModel"):
// its thumbnail a stack, the video count a badge on the stack's primary
// thumbnail, and no metadata row naming videos.
inline QByteArray stackedPlaylistLockup(const QByteArray &playlistId, const QByteArray &videoCount)
{
    return fill(R"({
      "contentImage": {"collectionThumbnailViewModel": {
        "primaryThumbnail": {"thumbnailViewModel": {
          "image": {"sources": [{"url": "https://i.example/l.jpg", "width": 480, "height": 270}]},
          "overlays": [
            {"thumbnailOverlayBadgeViewModel": {"thumbnailBadges": [{"thumbnailBadgeViewModel": {
              "icon": {"sources": [{"clientResource": {"imageName": "PLAYLISTS"}}]}, "text": "%2",
              "badgeStyle": "THUMBNAIL_OVERLAY_BADGE_STYLE_DEFAULT"}}], "position": "THUMBNAIL_OVERLAY_BADGE_POSITION_BOTTOM_END"}},
            {"thumbnailHoverOverlayViewModel": {"text": {"content": "Play all"}}}]}},
        "stackColor": {"lightTheme": 13421772, "darkTheme": 5592405}}},
      "metadata": {"lockupMetadataViewModel": {"title": {"content": "Lockup title"},
        "metadata": {"contentMetadataViewModel": {"metadataRows": [
          {"metadataParts": [{"text": {"content": "Owner"}}]},
          {"metadataParts": [{"text": {"content": "View full playlist"}}]}]}}}},
      "contentId": "%1", "contentType": "LOCKUP_CONTENT_TYPE_PLAYLIST",
      "rendererContext": {"commandContext": {"onTap": {"innertubeCommand": {"watchEndpoint": {"videoId": "L1", "playlistId": "%1"}}}}}})",
                {playlistId, videoCount});
}

} // namespace tamro::test

// Parses `text` into `var` (a Tree), failing the test on malformed input.
// Hidden from moc, whose macro expansion cannot take multi-line raw strings.
#ifndef Q_MOC_RUN
#define TAMRO_TREE(var, text)    \
    const ::tamro::test::Tree var(text); \
    QVERIFY2(var.isValid(), "hand-made tree does not parse")
#endif
