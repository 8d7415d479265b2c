/*
 * Defines the logging categories and turns outside data into text that fits one log line. URLs are
 * stripped of parts, text gets backslash escapes and links get percent-encoding. Text and links
 * share cutAt() to limit the input and withRest() to append how much was dropped, so the limit
 * counts UTF-16 units of input and the result can be longer.
 */
#include "async/DiagnosticsLogger.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcAuth, "tamro.Auth")
Q_LOGGING_CATEGORY(lcAPI, "tamro.API")
Q_LOGGING_CATEGORY(lcWebKit, "tamro.WebKit")
Q_LOGGING_CATEGORY(lcPlayer, "tamro.Player")
Q_LOGGING_CATEGORY(lcUI, "tamro.UI")
Q_LOGGING_CATEGORY(lcNotification, "tamro.Notification")
Q_LOGGING_CATEGORY(lcAI, "tamro.AI")
Q_LOGGING_CATEGORY(lcHaptic, "tamro.Haptic")
Q_LOGGING_CATEGORY(lcNetwork, "tamro.Network")
Q_LOGGING_CATEGORY(lcUpdater, "tamro.Updater")
Q_LOGGING_CATEGORY(lcApp, "tamro.App")
Q_LOGGING_CATEGORY(lcScripting, "tamro.Scripting")
Q_LOGGING_CATEGORY(lcAirPlay, "tamro.AirPlay")
Q_LOGGING_CATEGORY(lcScrobbling, "tamro.Scrobbling")
Q_LOGGING_CATEGORY(lcExtensions, "tamro.Extensions")
Q_LOGGING_CATEGORY(lcHistory, "tamro.History")
Q_LOGGING_CATEGORY(lcEqualizer, "tamro.Equalizer")

namespace tamro {

QString logSafeUrl(const QUrl &url)
{
    // Fully encoded, so spaces and line breaks in the path stay percent-encoded.
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}

namespace {

// Newline, carriage return and tab match here too, but logSafeText() gives them their short
// escapes before it asks.
bool needsEscape(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 || c == 0x061c ||
           c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// Where to cut `text` so no surrogate pair is split.
qsizetype cutAt(QStringView text, qsizetype maxLength)
{
    // A negative limit keeps nothing.
    qsizetype cut = std::max<qsizetype>(0, std::min(maxLength, text.size()));
    // With a limit of 300 and a pair at indices 299 and 300, the cut moves back to 299 and both
    // halves count as left out.
    if (cut > 0 && cut < text.size() && QChar::isHighSurrogate(text[cut - 1].unicode()) &&
        QChar::isLowSurrogate(text[cut].unicode()))
        --cut;
    return cut;
}

QString withRest(QString kept, qsizetype rest)
{
    if (rest > 0)
        kept += QStringLiteral("... [%1 more]").arg(rest);
    return kept;
}

} // namespace

QString logSafeText(QStringView text, qsizetype maxLength)
{
    const qsizetype cut = cutAt(text, maxLength);
    QString safe;
    safe.reserve(cut + 16);
    for (qsizetype i = 0; i < cut; ++i) {
        const char16_t c = text[i].unicode();
        // Both halves of a surrogate pair are copied unchanged; a half without its partner is not
        // a valid character and gets an escape.
        const bool pairedHigh = QChar::isHighSurrogate(c) && i + 1 < cut && QChar::isLowSurrogate(text[i + 1].unicode());
        const bool pairedLow = QChar::isLowSurrogate(c) && i > 0 && QChar::isHighSurrogate(text[i - 1].unicode());
        const bool lone = QChar::isSurrogate(c) && !pairedHigh && !pairedLow;
        // Doubled, so that a backslash followed by "n" in the input reads differently from an
        // escaped line break.
        if (c == u'\\')
            safe += QLatin1String("\\\\");
        else if (c == u'\n')
            safe += QLatin1String("\\n");
        else if (c == u'\r')
            safe += QLatin1String("\\r");
        else if (c == u'\t')
            safe += QLatin1String("\\t");
        else if (lone || needsEscape(c))
            safe += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        else
            safe += QChar(c);
    }
    return withRest(std::move(safe), text.size() - cut);
}

QString logSafeLink(QStringView link, qsizetype maxLength)
{
    const qsizetype cut = cutAt(link, maxLength);
    // Reserved characters and "%" stay as they are, so a link reads as sent.
    const QByteArray encoded = QUrl::toPercentEncoding(link.first(cut).toString(), "!#$&'()*+,/:;=?@[]%~");
    return withRest(QString::fromLatin1(encoded), link.size() - cut);
}

} // namespace tamro
