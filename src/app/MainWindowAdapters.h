#pragma once

// The built services seen through the main window's interfaces.

#include "MainWindowServices.h"

namespace tamro {

class AuthService;
class SongLikeStatusManager;
class LibraryMutationActions;

class AuthServiceAdapter : public AuthServicePort
{
public:
    explicit AuthServiceAdapter(AuthService &service, QObject *parent = nullptr);

    AuthStatus state() const override;
    bool isGuestModeEnabled() const override;
    bool isCookieRestoreUnavailable() const override;
    quint64 accountIdentityGeneration() const override;
    bool needsReauth() const override;
    bool loginCleanupRequired() const override;

private:
    AuthService &m_service;
};

class LikeStatusAdapter : public LikeStatusPort
{
public:
    explicit LikeStatusAdapter(SongLikeStatusManager &manager, QObject *parent = nullptr);

    std::optional<Batch> lastLikeEventBatch() const override;
    QString activeAccountID() const override;
    void clearCache() override;

private:
    SongLikeStatusManager &m_manager;
};

class LibraryMutationsAdapter : public LibraryMutationsPort
{
public:
    explicit LibraryMutationsAdapter(LibraryMutationActions &actions) : m_actions(actions) {}

    void crossAccountBoundary() override;

private:
    LibraryMutationActions &m_actions;
};

} // namespace tamro
