#pragma once

// One Ask conversation about one video, as the view model holds and shows it.
// Every change makes a new value; the turn-taking rules live here: one
// pending request at a time, a chip only from the current list, a typed
// question only where the service allowed one. Prints only a fixed text.

#include "services/api/ask/YouTubeAskModels.h"

#include <quorvel/YouTubeAskParsedModels.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

QT_BEGIN_NAMESPACE
class QDebug;
QT_END_NAMESPACE

namespace tamro {

struct YouTubeAskMessage
{
    enum class Role { user, assistant };

    QUuid id;
    Role role = Role::user;
    QString text;
    // The service's answer was cut to the answer limit.
    bool wasTruncated = false;

    friend bool operator==(const YouTubeAskMessage &, const YouTubeAskMessage &) = default;
};

// The error kind the panel shows; the view model picks it and its text.
enum class YouTubeAskPresentationError { authentication, rateLimited, preparation, restartRequired };

struct YouTubeAskConversation
{
    struct FreeTextSubmission
    {
        YouTubeAskOpaqueCommand command;
        QString userInputText;
    };

    QUuid id;
    quint64 revision = 0;
    QList<YouTubeAskMessage> messages;
    QList<YouTubeAskSuggestion> suggestions;
    QList<YouTubeAskSuggestionState> suggestionStates;
    std::optional<YouTubeAskOpaqueCommand> freeTextCommand;
    // Absent only in test conversations without free text, and in read-only transcripts.
    std::optional<YouTubeAskBindingState> binding;
    std::optional<YouTubeAskSuggestion::ID> pendingSuggestionID;
    std::optional<QString> pendingFreeTextInput;

    bool canSubmitFreeText() const;
    std::optional<YouTubeAskConversation> appendingUserTurn(const YouTubeAskSuggestion::ID &suggestionID) const;
    std::optional<YouTubeAskConversation> appendingUserTurn(const QString &text) const;
    std::optional<FreeTextSubmission> pendingFreeTextSubmission(const QString &text) const;
    std::optional<YouTubeAskOpaqueCommand> command(const YouTubeAskSuggestion::ID &suggestionID) const;

    static std::optional<YouTubeAskConversation> materialized(const YouTubeAskBootstrap &bootstrap,
                                                              const quorvel::YouTubeAskParsedConversation &parsed);
    static std::optional<YouTubeAskConversation> continued(const YouTubeAskConversation &conversation,
                                                           const quorvel::YouTubeAskParsedConversation &parsed);
    // A ready-made conversation for the UI-test client and tests; its chips
    // have no commands.
    static YouTubeAskConversation testing(const QList<YouTubeAskMessage> &messages, const QStringList &suggestions,
                                          bool allowsFreeText);
    // Keeps id, revision and messages; can be shown, never continued.
    YouTubeAskConversation readOnlyTranscript() const;

    static QString description();

    friend bool operator==(const YouTubeAskConversation &, const YouTubeAskConversation &) = default;
};

inline constexpr char redactedConversationText[] = "<redacted YouTube Ask conversation>";
QDebug operator<<(QDebug debug, const YouTubeAskConversation &conversation);

// The conversation a bootstrap starts without any request.
YouTubeAskConversation makeDirectConversation(const YouTubeAskBootstrap &bootstrap);
// The fixture bootstrap of the UI-test client: chip i sends "fixture-suggestion-i".
YouTubeAskBootstrap makeFixtureBootstrap(const QString &videoID, const QStringList &suggestions, bool allowsFreeText);

namespace ask_text {
// Without leading and trailing white space and line breaks.
QString trimmed(const QString &text);
// Not empty and within the user-input limits (characters and UTF-8 bytes).
bool isAcceptableUserInput(const QString &trimmedText);
} // namespace ask_text

} // namespace tamro
