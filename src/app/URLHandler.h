#pragma once

// Links opened with the app: its own scheme "tamro" and web links of the
// music service and the video site. Stateless.

#include <QString>
#include <QUrl>

#include <optional>

namespace tamro {

// The hosts links are recognised on.
struct URLHosts
{
    QString music = QStringLiteral("music.youtube.com");
    QString videoDomain = QStringLiteral("youtube.com");
    QString videoShortLink = QStringLiteral("youtu.be");
};

struct URLHandler
{
    using Hosts = URLHosts;

    struct ParsedContent
    {
        enum class Kind { song, playlist, album, artist, video };
        Kind kind;
        QString id;

        friend bool operator==(const ParsedContent &, const ParsedContent &) = default;
    };

    // The text as received: the scheme must be "tamro" exactly, in lower
    // case, to be the app's own. There is no QUrl form: QUrl lower-cases
    // schemes, so links travel as text until here.
    static std::optional<ParsedContent> parse(const QString &urlText, const Hosts &hosts = {});

    static std::optional<ParsedContent> parseTamroURL(const QUrl &url);
    static std::optional<ParsedContent> parseYouTubeMusicURL(const QUrl &url);
    static std::optional<ParsedContent> parseYouTubeVideoURL(const QUrl &url, const Hosts &hosts = {});
    // The first item of that name decides; an empty value counts as none.
    static std::optional<QString> queryValue(const QString &name, const QUrl &url);
};

} // namespace tamro
