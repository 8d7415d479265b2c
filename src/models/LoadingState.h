#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <variant>

namespace tamro {

// What a page's error view needs of a music-client failure. The client's
// error type lives a layer above the models and implements this, so that
// LoadingError can give each of its cases a title and a retry rule.
class MusicClientErrorInfo
{
public:
    enum class Case { networkError, parseError, apiError, playbackError, invalidInput, unknown, authExpired, notAuthenticated };

    virtual ~MusicClientErrorInfo() = default;
    virtual Case errorCase() const = 0;
    // The HTTP status an `apiError` carries, when known.
    virtual std::optional<int> statusCode() const = 0;
    // The short sentence error views show.
    virtual QString userFriendlyMessage() const = 0;
};

// Marks errors of the URL-loading layer (a request that could not reach the
// server), which every page reports with the same connection message.
class UrlLoadingErrorMarker
{
public:
    virtual ~UrlLoadingErrorMarker() = default;
};

// A failed load as a page shows it.
struct LoadingError
{
    QString title;
    QString message;
    bool isRetryable = true;
    // What the record was made from, kept for the caller.
    std::exception_ptr underlyingError;

    // The one place where any error becomes text for the user. Never fails.
    static LoadingError from(std::exception_ptr error);
};

// The progress of a page's load.
class LoadingState
{
public:
    enum class Case { idle, loading, loaded, loadingMore, error };

    LoadingState() = default;
    static LoadingState idle() { return LoadingState(Case::idle); }
    static LoadingState loading() { return LoadingState(Case::loading); }
    static LoadingState loaded() { return LoadingState(Case::loaded); }
    static LoadingState loadingMore() { return LoadingState(Case::loadingMore); }
    static LoadingState error(LoadingError error);

    Case kind() const { return m_case; }
    // Set in the error case only.
    const LoadingError *loadingError() const { return m_error ? &*m_error : nullptr; }

    // Two failures are the same state when they show the same message.
    friend bool operator==(const LoadingState &a, const LoadingState &b);

private:
    explicit LoadingState(Case kind) : m_case(kind) {}

    Case m_case = Case::idle;
    std::optional<LoadingError> m_error;
};

} // namespace tamro
