#pragma once

// Reading one release of the code host's release API and trimming its
// Markdown body down to the notes a user wants to read.

#include "models/WhatsNew.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamro::release_notes {

struct Heading
{
    int level = 0;
    // Lower case, apostrophes dropped, blanks collapsed: "whats changed".
    QString text;
    friend bool operator==(const Heading &, const Heading &) = default;
};

// Sections whose body is the notes, and sections nobody needs to read.
const QSet<QString> &preferredHeadings();
const QSet<QString> &hiddenHeadings();

// Tags tried for a version, in order: v1.0.0, v1.0, v1 (the shorter ones
// only while the dropped numbers are 0), each followed by the suffix.
QStringList releaseTags(const WhatsNew::Version &version);

// An ATX heading of level 1 to 6 followed by a space; nothing otherwise.
std::optional<Heading> markdownHeading(const QString &line);
// The lines under the first heading in `headings`, up to the next heading of
// its level or above; nothing when no such heading exists.
std::optional<QStringList> extractSection(const QStringList &lines, const QSet<QString> &headings);
// The lines without the sections under a heading in `headings` (and their
// deeper subsections).
QStringList removingHiddenSections(const QStringList &lines, const QSet<QString> &headings);
// Runs of blank lines as one, no blank lines at either end.
QStringList collapsingBlankLines(const QStringList &lines);
QString cleanReleaseBody(const QString &body);

// One release object; nothing unless it holds string "tag_name", "body" and
// "html_url". A learn-more link that is not http(s) counts as absent.
std::optional<WhatsNew> parseRelease(const QByteArray &body);

// Every entry of a Debian changelog ("tamro (0.1.0) unstable; ..."), newest
// first: its version, and its changes as a Markdown list (a "*" item with
// its continuation lines as one "- " item, a "-" or "+" under it one level
// deeper; "[ Name ]" lines and the sign-off left out). A version with an
// epoch ("1:2.0") is read without it.
QList<WhatsNew> changelogEntries(const QString &changelog);

} // namespace tamro::release_notes
