/*
 * Lets QML cases drive a main window controller by writing state into a fake world and then
 * announcing it. The fakes' plain fields notify nobody, so a case that writes them directly has to
 * emit the matching changed signal afterwards. The controller works on that world's services and
 * on a manual clock.
 */
#pragma once

// The main window's controller on recording fakes, driven from the QML tests.

#include "async/ManualClock.h"
#include "MainWindowFakes.h"

#include <QObject>

namespace tamro {

class MainWindowFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tamro::MainWindowController *controller READ controller CONSTANT)

public:
    explicit MainWindowFixture(QObject *parent = nullptr)
        : QObject(parent)
        , m_controller(m_world.services(), MainWindowController::Options{&m_clock, nullptr, {}, false})
    {
    }

    MainWindowController *controller() { return &m_controller; }

    Q_INVOKABLE void reset()
    {
        // These writes are silent; the two signals at the end of the method announce them once the
        // sheet, the selection and the cleanup flag are back too.
        m_world.auth.status = {AuthState::loggedOut, {}};
        m_world.auth.cookieUnavailable = false;
        m_world.player.lyrics = m_world.player.queue = false;
        m_controller.setDidCompleteStartupPlaybackCleanup(false);
        m_controller.setNavigationSelection(std::nullopt);
        m_controller.closeWhatsNewSheet();
        m_world.whatsNew.remote.reset();
        emit m_world.auth.changed();
        emit m_world.player.changed();
    }
    Q_INVOKABLE void setInitializing()
    {
        m_world.auth.setState(AuthState::initializing);
    }
    // Presents an entry of the running version, with notes or highlights.
    Q_INVOKABLE void presentWhatsNew(const QString &notes)
    {
        WhatsNew entry;
        // Just one is set: notes of "Bug fixes" become release notes, an empty string gives the
        // single keyboard highlight.
        if (!notes.isEmpty())
            entry.releaseNotes = notes;
        else
            entry.features = {{"keyboard.fill", "Media Keys", "Control playback with your keyboard"}};
        m_world.whatsNew.remote = entry;
        m_controller.requestWhatsNew();
    }
    Q_INVOKABLE void finishStartupCleanup() { m_controller.setDidCompleteStartupPlaybackCleanup(true); }
    Q_INVOKABLE void setPanels(bool lyrics, bool queue)
    {
        m_world.player.lyrics = lyrics;
        m_world.player.queue = queue;
        emit m_world.player.changed();
    }

    // Signed in and resolved, on Liked Music.
    Q_INVOKABLE void showLikedMusic()
    {
        // Set before the login state, so a reaction to the login already finds the account
        // resolved.
        m_world.accounts.resolved = true;
        m_world.auth.setState(AuthState::loggedIn);
        m_controller.setNavigationSelection(NavigationItem::likedMusic);
    }
    Q_INVOKABLE void pushArtist(const QString &id)
    {
        Artist artist;
        artist.id = id;
        m_controller.pushDestination(artist);
    }

private:
    ManualClock m_clock;
    fakes::World m_world;
    // Declared last: it is built from the clock and the world, and is destroyed before them.
    MainWindowController m_controller;
};

} // namespace tamro
