/*
 * Offers translated strings to QML as read-only properties of a singleton, backed by static
 * getters that C++ code can call without an instance. The properties share one notify signal, so a
 * single emission on a language switch makes QML read again whatever it has bound. The engine gets
 * the object from the static factory.
 */
#pragma once

// The fixed texts of the video feed pages (titles, empty states, headings
// and footers), in the in-app language; they change with it.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Forward declarations are enough, as this header names both engines only as pointers.
class QQmlEngine;
class QJSEngine;

namespace tamro {

class VideoFeedTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString homeTitle READ homeTitle NOTIFY languageChanged)
    Q_PROPERTY(QString exploreTitle READ exploreTitle NOTIFY languageChanged)
    Q_PROPERTY(QString historyTitle READ historyTitle NOTIFY languageChanged)
    Q_PROPERTY(QString shortsTitle READ shortsTitle NOTIFY languageChanged)
    Q_PROPERTY(QString subscriptionsTitle READ subscriptionsTitle NOTIFY languageChanged)
    Q_PROPERTY(QString loading READ loading NOTIFY languageChanged)
    Q_PROPERTY(QString noRecommendations READ noRecommendations NOTIFY languageChanged)
    Q_PROPERTY(QString noRecommendationsDescription READ noRecommendationsDescription NOTIFY languageChanged)
    Q_PROPERTY(QString forYou READ forYou NOTIFY languageChanged)
    Q_PROPERTY(QString loadMoreTopics READ loadMoreTopics NOTIFY languageChanged)
    Q_PROPERTY(QString loadingTopics READ loadingTopics NOTIFY languageChanged)
    Q_PROPERTY(QString category READ category NOTIFY languageChanged)
    Q_PROPERTY(QString nothingHere READ nothingHere NOTIFY languageChanged)
    Q_PROPERTY(QString noHistory READ noHistory NOTIFY languageChanged)
    Q_PROPERTY(QString noHistoryDescription READ noHistoryDescription NOTIFY languageChanged)
    Q_PROPERTY(QString noShorts READ noShorts NOTIFY languageChanged)
    Q_PROPERTY(QString noShortsDescription READ noShortsDescription NOTIFY languageChanged)
    Q_PROPERTY(QString noSubscriptionVideos READ noSubscriptionVideos NOTIFY languageChanged)
    Q_PROPERTY(QString noSubscriptionVideosDescription READ noSubscriptionVideosDescription NOTIFY languageChanged)
    Q_PROPERTY(QString discover READ discover NOTIFY languageChanged)
    Q_PROPERTY(QString collection READ collection NOTIFY languageChanged)

public:
    // A new text needs a static getter here, a Q_PROPERTY line with the shared notify signal, and
    // a definition that goes through the translation lookup. Without the notify signal, a binding
    // would keep the old language after a switch.
    static QString homeTitle();
    static QString exploreTitle();
    static QString historyTitle();
    static QString shortsTitle();
    static QString subscriptionsTitle();
    static QString loading();
    static QString noRecommendations();
    static QString noRecommendationsDescription();
    static QString forYou();
    static QString loadMoreTopics();
    static QString loadingTopics();
    static QString category();
    static QString nothingHere();
    static QString noHistory();
    static QString noHistoryDescription();
    static QString noShorts();
    static QString noShortsDescription();
    static QString noSubscriptionVideos();
    static QString noSubscriptionVideosDescription();
    static QString discover();
    static QString collection();

    // QML_SINGLETON makes the engine use this exact signature when the type has no public default
    // constructor.
    static VideoFeedTexts *create(QQmlEngine *, QJSEngine *);

signals:
    void languageChanged();

private:
    // Private and without a default parent, so neither QML nor other classes can make a second
    // object.
    explicit VideoFeedTexts(QObject *parent);
};

} // namespace tamro
