#pragma once

#include "services/intelligence/MusicIntent.h"

#include <QString>

#include <optional>

namespace tamro {

// Carries out one command-bar request against the player and the catalogue.
// This header holds the values every road through the command bar shares;
// the executor's operations live with the on-device model's integration.
class CommandExecutor
{
public:
    // What one typed command asks for. Equal when the same case with equal
    // payloads; the fields a case does not use stay empty.
    struct Request
    {
        enum class Kind {
            playSearch,
            queueSearch,
            openSearch,
            musicIntent,
            pause,
            resume,
            skip,
            previous,
            like,
            dislike,
            clearQueue,
            shuffleQueue,
            toggleShuffle,
        };

        Kind kind = Kind::pause;
        // What goes to the catalogue search (playSearch, queueSearch, openSearch).
        QString query;
        // The user's own phrase, shown in the result texts.
        QString description;
        std::optional<MusicIntent> intent;
        // The text the user typed with a musicIntent request.
        QString originalQuery;

        static Request playSearch(QString query, QString description);
        static Request queueSearch(QString query, QString description);
        static Request openSearch(QString query);
        static Request musicIntent(MusicIntent intent, QString originalQuery);
        static Request pause() { return of(Kind::pause); }
        static Request resume() { return of(Kind::resume); }
        static Request skip() { return of(Kind::skip); }
        static Request previous() { return of(Kind::previous); }
        static Request like() { return of(Kind::like); }
        static Request dislike() { return of(Kind::dislike); }
        static Request clearQueue() { return of(Kind::clearQueue); }
        static Request shuffleQueue() { return of(Kind::shuffleQueue); }
        static Request toggleShuffle() { return of(Kind::toggleShuffle); }

        static Request of(Kind kind)
        {
            Request request;
            request.kind = kind;
            return request;
        }

        // For logs at debug level and test failures.
        QString debugDescription() const;

        friend bool operator==(const Request &, const Request &) = default;
    };

    // What the command bar shows afterwards. The empty outcome shows nothing.
    struct Outcome
    {
        std::optional<QString> resultMessage;
        std::optional<QString> errorMessage;
        bool shouldDismiss = false;
        std::optional<QString> searchQueryToOpen;

        bool isEmpty() const { return *this == Outcome{}; }
        friend bool operator==(const Outcome &, const Outcome &) = default;
    };

    // A music intent ready for its content steps.
    struct ResolvedContentRequest
    {
        MusicIntent intent; // already grounded
        QString query;
        QString description;
        ContentSource source = ContentSource::search;
        QString groundingQuery; // the text the user typed

        friend bool operator==(const ResolvedContentRequest &, const ResolvedContentRequest &) = default;
    };
};

QString rawValue(CommandExecutor::Request::Kind kind);

} // namespace tamro
