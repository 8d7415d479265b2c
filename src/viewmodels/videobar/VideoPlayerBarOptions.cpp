// The options region of the video bar: full view, Watch Later, captions,
// quality, float on top and picture in picture, with the page scripts the
// captions menu sends.

#include "VideoPlayerBarModel.h"

#include "async/Task.h"
#include "models/video/YouTubeOptions.h"
#include "services/settings/SettingsManager.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"
#include "services/webplayback/WebPlaybackDocumentGeneration.h"

namespace tamro {

namespace {

using SurfaceLocation = YouTubePlaybackTypes::SurfaceLocation;

// Builds one menu row. Only the key's name differs between menus, "code" for captions and "level"
// for quality; title and checked are shared.
QVariantMap item(const QString &keyName, const QString &key, const QString &title, bool checked)
{
    return {{keyName, key}, {QStringLiteral("title"), title}, {QStringLiteral("checked"), checked}};
}

} // namespace

bool VideoPlayerBarModel::showsFloatOnTopControl() const
{
    // The result also moves the width at which hidesDetails() turns true. At a width of 600 the
    // details go while this control shows (600 <= 614) and stay while it doesn't (600 > 580).
    return m_isDetachedWindow && m_player && m_player->surfaceLocation() == SurfaceLocation::floating
           && m_player->windowFullscreenPhase() == YouTubeVideoWindowFullscreenPhase::windowed;
}

bool VideoPlayerBarModel::isInWatchLater() const
{
    return m_player && m_player->isInWatchLater();
}

bool VideoPlayerBarModel::isFloatOnTop() const
{
    return m_s.settings && m_s.settings->keepYouTubeVideoOnTop();
}

bool VideoPlayerBarModel::isFloating() const
{
    return m_player && m_player->surfaceLocation() == SurfaceLocation::floating;
}

QString VideoPlayerBarModel::pictureInPictureLabel() const
{
    return isFloating() ? tr("Pop video back into Tamro") : tr("Picture in Picture");
}

bool VideoPlayerBarModel::canTogglePictureInPicture() const
{
    return hasVideo() && m_player->windowFullscreenPhase() == YouTubeVideoWindowFullscreenPhase::windowed;
}

bool VideoPlayerBarModel::hasActiveCaptions() const
{
    return m_player && m_player->activeCaptionLanguageCode().has_value();
}

QVariantList VideoPlayerBarModel::captionItems() const
{
    const QString code = QStringLiteral("code");
    // Off is added before the player test, so without a player the list is still one checked row.
    // Its empty code is what chooseCaption() takes as captions off.
    QVariantList items{item(code, QString(), tr("Off"), !hasActiveCaptions())};
    if (!m_player)
        return items;
    const std::optional<QString> &active = m_player->activeCaptionLanguageCode();
    // An unset active code equals no track, which leaves Off as the checked row. With "en" active
    // and tracks en and de, only en is checked; an active code that no track carries leaves every
    // row unchecked, Off included.
    for (const YouTubeCaptionTrack &track : m_player->captionTracks())
        items.append(item(code, track.languageCode, track.displayName, active == track.languageCode));
    return items;
}

QVariantList VideoPlayerBarModel::qualityItems() const
{
    QVariantList items;
    if (!m_player)
        return items;
    const std::optional<QString> &pinned = m_player->userPinnedQuality();
    for (const QString &level : m_player->qualityLevels()) {
        // A pinned level wins over "auto". Without a pin the "auto" row is checked, if the player
        // lists one.
        const bool checked = pinned ? *pinned == level : level == u"auto";
        items.append(item(QStringLiteral("level"), level, YouTubeQuality::displayName(level), checked));
    }
    return items;
}

bool VideoPlayerBarModel::canChooseQuality() const
{
    return m_player && !m_player->qualityLevels().isEmpty();
}

void VideoPlayerBarModel::openFullView()
{
    haptic(HapticService::FeedbackType::toggle);
    if (!m_player)
        return;
    // Copied out of the model so the delayed task below can call it without capturing this; the
    // bar may be destroyed during the wait.
    const std::function<void(bool)> toggle = m_s.toggleFullscreen;
    // A video that is already out of the page toggles at once, and false keeps it from returning
    // inline when full screen ends. One that starts inline is popped out first and passes true, so
    // leaving full screen takes it back.
    if (m_player->surfaceLocation() != SurfaceLocation::inline_) {
        if (toggle)
            toggle(false);
        return;
    }
    m_player->popOutToWindow();
    // The window needs a moment to appear before it can go full screen; a
    // cancelled wait still goes on to the toggle.
    ClockRef clock(m_clock);
    spawn([clock, toggle]() -> Task<void> {
        try {
            co_await clock->sleep(std::chrono::milliseconds(250));
        } catch (const CancellationError &) {
        }
        if (toggle)
            toggle(true);
    });
}

void VideoPlayerBarModel::toggleWatchLater()
{
    // The task holds a guarded pointer to the player and nothing of the bar. It can therefore
    // finish after the bar is gone, and it does nothing if the player was destroyed before its
    // body runs.
    QPointer<YouTubePlayerService> player = m_player;
    spawn([player]() -> Task<void> {
        if (player)
            co_await player->toggleWatchLater();
    });
}

void VideoPlayerBarModel::togglePictureInPicture()
{
    // Repeats the phase test of canTogglePictureInPicture(), because this can be called whatever
    // the control shows. A refused call gives no haptic.
    if (!m_player || m_player->windowFullscreenPhase() != YouTubeVideoWindowFullscreenPhase::windowed)
        return;
    haptic(HapticService::FeedbackType::toggle);
    if (m_player->surfaceLocation() == SurfaceLocation::floating)
        m_player->requestPopIn();
    else
        m_player->popOutToWindow();
}

void VideoPlayerBarModel::toggleFloatOnTop()
{
    haptic(HapticService::FeedbackType::toggle);
    // The new value is the opposite of the stored setting, not of anything kept in the bar.
    // Without settings only the haptic happens.
    if (m_s.settings)
        m_s.settings->setKeepYouTubeVideoOnTop(!m_s.settings->keepYouTubeVideoOnTop());
}

void VideoPlayerBarModel::chooseCaption(const QString &code)
{
    if (m_player) {
        if (code.isEmpty()) {
            // The choice is recorded on the player before the script goes out. The menu's check
            // mark reads that record, so it moves even when evaluatePageScript() has no web view
            // to send to.
            m_player->setActiveCaptionLanguageCode(std::nullopt);
            evaluatePageScript(captionsOffScript());
        } else {
            m_player->setActiveCaptionLanguageCode(code);
            evaluatePageScript(captionTrackScript(code));
        }
    }
    haptic(HapticService::FeedbackType::toggle);
}

void VideoPlayerBarModel::chooseQuality(const QString &level)
{
    if (m_player) {
        m_player->setCurrentQuality(level);
        // "auto" is stored as no pin, which qualityItems() turns back into a checked "auto" row;
        // any other level is stored as itself. The current quality gets the level as given in both
        // cases.
        m_player->setUserPinnedQuality(level == u"auto" ? std::nullopt : std::optional<QString>(level));
        if (YouTubeWatchPlaybackControlling *controller = m_player->playbackController())
            controller->setQualityLevel(level);
    }
    haptic(HapticService::FeedbackType::toggle);
}

void VideoPlayerBarModel::evaluatePageScript(const QString &script) const
{
    YouTubeWatchPlaybackControlling *controller = m_player ? m_player->playbackController() : nullptr;
    // Without a player, a controller or a web view the script is dropped, not queued for later.
    if (controller && controller->hasWebView())
        controller->evaluatePageScript(script);
}

QString VideoPlayerBarModel::captionsOffScript()
{
    // Each call has its own try, so a page that rejects the empty track still gets the module
    // unloaded.
    return QStringLiteral(
        "(function () { var player = document.getElementById('movie_player'); if (!player) { return; } "
        "try { player.setOption('captions', 'track', {}); } catch (e) {} "
        "try { player.unloadModule('captions'); } catch (e) {} })();");
}

QString VideoPlayerBarModel::captionTrackScript(const QString &code)
{
    // Tracks from the player's own list, else from its response; an unknown
    // code is asked for as a vssId when it looks like one ("a.en").
    static const QString prefix = QStringLiteral(
        "(function () { var player = document.getElementById('movie_player'); if (!player) { return; } "
        "var requested = ");
    // The first track whose vssId or languageCode equals the request wins. With tracks ".en" and
    // "a.en", both of language en, "en" picks the first and "a.en" the second. If neither list has
    // a match, "a.en" becomes a vssId request because of its dot, and "de" a languageCode request.
    // The module is loaded before the track is set, and a rejected track is retried once by
    // languageCode alone.
    static const QString suffix = QStringLiteral(
        "; var tracks = []; "
        "if (typeof player.getOption === 'function') { "
        "try { tracks = player.getOption('captions', 'tracklist') || []; } catch (e) { tracks = []; } } "
        "if (!tracks || !tracks.length) { var response = null; "
        "if (typeof player.getPlayerResponse === 'function') { "
        "try { response = player.getPlayerResponse(); } catch (e) { response = null; } } "
        "if (!response) { response = window.ytInitialPlayerResponse; } "
        "try { tracks = response.captions.playerCaptionsTracklistRenderer.captionTracks || []; } "
        "catch (e) { tracks = []; } } "
        "var selected = null; "
        "for (var i = 0; i < tracks.length; i++) { var track = tracks[i]; "
        "if (track && (track.vssId === requested || track.languageCode === requested)) { selected = track; break; } } "
        "if (!selected) { selected = String(requested).indexOf('.') >= 0 ? { vssId: requested } "
        ": { languageCode: requested }; } "
        "try { player.loadModule('captions'); } catch (e) {} "
        "try { player.setOption('captions', 'track', selected); } "
        "catch (e) { try { player.setOption('captions', 'track', { languageCode: requested }); } catch (ignored) {} } "
        "})();");
    // The code lands right after "var requested = ", so it has to be a quoted and escaped literal;
    // a bare en would be read as a variable name.
    return prefix + WebPlaybackDocumentGeneration::javaScriptStringLiteralOrEmpty(code) + suffix;
}

} // namespace tamro
