#pragma once

// The lyrics of the track being played, for the lyrics panels: every source
// is asked at once, the best answer (synced, then plain, then nothing; the
// music service first among equals) is published, remembered per video for
// the run, and synced lines get their romanized form while the setting is
// on. One instance for the application; main thread only.

#include "async/Task.h"
#include "models/Lyrics.h"
#include "services/lyrics/LyricsProvider.h"
#include "services/lyrics/romanization/RomanizationService.h"

#include <QHash>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace tamro {

class SettingsManager;

class SyncedLyricsService : public QObject
{
    Q_OBJECT
public:
    // Providers in order of preference among equals. `settings` may be null
    // (romanization then counts as on).
    SyncedLyricsService(std::vector<std::unique_ptr<LyricsProvider>> providers, SettingsManager *settings,
                        RomanizationBackends romanization = RomanizationBackends::system(), QObject *parent = nullptr);
    ~SyncedLyricsService() override;

    const LyricResult &currentLyrics() const { return m_currentLyrics; }
    const std::optional<QString> &activeProvider() const { return m_activeProvider; }
    bool isLoading() const { return m_isLoading; }
    int providerCount() const { return int(m_providers.size()); }
    QString providerName(int index) const { return m_providers.at(size_t(index))->name(); }

    // Looks the track up and publishes the answer unless a newer lookup
    // started meanwhile. A cached synced answer returns at once.
    Task<void> fetchLyrics(LyricsSearchInfo info);
    // Plain lyrics the panel fetched itself; ignored while synced lyrics show.
    void fallbackToPlainLyrics(const Lyrics &lyrics, const QString &videoId);
    // Synced lyrics are switched off: shows nothing, and any lookup still
    // running stays unpublished.
    void showWithoutLookup();

signals:
    void currentLyricsChanged();
    void activeProviderChanged();
    void isLoadingChanged();

private:
    struct ProviderResult
    {
        QString provider;
        int providerIndex = 0;
        LyricResult result;
    };
    struct ResolvedLyrics
    {
        LyricResult result;
        std::optional<QString> providerName;
    };

    static bool isPreferred(const ProviderResult &candidate, const ProviderResult &best);
    ResolvedLyrics resolveLyrics(const std::optional<ProviderResult> &best, const std::optional<LyricResult> &cached,
                                 const QString &videoId);
    void applyResolvedLyrics(const ResolvedLyrics &resolved, quint64 requestID);
    SyncedLyrics displayLyrics(const SyncedLyrics &lyrics);
    void romanizationSettingChanged();

    void setCurrentLyrics(LyricResult value);
    void setActiveProvider(std::optional<QString> value);
    void setIsLoading(bool value);

    std::vector<std::unique_ptr<LyricsProvider>> m_providers;
    SettingsManager *m_settings;
    RomanizationService m_romanization;
    LyricResult m_currentLyrics;
    std::optional<QString> m_activeProvider;
    bool m_isLoading = false;
    QHash<QString, LyricResult> m_cache;
    std::optional<SyncedLyrics> m_currentBaseSyncedLyrics;
    quint64 m_fetchGeneration = 0;
};

} // namespace tamro
