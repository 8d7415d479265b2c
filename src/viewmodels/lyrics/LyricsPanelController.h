#pragma once

// One lyrics panel's state and actions: it asks the lyrics service for the
// current track's lyrics when the track changes and when the panel comes on
// screen, falls back to the music service's plain lyrics, holds the page's
// line poll while synced lyrics show and seeks when a line is clicked. The
// full panel also asks the language model to explain the lyrics. The full
// panel and the simple (legacy look) panel share it; QML only lays out.

#include "async/Task.h"
#include "models/Song.h"
#include "platform/ai/LanguageModelBackend.h"
#include "services/intelligence/FoundationModelsPromptLibrary.h"
#include "services/intelligence/LyricsSummary.h"
#include "services/lyrics/SyncedLyricsService.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tamro {

class LyricsPollCoordinator;
class SettingsManager;
class YTMusicClientProtocol;

// What a lyrics panel uses of the player.
class LyricsPlayerPort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::optional<Song> currentTrack() const = 0;
    virtual std::optional<int> currentLyricsLineIndex() const = 0;
    virtual std::optional<qint64> currentLyricsDisplayTimeMs() const = 0;
    virtual bool isShowingAd() const = 0;
    virtual void setCurrentLyricsLineIndex(std::optional<int> index) = 0;
    virtual void setCurrentLyricsDisplayTimeMs(std::optional<qint64> milliseconds) = 0;
    // Begins a music playback intent (no issue time, no prior terminal
    // event) and seeks with it.
    virtual Task<void> seekWithNewIntent(double seconds) = 0;
signals:
    void currentTrackChanged();
    void lyricsLineChanged();
};

class LyricsPanelController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(bool simpleMode READ simpleMode CONSTANT)
    Q_PROPERTY(bool showsHeader READ showsHeader CONSTANT)
    Q_PROPERTY(ContentState contentState READ contentState NOTIFY contentChanged)
    Q_PROPERTY(QVariantList lines READ lines NOTIFY contentChanged)
    Q_PROPERTY(QString plainText READ plainText NOTIFY contentChanged)
    Q_PROPERTY(QString sourceText READ sourceText NOTIFY contentChanged)
    Q_PROPERTY(bool hasSource READ hasSource NOTIFY contentChanged)
    Q_PROPERTY(int currentLineIndex READ currentLineIndex NOTIFY lineChanged)
    Q_PROPERTY(QVariantList lineStatuses READ lineStatuses NOTIFY lineChanged)
    // The Explain control: shown while the lyrics have content and the
    // model is available (never in simple mode).
    Q_PROPERTY(bool canExplain READ canExplain NOTIFY explanationChanged)
    Q_PROPERTY(bool isExplaining READ isExplaining NOTIFY explanationChanged)
    Q_PROPERTY(bool showExplanation READ showExplanation NOTIFY explanationChanged)
    Q_PROPERTY(QString explainIcon READ explainIcon NOTIFY explanationChanged)
    Q_PROPERTY(QString explainAccessibleName READ explainAccessibleName NOTIFY explanationChanged)
    // What the explanation area above the lyrics shows.
    Q_PROPERTY(ExplanationArea explanationArea READ explanationArea NOTIFY explanationChanged)
    // Whether the area (and its divider) is laid out at all.
    Q_PROPERTY(bool showsExplanationArea READ showsExplanationArea NOTIFY explanationChanged)
    // The shown or streaming summary: mood with each word capitalised
    // (empty until written), themes, explanation (empty until written).
    Q_PROPERTY(QString explanationMood READ explanationMood NOTIFY explanationChanged)
    Q_PROPERTY(QStringList explanationThemes READ explanationThemes NOTIFY explanationChanged)
    Q_PROPERTY(QString explanationText READ explanationText NOTIFY explanationChanged)
    Q_PROPERTY(QString explanationError READ explanationError NOTIFY explanationChanged)

public:
    enum class ContentState { NoTrack, Loading, Synced, Plain, NoLyrics };
    Q_ENUM(ContentState)
    // SyncedLyrics::LineStatus, for QML.
    enum class LineStatus { Previous, Current, Upcoming };
    Q_ENUM(LineStatus)
    enum class ExplanationArea { None, Streaming, Shown, Failed };
    Q_ENUM(ExplanationArea)

    struct Services
    {
        SyncedLyricsService *lyrics = nullptr;
        LyricsPlayerPort *player = nullptr;
        // The plain-lyrics fallback.
        YTMusicClientProtocol *client = nullptr;
        // syncedLyricsEnabled; on when null.
        SettingsManager *settings = nullptr;
        LyricsPollCoordinator *poll = nullptr;
        // The explanation's model; null or unavailable: no Explain.
        LanguageModelBackend *languageModel = nullptr;
        FoundationModelsPromptVersion promptVersion = FoundationModelsPromptVersion::optimized26_4AndLater;
    };

    LyricsPanelController(Services services, bool simpleMode, QObject *parent = nullptr);
    ~LyricsPanelController() override;

    bool simpleMode() const { return m_simpleMode; }
    bool showsHeader() const { return true; }
    ContentState contentState() const;
    QVariantList lines() const;
    QString plainText() const;
    QString sourceText() const;
    bool hasSource() const;
    int currentLineIndex() const;
    QVariantList lineStatuses() const;
    LineStatus lineStatus(int index) const;

    // The panel came on screen: loads the current track's lyrics and holds
    // the poll for synced ones. Later calls only refresh the poll.
    Q_INVOKABLE void appeared();
    // The panel left the screen: lets go of the poll.
    Q_INVOKABLE void disappeared();
    // A click on a synced line: seeks to its start (nothing during an ad).
    Q_INVOKABLE void seekToLine(int index);

    bool isLoadingFallback() const { return m_isLoadingFallback; }
    const std::optional<QString> &lastLoadedVideoId() const { return m_lastLoadedVideoId; }
    // The running seek or load, for tests.
    const std::optional<TaskHandle<void>> &lastTask() const { return m_lastTask; }

    bool canExplain() const;
    bool isExplaining() const { return m_isExplaining; }
    bool showExplanation() const { return m_showExplanation; }
    QString explainIcon() const;
    QString explainAccessibleName() const;
    ExplanationArea explanationArea() const;
    bool showsExplanationArea() const;
    QString explanationMood() const;
    QStringList explanationThemes() const;
    QString explanationText() const;
    QString explanationError() const { return m_explanationError.value_or(QString()); }
    const std::optional<LyricsSummary> &lyricsSummary() const { return m_lyricsSummary; }
    const std::optional<LyricsSummary::PartiallyGenerated> &partialSummary() const { return m_partialSummary; }

    // The Explain control: hides a shown explanation, shows a hidden one,
    // else asks the model.
    Q_INVOKABLE void toggleExplanation();
    // The error section's Retry.
    Q_INVOKABLE void retryExplanation();
    // The running explanation, for tests.
    TaskHandle<void> explanationTask() const { return m_explanationTask; }

    // Each word's first letter upper case, the rest lower case.
    static QString capitalizedWords(const QString &text);

signals:
    void contentChanged();
    void lineChanged();
    void explanationChanged();

private:
    Task<void> loadLyrics(QString videoId);
    void trackChanged();
    void updateLyricsPolling(const LyricResult &result);
    void setIsLoadingFallback(bool loading);
    std::optional<QString> currentVideoId() const;
    // Reads the answer into the panel while the generation holds.
    static Task<void> explainLyrics(QPointer<LyricsPanelController> self, LanguageModelResponseStream stream,
                                    quint64 generation);
    void startExplanation();
    void resetExplanation();

    Services m_s;
    bool m_simpleMode;
    bool m_onScreen = false;
    std::optional<QString> m_lastLoadedVideoId;
    std::optional<QString> m_observedVideoId;
    bool m_isLoadingFallback = false;
    std::optional<TaskHandle<void>> m_lastTask;

    QPointer<LanguageModelBackend> m_languageModel;
    std::optional<LyricsSummary> m_lyricsSummary;
    std::optional<LyricsSummary::PartiallyGenerated> m_partialSummary;
    bool m_isExplaining = false;
    bool m_showExplanation = false;
    std::optional<QString> m_explanationError;
    // Bumped by the track-change reset: a running explanation started
    // before it writes nothing more.
    quint64 m_explanationGeneration = 0;
    TaskHandle<void> m_explanationTask;
};

} // namespace tamro
