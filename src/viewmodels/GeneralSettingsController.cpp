/*
 * Backs the general settings pane: option lists and indexes over the stored settings, plus
 * account, disk cache and update actions supplied as optional hooks. Stored choices are written to
 * SettingsManager, whose signals come back as settingsChanged, so their setters emit nothing
 * themselves. A hook can be unset and is tested before use. Cache and sign-out work runs in
 * coroutines held in m_tasks, which store their results and signal once the wait is over.
 */
#include "GeneralSettingsController.h"
#include "async/TaskHold.h"

#include "services/settings/SettingsManager.h"
#include "platform/localization/FollowLanguage.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>

namespace tamro {

namespace {

template<class E>
int indexIn(const QList<E> &cases, E value)
{
    // Gives -1 for a value not in the list. Indexes are positions in the list, so the options, the
    // index and the setter of one choice must use the same list.
    return int(cases.indexOf(value));
}

} // namespace

GeneralSettingsController::GeneralSettingsController(SettingsManager &settings, Services services, BuildInfo build,
                                                     QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_services(std::move(services))
    , m_build(std::move(build))
{
    followLanguage(this, &GeneralSettingsController::textsChanged, &GeneralSettingsController::accountChanged,
                   &GeneralSettingsController::cacheChanged, &GeneralSettingsController::updaterChanged);
    // The braced list deduces one pointer type, so a signal with other parameters needs its own
    // connect.
    for (auto signal : {&SettingsManager::appearanceChanged, &SettingsManager::hapticFeedbackEnabledChanged,
                        &SettingsManager::defaultLaunchPageChanged, &SettingsManager::contentLanguageChanged})
        connect(&m_settings, signal, this, &GeneralSettingsController::settingsChanged);
}

GeneralSettingsController::~GeneralSettingsController()
{
    for (const TaskHandle<void> &task : m_tasks)
        task.cancel();
}

bool GeneralSettingsController::isSignedIn() const
{
    // Calling an empty std::function throws, so an unset hook is tested first and reads as signed
    // out.
    return m_services.isSignedIn && m_services.isSignedIn();
}

QString GeneralSettingsController::accountStatusText() const
{
    return isSignedIn() ? tr("Signed in to YouTube") : tr("Not signed in");
}

QStringList GeneralSettingsController::appearanceOptions() const
{
    QStringList options;
    for (AppAppearance appearance : allAppAppearances())
        options << displayName(appearance);
    return options;
}

int GeneralSettingsController::appearanceIndex() const
{
    return indexIn(allAppAppearances(), m_settings.appearance());
}

void GeneralSettingsController::setAppearanceIndex(int index)
{
    const QList<AppAppearance> cases = allAppAppearances();
    if (index >= 0 && index < cases.size())
        m_settings.setAppearance(cases[index]);
}

bool GeneralSettingsController::hapticFeedbackEnabled() const
{
    return m_settings.hapticFeedbackEnabled();
}

void GeneralSettingsController::setHapticFeedbackEnabled(bool value)
{
    m_settings.setHapticFeedbackEnabled(value);
}

QStringList GeneralSettingsController::launchPageOptions() const
{
    QStringList options;
    for (LaunchPage page : allLaunchPages())
        options << displayName(page);
    return options;
}

int GeneralSettingsController::launchPageIndex() const
{
    return indexIn(allLaunchPages(), m_settings.defaultLaunchPage());
}

void GeneralSettingsController::setLaunchPageIndex(int index)
{
    const QList<LaunchPage> cases = allLaunchPages();
    if (index >= 0 && index < cases.size())
        m_settings.setDefaultLaunchPage(cases[index]);
}

QStringList GeneralSettingsController::contentLanguageOptions() const
{
    QStringList options;
    for (ContentLanguage language : allContentLanguages())
        options << displayName(language);
    return options;
}

int GeneralSettingsController::contentLanguageIndex() const
{
    return indexIn(allContentLanguages(), m_settings.contentLanguage());
}

void GeneralSettingsController::setContentLanguageIndex(int index)
{
    const QList<ContentLanguage> cases = allContentLanguages();
    if (index >= 0 && index < cases.size())
        m_settings.setContentLanguage(cases[index]);
}

bool GeneralSettingsController::automaticUpdateChecks() const
{
    return m_services.automaticChecksEnabled && m_services.automaticChecksEnabled();
}

void GeneralSettingsController::setAutomaticUpdateChecks(bool value)
{
    if (m_services.setAutomaticChecksEnabled) {
        m_services.setAutomaticChecksEnabled(value);
        // The hook is a plain function with no signal connected here, so the change is announced
        // by hand.
        emit updaterChanged();
    }
}

bool GeneralSettingsController::canCheckForUpdates() const
{
    return m_services.canCheckForUpdates && m_services.canCheckForUpdates();
}

QString GeneralSettingsController::lastCheckText() const
{
    const std::optional<QDateTime> last =
        m_services.lastUpdateCheckDate ? m_services.lastUpdateCheckDate() : std::nullopt;
    if (!last)
        return tr("Never checked");
    return tr("Last checked: %1").arg(relativeDateText(*last, QDateTime::currentDateTime()));
}

QString GeneralSettingsController::versionText() const
{
    // Version 1.4 with build 210 reads "1.4 (210)"; an empty build number drops the brackets, and
    // an empty version gives "Unknown (210)".
    const QString version = m_build.version.isEmpty() ? tr("Unknown") : m_build.version;
    if (m_build.buildNumber.isEmpty())
        return version;
    return QStringLiteral("%1 (%2)").arg(version, m_build.buildNumber);
}

QString GeneralSettingsController::relativeDateText(const QDateTime &date, const QDateTime &now)
{
    // A date in the future gives a negative count and so reads as "now".
    const qint64 seconds = date.secsTo(now);
    if (seconds < 60)
        return tr("now");
    // Elapsed time is tested before the calendar: 23:50 seen at 00:10 is 20 minutes ago, not
    // yesterday. 3599 seconds still give 59 minutes.
    if (seconds < 3600)
        return tr("%n minute(s) ago", nullptr, int(seconds / 60));
    // From an hour on, the calendar day decides: 23:00 seen at 01:00 reads "yesterday" although
    // only two hours have passed. Both dates must be in the same time zone for this comparison.
    if (date.date() == now.date())
        return tr("%n hour(s) ago", nullptr, int(seconds / 3600));
    const qint64 days = date.date().daysTo(now.date());
    if (days == 1)
        return tr("yesterday");
    return tr("%n day(s) ago", nullptr, int(days));
}

QString GeneralSettingsController::formattedCacheSize(qint64 bytes)
{
    // The SI format counts in steps of 1000, so 1500000 bytes read 1.5 MB in an English locale.
    return AppLocalization::shared().locale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString GeneralSettingsController::cacheSizeText() const
{
    // Unset only until a first measurement or clear ends; later ones keep the former size on show
    // until they finish.
    return m_cacheBytes ? formattedCacheSize(*m_cacheBytes) : tr("Calculating...");
}

void GeneralSettingsController::paneShown()
{
    if (m_services.measureDiskCacheSize)
        m_tasks.push_back(spawnHeld(*this, [this] { return measure(); }));
}

Task<void> GeneralSettingsController::measure()
{
    QPointer<GeneralSettingsController> self(this);
    // A copy in the frame: the hook's captures must outlive the wait even
    // when the pane goes away meanwhile.
    const auto measureSize = m_services.measureDiskCacheSize;
    const qint64 bytes = co_await measureSize();
    if (!self)
        co_return;
    m_cacheBytes = bytes;
    emit cacheChanged();
}

void GeneralSettingsController::clearCache()
{
    // One clear at a time: the flag is set before the task starts, so a second call returns here
    // until runClear() resets it.
    if (m_isClearing || !m_services.clearAndMeasureDiskCache)
        return;
    m_isClearing = true;
    emit cacheChanged();
    m_tasks.push_back(spawnHeld(*this, [this] { return runClear(); }));
}

Task<void> GeneralSettingsController::runClear()
{
    QPointer<GeneralSettingsController> self(this);
    const auto clearAndMeasure = m_services.clearAndMeasureDiskCache;
    const qint64 bytes = co_await clearAndMeasure();
    if (!self)
        co_return;
    // The hook returns the size measured after clearing, so no separate measure() is needed. Size
    // and flag both change before the one signal they share.
    m_cacheBytes = bytes;
    m_isClearing = false;
    emit cacheChanged();
}

void GeneralSettingsController::signOut()
{
    if (m_services.signOut)
        m_tasks.push_back(spawnHeld(*this, [this] { return runSignOut(); }));
}

void GeneralSettingsController::retrySignOut()
{
    // Taken down first: if the retry fails too, the flag goes from false to true again and
    // signals. Left at true, setSignOutFailurePresented() would return early and the pane would
    // hear nothing.
    setSignOutFailurePresented(false);
    signOut();
}

Task<void> GeneralSettingsController::runSignOut()
{
    QPointer<GeneralSettingsController> self(this);
    const auto signOutNow = m_services.signOut;
    const bool succeeded = co_await signOutNow();
    if (!self)
        co_return;
    setSignOutFailurePresented(!succeeded);
    // Sent after a failure too; isSignedIn() asks the hook afresh, so readers get the state as it
    // is now.
    emit accountChanged();
}

void GeneralSettingsController::dismissSignOutFailure()
{
    setSignOutFailurePresented(false);
}

void GeneralSettingsController::setSignOutFailurePresented(bool presented)
{
    if (m_signOutFailurePresented == presented)
        return;
    m_signOutFailurePresented = presented;
    emit signOutFailurePresentedChanged();
}

void GeneralSettingsController::checkForUpdates()
{
    if (canCheckForUpdates() && m_services.checkForUpdates)
        m_services.checkForUpdates();
}

} // namespace tamro
