/*
 * Reads release notes from two sources, a release object in JSON and a Debian changelog, and turns
 * both into WhatsNew values with Markdown notes. For a release, parseRelease checks the fields and
 * hands the body to cleanReleaseBody, which picks the preferred section, drops hidden sections and
 * then tidies blank lines. Both section steps recognize headings through markdownHeading, so they
 * compare the same normalized text. The changelog is read line by line by a small state machine of
 * its own.
 */
#include "models/ReleaseNotes.h"

#include "models/JsonValue.h"

#include <QRegularExpression>

namespace tamro::release_notes {

namespace {

bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

} // namespace

const QSet<QString> &preferredHeadings()
{
    // Entries must be written as markdownHeading returns text, in lower case and without
    // apostrophes; "What's New" in this set would never match.
    static const QSet<QString> headings{QStringLiteral("whats new"), QStringLiteral("whats changed")};
    return headings;
}

const QSet<QString> &hiddenHeadings()
{
    static const QSet<QString> headings{QStringLiteral("whats new"),    QStringLiteral("whats changed"),
                                        QStringLiteral("installation"), QStringLiteral("verification"),
                                        QStringLiteral("new contributors"), QStringLiteral("full changelog")};
    return headings;
}

// Version 2.0.0 with suffix "-rc1" adds "v2.0-rc1" and "v2-rc1" after the full tag, 2.1.0 adds
// only "v2.1", and 2.0.3 adds nothing.
QStringList releaseTags(const WhatsNew::Version &version)
{
    QStringList tags{QLatin1Char('v') + version.description()};
    if (version.patch == 0)
        tags.append(QStringLiteral("v%1.%2").arg(version.major).arg(version.minor) + version.suffix);
    if (version.patch == 0 && version.minor == 0)
        tags.append(QStringLiteral("v%1").arg(version.major) + version.suffix);
    return tags;
}

std::optional<Heading> markdownHeading(const QString &line)
{
    // Closing hashes count only after white space: "## Notes ##" becomes "notes", while "## C#"
    // keeps its hash.
    static const QRegularExpression closingHashes(QStringLiteral(R"(\s+#+$)"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"), QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = line.trimmed();
    qsizetype level = 0;
    while (level < trimmed.size() && trimmed[level] == u'#')
        ++level;
    // Seven or more hashes are no heading. The space test below also turns away "#tag", and a line
    // of hashes alone, whose trailing space is already trimmed.
    if (level < 1 || level > 6)
        return std::nullopt;
    const QStringView rest = QStringView(trimmed).sliced(level);
    if (rest.isEmpty() || rest.front() != u' ')
        return std::nullopt;
    QString text = rest.trimmed().toString();
    const QRegularExpressionMatch closing = closingHashes.match(text);
    if (closing.hasMatch())
        text.remove(closing.capturedStart(), closing.capturedLength());
    // Curly quotes become straight ones and then all are removed, so both spellings of "What's"
    // end as "whats". With the steps around it, "## What's  New ##" gives level 2 and "whats new".
    text.replace(QChar(0x2019), u'\'').replace(QChar(0x2018), u'\'').remove(u'\'');
    text.replace(blanks, QStringLiteral(" "));
    return Heading{int(level), text.trimmed().toLower()};
}

std::optional<QStringList> extractSection(const QStringList &lines, const QSet<QString> &headings)
{
    qsizetype start = -1;
    int level = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<Heading> heading = markdownHeading(lines[i]);
        if (heading && headings.contains(heading->text)) {
            start = i;
            level = heading->level;
            break;
        }
    }
    // A missing heading differs from an empty section: a heading followed at once by one of its
    // own level returns an empty list, and cleanReleaseBody then keeps that instead of falling
    // back to the whole body.
    if (start < 0)
        return std::nullopt;
    QStringList section;
    for (qsizetype i = start + 1; i < lines.size(); ++i) {
        const std::optional<Heading> heading = markdownHeading(lines[i]);
        // Under "## What's New", a "### Fixes" heading stays in the section and "## Installation"
        // ends it. The matched heading line itself is not part of the result.
        if (heading && heading->level <= level)
            break;
        section.append(lines[i]);
    }
    return section;
}

QStringList removingHiddenSections(const QStringList &lines, const QSet<QString> &headings)
{
    QStringList kept;
    bool skipping = false;
    int hiddenLevel = 0;
    for (const QString &line : lines) {
        const std::optional<Heading> heading = markdownHeading(line);
        // While skipping, plain lines and deeper headings are dropped. A heading of the hidden
        // level or above goes on to the next test, so a second hidden section right after the
        // first is caught too.
        if (skipping && (!heading || heading->level > hiddenLevel))
            continue;
        if (heading && headings.contains(heading->text)) {
            skipping = true;
            hiddenLevel = heading->level;
            continue;
        }
        skipping = false;
        hiddenLevel = 0;
        kept.append(line);
    }
    return kept;
}

QStringList collapsingBlankLines(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines) {
        // The first blank line of a run is kept and the others are dropped; blank includes lines
        // holding only white space.
        if (isBlank(line) && !kept.isEmpty() && isBlank(kept.last()))
            continue;
        kept.append(line);
    }
    while (!kept.isEmpty() && isBlank(kept.first()))
        kept.removeFirst();
    while (!kept.isEmpty() && isBlank(kept.last()))
        kept.removeLast();
    return kept;
}

QString cleanReleaseBody(const QString &body)
{
    QString text = body;
    // The pair must be replaced before the lone carriage return, or each Windows line end would
    // turn into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');
    // The preferred section has to be taken out before hiding, since the preferred headings are
    // also in the hidden set: the other order would remove the notes themselves. Blank lines are
    // collapsed last because a removed section can leave blank lines next to each other.
    const QStringList section = extractSection(lines, preferredHeadings()).value_or(lines);
    return collapsingBlankLines(removingHiddenSections(section, hiddenHeadings())).join(u'\n');
}

std::optional<WhatsNew> parseRelease(const QByteArray &body)
{
    const JsonDocument document = JsonDocument::parse(body);
    const JsonValue root = document.root();
    if (!document.isValid() || !root.isObject())
        return std::nullopt;
    const std::optional<QString> tagName = root["tag_name"].string();
    const std::optional<QString> notes = root["body"].string();
    const std::optional<QString> htmlUrl = root["html_url"].string();
    if (!tagName || !notes || !htmlUrl)
        return std::nullopt;

    // One lower-case "v" is dropped, so "v1.2.0" is parsed as "1.2.0"; the same short form ends
    // the fallback title.
    const QString tag = tagName->startsWith(u'v') ? tagName->sliced(1) : *tagName;
    WhatsNew release;
    release.version = WhatsNew::Version::parse(tag);
    release.title = root["name"].string().value_or(QStringLiteral("What's New in Tamro ") + tag);
    release.releaseNotes = cleanReleaseBody(*notes);
    // A link that fails the checks below is just not assigned; the release is still returned with
    // its notes.
    const QUrl link(*htmlUrl, QUrl::StrictMode);
    // The sheet hands the link to its scheme's handler: only web pages.
    if (link.isValid() && (link.scheme() == QLatin1String("https") || link.scheme() == QLatin1String("http"))
        && !link.host().isEmpty())
        release.learnMoreURL = link;
    return release;
}

QList<WhatsNew> changelogEntries(const QString &changelog)
{
    // From "tamro (1:2.0) unstable; urgency=medium" this captures "1:2.0"; the loop then cuts
    // everything up to the colon and parses "2.0".
    static const QRegularExpression header(QStringLiteral(R"(^\S+ \(([^)\s]+)\) [^;]*;)"));
    static const QRegularExpression item(QStringLiteral(R"(^ {2}\* (.*)$)"));
    static const QRegularExpression subItem(QStringLiteral(R"(^ {4,}[-+] (.*)$)"));
    static const QRegularExpression maintainers(QStringLiteral(R"(^\s+\[.*\]\s*$)"));
    QList<WhatsNew> entries;
    QStringList items;
    bool inEntry = false;
    // Closes the current entry. It runs at a new header, at the sign-off and after the last line,
    // so an entry without a sign-off still gets its notes. After a sign-off inEntry is false, and
    // a further call cannot overwrite them.
    const auto finish = [&] {
        if (inEntry)
            entries.last().releaseNotes = items.join(u'\n');
        items.clear();
        inEntry = false;
    };
    for (const QString &line : changelog.split(u'\n')) {
        if (const QRegularExpressionMatch match = header.match(line); match.hasMatch()) {
            finish();
            QString version = match.captured(1);
            if (const qsizetype colon = version.indexOf(u':'); colon >= 0)
                version.remove(0, colon + 1);
            WhatsNew entry;
            entry.version = WhatsNew::Version::parse(version);
            entry.title = QStringLiteral("What's New in Tamro");
            entries.append(std::move(entry));
            inEntry = true;
        } else if (!inEntry) {
            continue;
        } else if (line.startsWith(QLatin1String(" -- "))) {
            finish();
        } else if (const QRegularExpressionMatch top = item.match(line); top.hasMatch()) {
            // The tests go from specific to general, as a "-" line would otherwise be taken for
            // continued text. "  * Add search", "    - by title" and "      and artist" become "-
            // Add search" and "  - by title and artist".
            items.append(QStringLiteral("- ") + top.captured(1).trimmed());
        } else if (const QRegularExpressionMatch under = subItem.match(line); under.hasMatch()) {
            items.append(QStringLiteral("  - ") + under.captured(1).trimmed());
        } else if (!isBlank(line) && !maintainers.match(line).hasMatch() && !items.isEmpty()) {
            // Continued text joins the latest item, top-level or nested. Text before the first
            // item has nothing to join and is dropped.
            items.last() += u' ' + line.trimmed();
        }
    }
    finish();
    return entries;
}

} // namespace tamro::release_notes
