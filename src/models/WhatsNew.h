#pragma once

// Release notes of one version of the app, and the app's version numbers.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tamro {

struct WhatsNew
{
    struct Version
    {
        qint64 major = 0;
        qint64 minor = 0;
        qint64 patch = 0;
        // Whatever follows the numbers ("-beta.2", ".4"), kept as written.
        QString suffix;

        // "1.4.0", "1.5.0-beta", "1.2" (as 1.2.0). Anything that does not
        // start with a digit ("v1.0"), or holds a line break inside, reads
        // as 0.0.0; a number that does not fit 64 bits reads as 0.
        static Version parse(const QString &text);
        // The running app's version, from the build's version text; an
        // empty one reads as 0.0.0.
        static Version current(const QString &buildVersion) { return parse(buildVersion); }
        // Always three numbers, then the suffix: "1.2.0-rc.1".
        QString description() const;

        // {"major", "minor", "patch", "suffix"}; reading needs all four, the
        // numbers as integers.
        QJsonObject toJson() const;
        static std::optional<Version> fromJson(const QJsonObject &object);

        friend bool operator==(const Version &, const Version &) = default;
        // Numbers first; a suffix sorts below no suffix (1.0.0-rc.1 <
        // 1.0.0); two suffixes compare with digit runs by value (rc.2 < rc.10).
        friend bool operator<(const Version &a, const Version &b);
        friend bool operator>(const Version &a, const Version &b) { return b < a; }
        friend bool operator<=(const Version &a, const Version &b) { return !(b < a); }
        friend bool operator>=(const Version &a, const Version &b) { return !(a < b); }
    };

    struct Feature
    {
        // A symbol name (SymbolIcon).
        QString icon;
        QString title;
        QString subtitle;

        friend bool operator==(const Feature &, const Feature &) = default;
    };

    Version version;
    QString title;
    // Highlights in display order; empty for fetched release notes.
    QList<Feature> features;
    std::optional<QString> releaseNotes;
    std::optional<QUrl> learnMoreURL;

    friend bool operator==(const WhatsNew &, const WhatsNew &) = default;
};

// Case-sensitive, locale-free order of two texts in which runs of ASCII
// digits compare by value ("beta.2" < "beta.10"); -1, 0 or 1.
int compareWithNumbers(const QString &a, const QString &b);

} // namespace tamro
