/*
 * Gives QML one object to bind to: stored choices go through a SettingsManager reference, while
 * the account, the cache and the updater are reached through the callables in Services. Getters
 * answer QML's reads, and one signal serves a whole group of properties, so a single emission
 * makes QML read that group again. The longer jobs are coroutines returning Task<void>, so what
 * they learn has to reach QML through fields and signals. The callables carry no signals, so
 * whoever supplies them calls the notify methods when an answer changes.
 */
#pragma once

// The General settings pane: account and sign-out, appearance, launch page,
// content language, image cache, updates and the version.

#include "async/Task.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tamro {

class SettingsManager;

class GeneralSettingsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application shell")
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY accountChanged)
    Q_PROPERTY(QString accountStatusText READ accountStatusText NOTIFY accountChanged)
    Q_PROPERTY(bool signOutFailurePresented READ signOutFailurePresented NOTIFY signOutFailurePresentedChanged)
    Q_PROPERTY(QStringList appearanceOptions READ appearanceOptions NOTIFY textsChanged)
    Q_PROPERTY(int appearanceIndex READ appearanceIndex WRITE setAppearanceIndex NOTIFY settingsChanged)
    Q_PROPERTY(bool hapticFeedbackEnabled READ hapticFeedbackEnabled WRITE setHapticFeedbackEnabled
                   NOTIFY settingsChanged)
    Q_PROPERTY(QStringList launchPageOptions READ launchPageOptions NOTIFY textsChanged)
    Q_PROPERTY(int launchPageIndex READ launchPageIndex WRITE setLaunchPageIndex NOTIFY settingsChanged)
    Q_PROPERTY(QStringList contentLanguageOptions READ contentLanguageOptions NOTIFY textsChanged)
    Q_PROPERTY(int contentLanguageIndex READ contentLanguageIndex WRITE setContentLanguageIndex NOTIFY settingsChanged)
    Q_PROPERTY(bool hasImageCache READ hasImageCache CONSTANT)
    Q_PROPERTY(QString cacheSizeText READ cacheSizeText NOTIFY cacheChanged)
    Q_PROPERTY(bool isClearing READ isClearing NOTIFY cacheChanged)
    Q_PROPERTY(bool hasUpdater READ hasUpdater CONSTANT)
    Q_PROPERTY(bool automaticUpdateChecks READ automaticUpdateChecks WRITE setAutomaticUpdateChecks
                   NOTIFY updaterChanged)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY updaterChanged)
    Q_PROPERTY(QString lastCheckText READ lastCheckText NOTIFY updaterChanged)
    Q_PROPERTY(QString versionText READ versionText NOTIFY textsChanged)
    Q_PROPERTY(QUrl repositoryUrl READ repositoryUrl CONSTANT)

public:
    // Neighbours of the pane. Each is unset until its service exists; the
    // pane then shows what it can without it.
    struct Services
    {
        std::function<bool()> isSignedIn;
        std::function<Task<bool>()> signOut;
        // The image cache: its measured size, and clearing followed by a
        // measurement, in bytes.
        std::function<Task<qint64>()> measureDiskCacheSize;
        // One task does both steps and returns the size left after clearing, so no second
        // measuring call is needed.
        std::function<Task<qint64>()> clearAndMeasureDiskCache;
        // The update service.
        std::function<bool()> automaticChecksEnabled;
        std::function<void(bool)> setAutomaticChecksEnabled;
        // Also decides whether there is an updater at all: hasUpdater() tests this callable alone,
        // so filling in only the others leaves it false.
        std::function<bool()> canCheckForUpdates;
        std::function<void()> checkForUpdates;
        // An empty optional means there is no date to give, which differs from the callable itself
        // being unset.
        std::function<std::optional<QDateTime>()> lastUpdateCheckDate;
    };

    struct BuildInfo
    {
        QString version;
        QString buildNumber;
        QUrl repositoryUrl;
    };

    // The settings are kept by reference and must outlive the controller; services and build data
    // are taken by value and belong to it.
    GeneralSettingsController(SettingsManager &settings, Services services, BuildInfo build,
                              QObject *parent = nullptr);
    ~GeneralSettingsController() override;
    // What it was built with; the composition root's test reads it.
    const Services &services() const { return m_services; }

    bool isSignedIn() const;
    QString accountStatusText() const;
    // The property has no WRITE, so QML closes the failure notice through dismissSignOutFailure()
    // rather than by assigning false.
    bool signOutFailurePresented() const { return m_signOutFailurePresented; }
    // Labels and index notify separately: a new language rereads the list through textsChanged,
    // while the chosen index follows settingsChanged.
    QStringList appearanceOptions() const;
    int appearanceIndex() const;
    void setAppearanceIndex(int index);
    bool hapticFeedbackEnabled() const;
    void setHapticFeedbackEnabled(bool value);
    QStringList launchPageOptions() const;
    int launchPageIndex() const;
    void setLaunchPageIndex(int index);
    QStringList contentLanguageOptions() const;
    int contentLanguageIndex() const;
    void setContentLanguageIndex(int index);
    // Declared CONSTANT, so QML does not expect it to change: the callable must be in place when
    // the controller is built.
    bool hasImageCache() const { return bool(m_services.measureDiskCacheSize); }
    QString cacheSizeText() const;
    bool isClearing() const { return m_isClearing; }
    bool hasUpdater() const { return bool(m_services.canCheckForUpdates); }
    bool automaticUpdateChecks() const;
    void setAutomaticUpdateChecks(bool value);
    bool canCheckForUpdates() const;
    QString lastCheckText() const;
    QString versionText() const;
    QUrl repositoryUrl() const { return m_build.repositoryUrl; }

    // The pane came on screen: measure the cache again.
    Q_INVOKABLE void paneShown();
    Q_INVOKABLE void clearCache();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void retrySignOut();
    Q_INVOKABLE void dismissSignOutFailure();
    Q_INVOKABLE void checkForUpdates();

    // The sign-in state or the update service changed.
    void notifyAccountChanged() { emit accountChanged(); }
    // Rereads the automatic-check switch, whether a check is possible and the last check's text
    // together.
    void notifyUpdaterChanged() { emit updaterChanged(); }

    // "Last checked: " + a relative date: "now", "3 hours ago", "yesterday".
    static QString relativeDateText(const QDateTime &date, const QDateTime &now);
    static QString formattedCacheSize(qint64 bytes);

signals:
    // Its texts in a new language.
    void textsChanged();
    // Also the only notification for accountStatusText, which is not tied to textsChanged.
    void accountChanged();
    void signOutFailurePresentedChanged();
    // Shared by appearance, haptic feedback, launch page and content language, so a change to one
    // makes QML read all four again.
    void settingsChanged();
    void cacheChanged();
    void updaterChanged();

private:
    // These member coroutines reach the object through `this`, which does not keep it alive: a
    // resumed one needs the controller to exist still.
    Task<void> measure();
    Task<void> runClear();
    Task<void> runSignOut();
    void setSignOutFailurePresented(bool presented);

    SettingsManager &m_settings;
    Services m_services;
    BuildInfo m_build;
    // None until measured.
    std::optional<qint64> m_cacheBytes;
    bool m_isClearing = false;
    bool m_signOutFailurePresented = false;
    // Declared last and therefore destroyed first, so the handles go while the services and the
    // fields above still exist.
    std::vector<TaskHandle<void>> m_tasks;
};

} // namespace tamro
