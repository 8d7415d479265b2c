#pragma once

// The Ask conversation of one watch page: whether Ask is offered, whether the
// panel is open, the conversation shown, the request running, the error and
// the spoken announcements. At most one request runs; every result is checked
// against an operation generation and dropped when a newer operation or a
// reset came since; every failure becomes one of four presentation errors.
// After a failed turn the conversation stays only as a read-only transcript.
// Main thread.

#include "AskPanelTargets.h"
#include "YouTubeAskTranscriptModel.h"

#include "async/Task.h"
#include "services/api/ask/YouTubeAskConversation.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

namespace tamro {

class YouTubeClientProtocol;

class YouTubeAskViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the watch page for its video.")

    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY isAvailableChanged)
    Q_PROPERTY(bool isExpanded READ isExpanded WRITE setIsExpanded NOTIFY isExpandedChanged)
    Q_PROPERTY(Activity activity READ activity NOTIFY activityChanged)
    Q_PROPERTY(bool requiresNewChat READ requiresNewChat NOTIFY requiresNewChatChanged)
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    // -1 when there is none, else a YouTubeAskPresentationError in its order.
    Q_PROPERTY(int presentationErrorKind READ presentationErrorKind NOTIFY presentationErrorChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY presentationErrorChanged)
    // -1 when there is none, else an AccessibilityAnnouncement.
    Q_PROPERTY(int accessibilityAnnouncementKind READ accessibilityAnnouncementKind NOTIFY announcementChanged)
    Q_PROPERTY(int accessibilityAnnouncementSequence READ accessibilityAnnouncementSequence NOTIFY
                   announcementChanged)
    Q_PROPERTY(QString announcementText READ announcementText NOTIFY announcementChanged)

    // Derived from the above and the conversation.
    Q_PROPERTY(bool isIdle READ isIdle NOTIFY stateChanged)
    Q_PROPERTY(bool hasConversation READ hasConversation NOTIFY stateChanged)
    // The turns, keyed by message id: a new conversation touches only the rows that changed.
    Q_PROPERTY(tamro::YouTubeAskTranscriptModel *transcript READ transcript CONSTANT)
    Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY conversationChanged)
    Q_PROPERTY(bool hasStarted READ hasStarted NOTIFY stateChanged)
    Q_PROPERTY(bool acceptsFreeTextInput READ acceptsFreeTextInput NOTIFY stateChanged)
    // Typing moves only this and `inputText`, never the transcript or the targets.
    Q_PROPERTY(bool canSubmitInput READ canSubmitInput NOTIFY canSubmitInputChanged)
    Q_PROPERTY(bool showsSuggestions READ showsSuggestions NOTIFY stateChanged)
    Q_PROPERTY(bool showsNewChat READ showsNewChat NOTIFY stateChanged)
    Q_PROPERTY(QString activityText READ activityText NOTIFY stateChanged)
    // Each signals only when its value changes: the panel moves focus and scroll then.
    Q_PROPERTY(QString preferredFocusTarget READ preferredFocusTarget NOTIFY preferredFocusTargetChanged)
    Q_PROPERTY(QString preferredScrollTarget READ preferredScrollTarget NOTIFY preferredScrollTargetChanged)

    // Fixed texts, translated here so the views stay free of copies.
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY textsChanged)
    Q_PROPERTY(QString disclosureText READ disclosureText NOTIFY textsChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText NOTIFY textsChanged)
    Q_PROPERTY(QString clearInputText READ clearInputText NOTIFY textsChanged)
    Q_PROPERTY(QString collapseText READ collapseText NOTIFY textsChanged)
    Q_PROPERTY(QString expandText READ expandText NOTIFY textsChanged)
    Q_PROPERTY(QString suggestionsHeading READ suggestionsHeading NOTIFY textsChanged)
    Q_PROPERTY(QString newChatText READ newChatText NOTIFY textsChanged)

public:
    enum class Activity { idle, preparing, sending };
    Q_ENUM(Activity)
    enum class AccessibilityAnnouncement { responseReady, newChatReady };
    Q_ENUM(AccessibilityAnnouncement)

    YouTubeAskViewModel(QString videoID, YouTubeClientProtocol &client, QObject *parent = nullptr);
    ~YouTubeAskViewModel() override;

    const QString &videoID() const { return m_videoID; }
    bool isAvailable() const { return m_isAvailable; }
    bool isExpanded() const { return m_isExpanded; }
    // A direct write; it opens no conversation.
    void setIsExpanded(bool expanded);
    Activity activity() const { return m_activity; }
    const std::optional<YouTubeAskConversation> &conversation() const { return m_conversation; }
    std::optional<YouTubeAskPresentationError> presentationError() const { return m_presentationError; }
    bool requiresNewChat() const { return m_requiresNewChat; }
    std::optional<AccessibilityAnnouncement> accessibilityAnnouncement() const { return m_announcement; }
    int accessibilityAnnouncementSequence() const { return m_announcementSequence; }
    const QString &inputText() const { return m_inputText; }
    void setInputText(const QString &text);

    bool isIdle() const { return m_activity == Activity::idle; }
    bool hasConversation() const { return m_conversation.has_value(); }
    bool hasStarted() const;
    bool acceptsFreeTextInput() const;
    bool canSubmitInput() const;
    bool showsSuggestions() const;
    bool showsNewChat() const;
    int presentationErrorKind() const;
    int accessibilityAnnouncementKind() const;
    YouTubeAskTranscriptModel *transcript() const { return m_transcript; }
    QVariantList suggestions() const;
    QString activityText() const;
    QString errorText() const;
    QString announcementText() const;
    AskPanelState panelState() const;
    QString preferredFocusTarget() const;
    QString preferredScrollTarget() const;

    static QString errorText(YouTubeAskPresentationError error);
    static QString announcementText(AccessibilityAnnouncement announcement);
    static QString panelTitle();
    static QString disclosureText();
    static QString placeholderText();
    static QString clearInputText();
    static QString collapseText();
    static QString expandText();
    static QString suggestionsHeading();
    static QString newChatText();

    // Installs a freshly loaded watch page's bootstrap (or none).
    void seed(std::optional<YouTubeAskBootstrap> bootstrap);
    Q_INVOKABLE void cancelAndDiscard();
    Q_INVOKABLE void setExpanded(bool expanded);
    void selectSuggestion(const YouTubeAskSuggestion::ID &id);
    // By the chip's id as the views see it.
    Q_INVOKABLE void selectSuggestion(const QString &id);
    Q_INVOKABLE void submitInput(qint64 playerOffsetMilliseconds);
    Q_INVOKABLE void startNewChat();

signals:
    // Its texts in a new language.
    void textsChanged();
    void isAvailableChanged();
    void isExpandedChanged();
    void activityChanged();
    void requiresNewChatChanged();
    void inputTextChanged();
    void presentationErrorChanged();
    void announcementChanged();
    void conversationChanged();
    // Any change that may move a derived property.
    void stateChanged();
    void canSubmitInputChanged();
    void preferredFocusTargetChanged();
    void preferredScrollTargetChanged();

private:
    using Work = std::function<Task<YouTubeAskConversation>()>;
    using Success = std::function<void(YouTubeAskViewModel &, YouTubeAskConversation)>;
    using Failure = std::function<void(YouTubeAskViewModel &, std::exception_ptr)>;

    static Task<void> runOperation(QPointer<YouTubeAskViewModel> self, quint64 generation, Work work,
                                   Success onSuccess, Failure onFailure);
    quint64 startOperation(Activity kind);
    void finishOperation(quint64 generation);
    void cancelOperation();
    void prepareInitialConversation();
    void failSubmission(const YouTubeAskConversation &pending, std::exception_ptr failure, quint64 generation);
    void announce(AccessibilityAnnouncement announcement);
    void updateTargets();

    void setAvailable(bool available);
    void setActivity(Activity activity);
    void setConversation(std::optional<YouTubeAskConversation> conversation);
    void setPresentationError(std::optional<YouTubeAskPresentationError> error);
    void setRequiresNewChat(bool requiresNewChat);

    const QString m_videoID;
    YouTubeClientProtocol &m_client;
    bool m_isAvailable = false;
    bool m_isExpanded = false;
    Activity m_activity = Activity::idle;
    std::optional<YouTubeAskConversation> m_conversation;
    std::optional<YouTubeAskPresentationError> m_presentationError;
    bool m_requiresNewChat = false;
    std::optional<AccessibilityAnnouncement> m_announcement;
    int m_announcementSequence = 0;
    QString m_inputText;
    std::optional<YouTubeAskBootstrap> m_bootstrap;
    quint64 m_operationGeneration = 0;
    TaskHandle<void> m_requestTask;
    YouTubeAskTranscriptModel *m_transcript = nullptr;
    QString m_focusTarget;
    QString m_scrollTarget;
};

} // namespace tamro
