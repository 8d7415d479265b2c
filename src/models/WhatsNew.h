#pragma once

// Release notes of one version of the app.

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tamro {

struct WhatsNew
{
    struct Version
    {
        int major = 0;
        int minor = 0;
        int patch = 0;
        // Whatever follows the patch number ("-beta"), kept as written.
        QString suffix;

        // "1.4.0", "1.5.0-beta"; a text that does not start with a number
        // reads as 0.0.0.
        static Version parse(const QString &text);
        QString description() const;

        friend bool operator==(const Version &, const Version &) = default;
    };

    Version version;
    QString title;
    QList<QString> features;
    std::optional<QString> releaseNotes;
    std::optional<QUrl> learnMoreURL;

    friend bool operator==(const WhatsNew &, const WhatsNew &) = default;
};

} // namespace tamro
