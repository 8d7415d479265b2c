/*
 * Looks up the feed pages' wording in the installed translations at the moment of the call and
 * serves it to QML through one shared object. Nothing is cached: when the localization object
 * reports a new language, this object's own signal makes bindings call the getters again.
 */
#include "VideoFeedTexts.h"

#include "platform/localization/AppLocalization.h"

#include <QCoreApplication>
#include <QJSEngine>

namespace tamro {

namespace {

// The English source doubles as the fallback, since translate() returns it when no translation is
// found. The context must match the one in the translation files, or lookups fall back to English.
// A null comment means no disambiguation.
QString text(const char *source, const char *comment = nullptr)
{
    return QCoreApplication::translate("VideoFeedTexts", source, comment);
}

} // namespace

VideoFeedTexts::VideoFeedTexts(QObject *parent)
    : QObject(parent)
{
    // Signal to signal: no slot is needed, as there is no stored text to refresh.
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &VideoFeedTexts::languageChanged);
}

VideoFeedTexts *VideoFeedTexts::create(QQmlEngine *, QJSEngine *)
{
    // Made on the first call and owned by the application object, which must exist by then to
    // become the parent. CppOwnership keeps the QML engine from deleting an object that later
    // calls return again.
    static auto *instance = new VideoFeedTexts(QCoreApplication::instance());
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QString VideoFeedTexts::homeTitle()
{
    //: YouTube home feed title
    return text("Home");
}

QString VideoFeedTexts::exploreTitle()
{
    //: YouTube explore title
    return text("Explore");
}

QString VideoFeedTexts::historyTitle()
{
    //: YouTube history title
    return text("History");
}

QString VideoFeedTexts::shortsTitle()
{
    return text("Shorts");
}

QString VideoFeedTexts::subscriptionsTitle()
{
    return text("Subscriptions");
}

QString VideoFeedTexts::loading()
{
    return text("Loading...");
}

QString VideoFeedTexts::noRecommendations()
{
    return text("No recommendations yet");
}

QString VideoFeedTexts::noRecommendationsDescription()
{
    //: Empty YouTube home feed description
    return text("Watch some videos to build your feed.");
}

QString VideoFeedTexts::forYou()
{
    //: YouTube home recommendation grid heading
    return text("For you");
}

QString VideoFeedTexts::loadMoreTopics()
{
    return text("Load more topics");
}

QString VideoFeedTexts::loadingTopics()
{
    return text("Loading topics...");
}

QString VideoFeedTexts::category()
{
    return text("Category");
}

QString VideoFeedTexts::nothingHere()
{
    return text("Nothing here right now");
}

QString VideoFeedTexts::noHistory()
{
    return text("No history");
}

QString VideoFeedTexts::noHistoryDescription()
{
    //: Empty YouTube history description
    return text("Videos you watch appear here.");
}

QString VideoFeedTexts::noShorts()
{
    return text("No Shorts right now");
}

QString VideoFeedTexts::noShortsDescription()
{
    return text("Shorts from your feed appear here.");
}

QString VideoFeedTexts::noSubscriptionVideos()
{
    return text("No subscription videos");
}

QString VideoFeedTexts::noSubscriptionVideosDescription()
{
    return text("Videos from channels you subscribe to appear here.");
}

QString VideoFeedTexts::discover()
{
    return text("Discover");
}

QString VideoFeedTexts::collection()
{
    return text("Collection");
}

} // namespace tamro
