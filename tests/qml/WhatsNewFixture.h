/*
 * Builds release-notes sheets and update dialogs whose callbacks write to a count and a list here
 * instead of closing a window or opening a browser. QML reads both through properties that share
 * one change signal. The models are children of the fixture, so reset() clears the records while
 * models built earlier stay alive and keep reporting into them.
 */
#pragma once

// What's New sheet models built from the QML tests, a count of their
// dismissals and opened pages, and a loopback server that must never be
// asked for anything the notes name.

#include "UpdateDialogModel.h"
#include "WhatsNewSheetModel.h"
#include "support/FixtureServer.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

namespace tamro::test {

class WhatsNewFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int dismissals READ dismissals NOTIFY changed)
    Q_PROPERTY(QStringList openedUrls READ openedUrls NOTIFY changed)
    Q_PROPERTY(QString serverBase READ serverBase CONSTANT)

public:
    explicit WhatsNewFixture(QObject *parent = nullptr)
        : QObject(parent)
    {
        // serverBase is a CONSTANT property, so QML gets no notice of a later change; the server
        // must be listening before anyone reads it.
        m_server.listen();
    }

    int dismissals() const { return m_dismissals; }
    QStringList openedUrls() const { return m_openedUrls; }
    // Dropping the final slash lets a test append a path such as "/x" without doubling it.
    QString serverBase() const { return m_server.baseUrl().toString(QUrl::StripTrailingSlash); }
    Q_INVOKABLE int serverRequests() const { return m_server.requestCount(); }

    // Gives a test zeroed counts, including the server's, without building a new fixture.
    Q_INVOKABLE void reset()
    {
        m_dismissals = 0;
        m_openedUrls.clear();
        m_server.clearRequests();
        emit changed();
    }

    // An entry of `version` with `featureCount` highlights; `notes` null or
    // undefined for none; `url` empty for no page.
    Q_INVOKABLE tamro::WhatsNewSheetModel *make(const QVariant &notes, int featureCount, const QString &url,
                                                const QString &version = QStringLiteral("2.0.0-beta.1"))
    {
        static const QList<WhatsNew::Feature> features{
            {"play.circle.fill", "Background Playback", "Keep listening even when the window is closed"},
            {"rectangle.grid.2x2.fill", "Native Interface", "Built with Qt for a fast, native Linux desktop"},
            {"keyboard.fill", "Media Keys", "Control playback with your keyboard"},
            {"person.crop.circle.badge.checkmark", "Guest Browsing",
             "Browse public music and videos without signing in"},
        };
        WhatsNew entry;
        entry.version = WhatsNew::Version::parse(version);
        // Caps the count at the four entries above: 2 gives the first two and 9 gives all four. A
        // negative count is not allowed.
        entry.features = features.first(std::min<qsizetype>(featureCount, features.size()));
        // An empty string still counts as notes and is stored; only null and undefined leave
        // releaseNotes unset.
        if (notes.isValid() && !notes.isNull())
            entry.releaseNotes = notes.toString();
        if (!url.isEmpty())
            entry.learnMoreURL = QUrl(url);
        // With the fixture as parent, the model does not pass to the JavaScript engine, and the
        // `this` its callbacks capture is there as long as the model is.
        return new WhatsNewSheetModel(
            entry,
            [this] {
                ++m_dismissals;
                emit changed();
            },
            [this](const QUrl &page) {
                m_openedUrls.append(page.toString());
                emit changed();
                // Reports the page as opened, although the address was only recorded.
                return true;
            },
            this);
    }

    // The update dialog in one of its forms (UpdateDialogModel.Form).
    Q_INVOKABLE tamro::UpdateDialogModel *makeUpdateDialog(int form, const QString &page = {})
    {
        auto open = [this](const QUrl &url) {
            m_openedUrls.append(url.toString());
            emit changed();
            return true;
        };
        // Only the Available form uses `page` and the recording callback. Any number other than
        // the first two gives the failed form.
        switch (form) {
        case UpdateDialogModel::Available:
            return UpdateDialogModel::available("1.3.0", "1.2.0", QUrl(page), open, this);
        case UpdateDialogModel::UpToDate:
            return UpdateDialogModel::upToDate("1.2.0", this);
        default:
            return UpdateDialogModel::failed("Connection refused", this);
        }
    }

signals:
    void changed();

private:
    FixtureServer m_server;
    int m_dismissals = 0;
    QStringList m_openedUrls;
};

} // namespace tamro::test
