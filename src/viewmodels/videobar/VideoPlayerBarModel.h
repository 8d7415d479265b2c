#pragma once

// One video player bar's state: the width classes and the details on the
// left, the progress lane with its seek hold and chapters, the transport row
// with the volume overlay, and the options on the right with their page
// scripts. Each host (a page's strip, the inline video, the floating window)
// makes its own; all of them drive the one video player service.

#include "async/ChangeObserver.h"
#include "async/Clock.h"
#include "models/video/YouTubeItems.h"
#include "models/video/YouTubeOptions.h"
#include "models/video/YouTubeWatch.h"
#include "platform/diagnostics/HapticService.h"
#include "playerbar/PlayerBarValues.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tamro {

class AuthStateSource;
class NavigationPath;
class SettingsManager;
class TextInputFocusState;
class YouTubePlayerService;

// What a bar reads and calls besides the player.
struct VideoPlayerBarServices
{
    YouTubePlayerService *player = nullptr;
    // Sign-in state; a QObject with stateChanged()/isGuestModeEnabledChanged()
    // is followed. None: signed out.
    const AuthStateSource *auth = nullptr;
    // keepYouTubeVideoOnTop; none: the control reads off and does nothing.
    SettingsManager *settings = nullptr;
    // The video mode's navigation path; none: the channel line is disabled.
    NavigationPath *path = nullptr;
    // The floating window's full-screen toggle (argument: return inline on exit).
    std::function<void(bool)> toggleFullscreen;
    std::function<void(HapticService::FeedbackType)> haptic;
    Clock *clock = nullptr;
    // The application's text-input focus: keys typed into a field are no
    // activity over an inline video. None: every key counts.
    TextInputFocusState *textInputFocus = nullptr;
};

class VideoPlayerBarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by VideoPlayerBars")

    // Frame: the bar's width W decides the classes.
    Q_PROPERTY(double barWidth READ barWidth WRITE setBarWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool usesCompactDetails READ usesCompactDetails NOTIFY layoutChanged)
    Q_PROPERTY(bool hidesDetails READ hidesDetails NOTIFY layoutChanged)
    Q_PROPERTY(double detailsWidth READ detailsWidth NOTIFY layoutChanged)
    Q_PROPERTY(double optionsWidth READ optionsWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool isDetachedWindow READ isDetachedWindow CONSTANT)
    // Details.
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY videoChanged)
    Q_PROPERTY(QString titleText READ videoDetailsTitle NOTIFY titleChanged)
    Q_PROPERTY(QString titleIdentity READ currentTitleIdentity NOTIFY titleChanged)
    Q_PROPERTY(bool isShowingChapterPreview READ isShowingChapterPreview NOTIFY titleChanged)
    Q_PROPERTY(QString channelText READ channelText NOTIFY videoChanged)
    Q_PROPERTY(bool canOpenChannel READ canOpenChannel NOTIFY videoChanged)
    Q_PROPERTY(QUrl thumbnailUrl READ thumbnailUrl NOTIFY videoChanged)
    Q_PROPERTY(QVariantList glowSources READ glowSourceVariants NOTIFY videoChanged)
    Q_PROPERTY(QString glowIdentity READ glowIdentity NOTIFY videoChanged)
    Q_PROPERTY(bool showsRatingButtons READ isSignedIn NOTIFY signInChanged)
    Q_PROPERTY(bool isLiked READ isLiked NOTIFY ratingChanged)
    Q_PROPERTY(bool isDisliked READ isDisliked NOTIFY ratingChanged)
    // Progress lane.
    Q_PROPERTY(double displayFraction READ displayFraction NOTIFY progressChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY progressChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY progressChanged)
    Q_PROPERTY(bool isSeeking READ isSeeking NOTIFY progressChanged)
    Q_PROPERTY(bool canSeek READ canSeek NOTIFY playbackChanged)
    Q_PROPERTY(bool isLive READ isLive NOTIFY playbackChanged)
    Q_PROPERTY(bool isShowingAd READ isShowingAd NOTIFY playbackChanged)
    Q_PROPERTY(bool isPlaybackLoading READ isPlaybackLoading NOTIFY playbackChanged)
    Q_PROPERTY(QVariantList markers READ markerVariants NOTIFY chaptersChanged)
    Q_PROPERTY(QVariantList segments READ segmentVariants NOTIFY chaptersChanged)
    // Transport and volume.
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playbackChanged)
    Q_PROPERTY(QString playPauseIcon READ playPauseIcon NOTIFY playbackChanged)
    Q_PROPERTY(QString playPauseLabel READ playPauseLabel NOTIFY playbackChanged)
    Q_PROPERTY(bool showsSeekButtons READ showsSeekButtons NOTIFY playbackChanged)
    Q_PROPERTY(double volumeValue READ volumeValue NOTIFY volumeChanged)
    Q_PROPERTY(bool isAdjustingVolume READ isAdjustingVolume NOTIFY volumeChanged)
    Q_PROPERTY(QString volumeSymbol READ volumeSymbol NOTIFY volumeChanged)
    Q_PROPERTY(QString volumePercent READ volumePercent NOTIFY volumeChanged)
    Q_PROPERTY(bool showsVolumeOverlay READ showsVolumeOverlay WRITE setShowsVolumeOverlay
                   NOTIFY showsVolumeOverlayChanged)
    // Options.
    Q_PROPERTY(bool showsWatchLater READ isSignedIn NOTIFY signInChanged)
    Q_PROPERTY(bool isInWatchLater READ isInWatchLater NOTIFY optionsChanged)
    Q_PROPERTY(bool showsFloatOnTopControl READ showsFloatOnTopControl NOTIFY layoutChanged)
    Q_PROPERTY(bool isFloatOnTop READ isFloatOnTop NOTIFY optionsChanged)
    Q_PROPERTY(bool isFloating READ isFloating NOTIFY optionsChanged)
    Q_PROPERTY(QString pictureInPictureLabel READ pictureInPictureLabel NOTIFY optionsChanged)
    Q_PROPERTY(bool canTogglePictureInPicture READ canTogglePictureInPicture NOTIFY optionsChanged)
    Q_PROPERTY(bool hasActiveCaptions READ hasActiveCaptions NOTIFY optionsChanged)
    Q_PROPERTY(QVariantList captionItems READ captionItems NOTIFY optionsChanged)
    Q_PROPERTY(QVariantList qualityItems READ qualityItems NOTIFY optionsChanged)
    Q_PROPERTY(bool canChooseQuality READ canChooseQuality NOTIFY optionsChanged)

public:
    VideoPlayerBarModel(VideoPlayerBarServices services, bool isDetachedWindow, QObject *parent = nullptr);
    ~VideoPlayerBarModel() override;

    // The bar came on screen (each time) or left it.
    Q_INVOKABLE void setShown(bool shown);

    // --- frame and details
    double barWidth() const { return m_barWidth; }
    void setBarWidth(double width);
    bool isDetachedWindow() const { return m_isDetachedWindow; }
    bool usesCompactDetails() const { return m_barWidth <= 736; }
    bool hidesDetails() const { return m_barWidth <= (showsFloatOnTopControl() ? 614 : 580); }
    double detailsWidth() const { return usesCompactDetails() ? 141 : 294; }
    double optionsWidth() const;
    bool isSignedIn() const;
    bool hasVideo() const;
    QString videoDetailsTitle() const;
    QString currentTitleIdentity() const;
    bool isShowingChapterPreview() const { return m_chapterPreviewMarker && m_chapterPreviewMarker->title; }
    std::optional<QString> currentChannelId() const;
    QString channelText() const;
    bool canOpenChannel() const;
    QUrl thumbnailUrl() const;
    QString glowIdentity() const;
    QList<QUrl> currentVideoGlowSources() const;
    QVariantList glowSourceVariants() const;
    // Absent entries and repeats dropped, first occurrences in order.
    static QList<QUrl> uniqueURLs(const QList<std::optional<QUrl>> &urls);
    bool isLiked() const;
    bool isDisliked() const;
    Q_INVOKABLE void openChannel();
    Q_INVOKABLE void like();
    Q_INVOKABLE void dislike();

    // --- progress lane
    bool canSeek() const;
    double displayFraction() const;
    double progressTextValue() const;
    QString elapsedText() const;
    QString remainingText() const;
    bool isSeeking() const { return m_isSeeking; }
    double seekValue() const { return m_seekValue; }
    const PlayerBarSeekHold &seekHold() const { return m_seekHold; }
    bool isLive() const;
    bool isShowingAd() const;
    bool isPlaybackLoading() const;
    const std::optional<PlayerBarProgressMarker> &chapterPreviewMarker() const { return m_chapterPreviewMarker; }
    QList<PlayerBarProgressMarker> chapterProgressMarkers() const;
    QList<PlayerBarProgressSegment> chapterProgressSegments() const;
    static QList<PlayerBarProgressSegment> chapterProgressSegments(const QList<YouTubeChapter> &chapters,
                                                                   double duration);
    QVariantList markerVariants() const;
    QVariantList segmentVariants() const;
    Q_INVOKABLE void scrub(double fraction);
    Q_INVOKABLE void performSeek();
    // The lane's preview: a marker's map, or null to end it.
    Q_INVOKABLE void previewMarker(const QVariant &marker);
    void setChapterPreviewMarker(std::optional<PlayerBarProgressMarker> marker);
    void syncSeekValueFromDisplayedProgress();

    // --- transport and volume
    bool isPlaying() const;
    QString playPauseIcon() const;
    QString playPauseLabel() const;
    bool showsSeekButtons() const { return !isLive(); }
    Q_INVOKABLE void playPause();
    Q_INVOKABLE void seekBackward() { seekBy(-30.0); }
    Q_INVOKABLE void seekForward() { seekBy(30.0); }
    double volumeValue() const { return m_volumeValue; }
    bool isAdjustingVolume() const { return m_isAdjustingVolume; }
    double displayedVolume() const;
    QString volumeSymbol() const;
    QString volumePercent() const;
    bool showsVolumeOverlay() const { return m_showsVolumeOverlay; }
    void setShowsVolumeOverlay(bool shows);
    Q_INVOKABLE void toggleVolumeOverlay();
    Q_INVOKABLE void volumeEditingChanged(bool editing);
    Q_INVOKABLE void volumeSliderChanged(double oldValue, double newValue);

    // --- options
    bool showsFloatOnTopControl() const;
    bool isInWatchLater() const;
    bool isFloatOnTop() const;
    bool isFloating() const;
    QString pictureInPictureLabel() const;
    bool canTogglePictureInPicture() const;
    bool hasActiveCaptions() const;
    // "Off" first, then the page's tracks: {code, title, checked}; Off has code "".
    QVariantList captionItems() const;
    // {level, title, checked}.
    QVariantList qualityItems() const;
    bool canChooseQuality() const;
    Q_INVOKABLE void openFullView();
    Q_INVOKABLE void toggleWatchLater();
    Q_INVOKABLE void togglePictureInPicture();
    Q_INVOKABLE void toggleFloatOnTop();
    // An empty code turns captions off.
    Q_INVOKABLE void chooseCaption(const QString &code);
    Q_INVOKABLE void chooseQuality(const QString &level);

    // The page scripts, built here and sent through the player's controller.
    static QString captionsOffScript();
    static QString captionTrackScript(const QString &code);

signals:
    void layoutChanged();
    void videoChanged();
    void titleChanged();
    void signInChanged();
    void ratingChanged();
    void progressChanged();
    void playbackChanged();
    void chaptersChanged();
    void volumeChanged();
    void showsVolumeOverlayChanged(bool shows);
    void optionsChanged();

private:
    void onProgressChanged();
    void onDurationChanged();
    void seekReset();
    void seekBy(double seconds);
    void rate(YouTubeRating chosenWhenNot);
    void haptic(HapticService::FeedbackType type) const;
    void evaluatePageScript(const QString &script) const;
    double duration() const;
    double progress() const;

    VideoPlayerBarServices m_s;
    QPointer<YouTubePlayerService> m_player;
    QPointer<NavigationPath> m_path;
    const bool m_isDetachedWindow;
    Clock &m_clock;

    double m_barWidth = 0;
    bool m_shown = false;
    double m_seekValue = 0;
    bool m_isSeeking = false;
    PlayerBarSeekHold m_seekHold;
    double m_volumeValue = 1.0;
    bool m_isAdjustingVolume = false;
    bool m_showsVolumeOverlay = false;
    std::optional<PlayerBarProgressMarker> m_chapterPreviewMarker;

    // Segments for one (chapters, duration).
    mutable std::optional<std::pair<QList<YouTubeChapter>, double>> m_segmentsKey;
    mutable QList<PlayerBarProgressSegment> m_segments;

    ChangeObserver<QString> m_videoId;
    ChangeObserver<bool> m_canSeek;
};

} // namespace tamro
