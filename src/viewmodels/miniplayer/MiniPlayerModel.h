/*
 * Exposes the player to QML as properties whose getters mostly read PlayerService on every call,
 * so little can drift out of step with it. What the model stores itself is hover, the chosen
 * detail pane and the seek state. Each changing property is tied to a notify signal shared by a
 * group, and a change to anything a getter reads must emit that signal or the binding goes stale.
 * The slider calls setSeekValue during a drag and seekEditingChanged at its start and end; the end
 * leads into performSeek.
 */
#pragma once

// One mini player view's state: its panel look, hover, detail pane, seek
// slider with its hold, texts, transport, command pill and track actions.
// Each show of the mini player window makes a fresh one, so the lower pane
// starts on lyrics again while the panel (kept by the player) survives. The
// window actions (close, minimise, return) go out as signals to the window
// controller. QML only lays out and binds.

#include "async/ChangeObserver.h"
#include "async/Clock.h"
#include "services/player/PlayerService.h"
#include "viewmodels/playerbar/PlayerBarValues.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <algorithm>

namespace tamro {

// Forward declarations are enough here because the header uses these types only through pointers;
// the .cpp needs the full definitions.
class AuthStateSource;
class MiniPlayerQueueRows;

// `isHovering` is the one property QML can assign; other changes go through the invokable methods.
// When a getter starts to depend on something new, check that its NOTIFY signal is emitted for
// that too: `canSeek` sits with stateChanged although it belongs to the slider.
class MiniPlayerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the mini player window makes it")

    // Panel and surface.
    Q_PROPERTY(QString panel READ panelName NOTIFY panelChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY panelChanged)
    Q_PROPERTY(double surfaceOpacity READ surfaceOpacity NOTIFY panelChanged)
    Q_PROPERTY(bool isHovering READ isHovering WRITE setHovering NOTIFY hoveringChanged)
    Q_PROPERTY(bool chromeVisible READ chromeVisible NOTIFY hoveringChanged)
    Q_PROPERTY(bool showsQueuePane READ showsQueuePane NOTIFY panelChanged)
    Q_PROPERTY(bool hostsPlayback READ hostsPlayback NOTIFY hostsPlaybackChanged)
    Q_PROPERTY(QString pendingVideoId READ pendingVideoId NOTIFY hostsPlaybackChanged)
    // Track.
    Q_PROPERTY(bool hasTrack READ hasTrack NOTIFY trackChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY trackChanged)
    Q_PROPERTY(QString artistText READ artistText NOTIFY trackChanged)
    Q_PROPERTY(QUrl thumbnailUrl READ thumbnailUrl NOTIFY trackChanged)
    Q_PROPERTY(QString videoId READ videoId NOTIFY trackChanged)
    // Seek.
    Q_PROPERTY(double seekValue READ seekValue NOTIFY progressChanged)
    Q_PROPERTY(bool isSeeking READ isSeeking NOTIFY progressChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY progressChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY progressChanged)
    Q_PROPERTY(bool canSeek READ canSeek NOTIFY stateChanged)
    Q_PROPERTY(bool isLive READ isLive NOTIFY stateChanged)
    // Transport.
    Q_PROPERTY(QString playPauseSymbol READ playPauseSymbol NOTIFY stateChanged)
    Q_PROPERTY(QString playPauseLabel READ playPauseLabel NOTIFY stateChanged)
    Q_PROPERTY(bool canSkip READ canSkip NOTIFY stateChanged)
    Q_PROPERTY(bool isShuffleActive READ isShuffleActive NOTIFY stateChanged)
    Q_PROPERTY(bool isRepeatActive READ isRepeatActive NOTIFY stateChanged)
    Q_PROPERTY(QString repeatSymbol READ repeatSymbol NOTIFY stateChanged)
    // Command pill.
    Q_PROPERTY(QString panelToggleLabel READ panelToggleLabel NOTIFY panelChanged)
    Q_PROPERTY(QString panelToggleSymbol READ panelToggleSymbol NOTIFY panelChanged)
    Q_PROPERTY(bool isExpanded READ isExpanded NOTIFY panelChanged)
    Q_PROPERTY(bool isLyricsActive READ isLyricsActive NOTIFY panelChanged)
    Q_PROPERTY(bool isQueueActive READ isQueueActive NOTIFY panelChanged)
    Q_PROPERTY(QString volumeSymbol READ volumeSymbol NOTIFY stateChanged)
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY stateChanged)
    // Track actions.
    Q_PROPERTY(bool showsTrackActions READ showsTrackActions NOTIFY stateChanged)
    Q_PROPERTY(bool isLiked READ isLiked NOTIFY stateChanged)
    Q_PROPERTY(QString likeSymbol READ likeSymbol NOTIFY stateChanged)
    Q_PROPERTY(QString likeLabel READ likeLabel NOTIFY stateChanged)
    Q_PROPERTY(QString likeValue READ likeValue NOTIFY stateChanged)
    Q_PROPERTY(QString libraryItemTitle READ libraryItemTitle NOTIFY stateChanged)
    Q_PROPERTY(QString libraryItemSymbol READ libraryItemSymbol NOTIFY stateChanged)
    Q_PROPERTY(QString dislikeItemTitle READ dislikeItemTitle NOTIFY stateChanged)
    Q_PROPERTY(QString dislikeItemSymbol READ dislikeItemSymbol NOTIFY stateChanged)
    // Parts handed to the view.
    Q_PROPERTY(QObject *queueRows READ queueRowsObject CONSTANT)
    Q_PROPERTY(QObject *lyrics READ lyrics CONSTANT)
    Q_PROPERTY(QObject *audioOutputs READ audioOutputs CONSTANT)

public:
    // Chooses what Panel::lyrics shows. The player knows only the panel, so queue and lyrics are
    // the same panel to it.
    enum class DetailPane { lyrics, queue };
    using Panel = PlayerService::MiniPlayerPanel;

    // Only `player` is required; the constructor accepts null for the rest.
    struct Services
    {
        PlayerService *player = nullptr;
        // Sign-in state; no track actions without it. Followed when it is
        // also a QObject with stateChanged() / isGuestModeEnabledChanged().
        const AuthStateSource *auth = nullptr;
        // The lyrics pane's controller (owned by the model once given) and
        // the sound server's outputs (AudioOutputRouter); either may be null.
        QObject *lyrics = nullptr;
        QObject *audioOutputs = nullptr;
        // Stamps seek holds and is passed on with the held seek, so a substitute clock controls
        // that timing. Null means the system clock.
        Clock *clock = nullptr;
    };

    explicit MiniPlayerModel(Services services, QObject *parent = nullptr);
    // Defined in the .cpp, where the forward-declared types are complete.
    ~MiniPlayerModel() override;

    // Pure rules.
    static QString formatTime(double seconds);
    // The side of a transport symbol's square frame.
    static int transportFrame(int symbolSize) { return std::max(symbolSize + 7, 21); }
    static QString volumeSymbolFor(double volume);

    // Read from the player each time and not cached, so a panel change made elsewhere is seen here
    // as well.
    Panel panel() const { return m_player.miniPlayerPanel(); }
    QString panelName() const;
    // The expanded and lyrics panels share the larger radius.
    double cornerRadius() const { return panel() == Panel::compact ? 18 : 22; }
    double surfaceOpacity() const { return panel() == Panel::expanded ? 0.76 : 0.5; }
    bool isHovering() const { return m_isHovering; }
    void setHovering(bool hovering);
    // The expanded panel shows its chrome without hover. Both inputs must therefore lead to
    // hoveringChanged.
    bool chromeVisible() const { return m_isHovering || panel() == Panel::expanded; }
    DetailPane detailPane() const { return m_detailPane; }
    // Tells only which pane is chosen, and stays true while the panel is compact or expanded;
    // `isQueueActive` also requires the lyrics panel.
    bool showsQueuePane() const { return m_detailPane == DetailPane::queue; }
    bool hostsPlayback() const { return m_player.shouldHostPlaybackInMiniPlayer(); }
    // No pending video reads as an empty string, since QML gets a plain QString.
    QString pendingVideoId() const { return m_player.pendingPlayVideoId().value_or(QString()); }

    bool hasTrack() const { return m_player.currentTrack().has_value(); }
    QString titleText() const;
    QString artistText() const;
    QUrl thumbnailUrl() const;
    // Empty without a track, unlike currentTrackIdentity, which returns "none".
    QString videoId() const { return m_player.currentTrack() ? m_player.currentTrack()->videoId : QString(); }
    QString currentTrackIdentity() const;

    // A fraction of the duration, not seconds: 0.25 on a 240 s track is 60 s.
    double seekValue() const { return m_seekValue; }
    bool isSeeking() const { return m_isSeeking; }
    const PlayerBarSeekHold &seekHold() const { return m_seekHold; }
    // In seconds. Includes the target of a pending seek, so it can differ from the player's own
    // progress.
    double shownPosition() const;
    QString elapsedText() const;
    QString remainingText() const;
    // False for an unknown duration, a live episode or a running ad.
    bool canSeek() const;
    bool isLive() const;
    // The slider's callbacks: a drag moves the value; its end seeks.
    Q_INVOKABLE void setSeekValue(double value);
    // Call with true when the drag starts and false when it ends. The true call is what stops
    // progress reports from moving the thumb under the pointer.
    Q_INVOKABLE void seekEditingChanged(bool editing);
    // Seeks to the current `seekValue`. It does nothing without a positive duration or during an
    // ad.
    Q_INVOKABLE void performSeek();

    QString playPauseSymbol() const;
    QString playPauseLabel() const;
    // Skipping is for music tracks; it is off whenever an episode is current.
    bool canSkip() const { return !m_player.currentEpisode().has_value(); }
    // Any mode other than off counts as active, just as toggleShuffle switches any such mode to
    // off.
    bool isShuffleActive() const { return m_player.shuffleMode() != ShuffleMode::off; }
    bool isRepeatActive() const { return m_player.repeatMode() != RepeatMode::off; }
    QString repeatSymbol() const;
    Q_INVOKABLE void toggleShuffle();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void playPause();
    Q_INVOKABLE void next();
    Q_INVOKABLE void cycleRepeat();

    bool isExpanded() const { return panel() == Panel::expanded; }
    QString panelToggleLabel() const;
    QString panelToggleSymbol() const;
    // Needs both the panel and the pane, so at most one of the lyrics and queue buttons is lit.
    // Pressing the lit one returns to the compact panel.
    bool isLyricsActive() const { return panel() == Panel::lyrics && m_detailPane == DetailPane::lyrics; }
    bool isQueueActive() const { return panel() == Panel::lyrics && m_detailPane == DetailPane::queue; }
    QString volumeSymbol() const { return volumeSymbolFor(m_player.volume()); }
    // Derived from the volume, so turning the volume down to 0 counts as muted just as the mute
    // button does.
    bool isMuted() const { return m_player.volume() == 0; }
    Q_INVOKABLE void togglePanel();
    Q_INVOKABLE void toggleLyrics();
    Q_INVOKABLE void toggleQueue();
    Q_INVOKABLE void toggleMute();
    // The audio-output button's press: its haptic; the menu opens in QML.
    Q_INVOKABLE void audioOutputPressed();
    // The three requests only emit a signal; the model does not touch the window, and nothing
    // happens unless a receiver is connected.
    Q_INVOKABLE void requestClose() { emit closeRequested(); }
    Q_INVOKABLE void requestMinimize() { emit minimizeRequested(); }
    Q_INVOKABLE void requestReturnToMainWindow() { emit returnToMainWindowRequested(); }

    bool showsTrackActions() const;
    // Like and dislike are two values of one status, so they cannot both be true, but both can be
    // false.
    bool isLiked() const { return m_player.currentTrackLikeStatus() == LikeStatus::like; }
    bool isDisliked() const { return m_player.currentTrackLikeStatus() == LikeStatus::dislike; }
    QString likeSymbol() const;
    QString likeLabel() const;
    QString likeValue() const;
    QString libraryItemTitle() const;
    QString libraryItemSymbol() const;
    QString dislikeItemTitle() const;
    QString dislikeItemSymbol() const;
    Q_INVOKABLE void like();
    Q_INVOKABLE void dislike();
    Q_INVOKABLE void toggleLibrary();

    // Made on first use: only the queue pane reads it, and most opens never
    // show that pane.
    MiniPlayerQueueRows *queueRows() const;
    // Returns a plain QObject pointer for the property system. The first read by QML is what
    // creates the rows.
    QObject *queueRowsObject() const;
    // May be null if no controller was given, so QML has to allow for that.
    QObject *lyrics() const { return m_lyrics; }
    QObject *audioOutputs() const { return m_audioOutputs.data(); }

signals:
    // Also emitted when only the detail pane changes and the panel stays the same.
    void panelChanged();
    // Covers hover and, because of `chromeVisible`, panel changes.
    void hoveringChanged();
    void hostsPlaybackChanged();
    void trackChanged();
    // Covers the slider as well as playback, so it is also emitted during a drag and when a hold
    // starts or ends.
    void progressChanged();
    // The broad signal for transport, volume, sign-in and track actions; one emission makes QML
    // read the whole group again.
    void stateChanged();
    void closeRequested();
    void minimizeRequested();
    void returnToMainWindowRequested();

private:
    void setPanel(Panel panel);
    void syncSeekValue();
    void resetSeek();
    void onProgressChanged();
    void onDurationChanged();

    // A reference, not owned: the player has to outlive this model.
    PlayerService &m_player;
    // May be null, which showsTrackActions checks before use.
    const AuthStateSource *m_auth;
    Clock &m_clock;
    // Mutable because the const getter fills it on first use; null until then.
    mutable MiniPlayerQueueRows *m_queueRows = nullptr;
    // A child of this model once given, so a raw pointer is enough.
    QObject *m_lyrics = nullptr;
    // Not owned, so a guarded pointer is kept that reads as null once the object is destroyed.
    QPointer<QObject> m_audioOutputs;

    // Survives switching to another panel and back within one model.
    DetailPane m_detailPane = DetailPane::lyrics;
    bool m_isHovering = false;
    double m_seekValue = 0;
    // True from the start of a drag to its end; meanwhile progress and duration changes leave
    // `m_seekValue` alone.
    bool m_isSeeking = false;
    // Keeps the slider on the seek target after the drag. Its id lets a delayed callback recognise
    // that a newer seek has replaced it.
    PlayerBarSeekHold m_seekHold;
    ChangeObserver<QString> m_trackIdentity;
};

} // namespace tamro
