/*
 * Turns a caught exception into the title, message and retry flag a page shows, and wraps that
 * record in a LoadingState. LoadingError::from rethrows the exception to learn its type, and
 * passes music-client errors on to fromMusicClientError for a title and retry rule per case.
 */
#include "models/LoadingState.h"

#include "async/Error.h"

#include <QCoreApplication>

namespace tamro {

namespace {

LoadingError fromMusicClientError(const MusicClientErrorInfo &error, std::exception_ptr underlying)
{
    using Case = MusicClientErrorInfo::Case;
    // Retryable unless a case below says otherwise. The message comes from the client in every
    // case; the switch settles only title and retry flag.
    LoadingError result{QString(), error.userFriendlyMessage(), true, std::move(underlying)};
    switch (error.errorCase()) {
    case Case::networkError:
        result.title = QCoreApplication::translate("LoadingError", "Connection Error");
        break;
    case Case::parseError:
        result.title = QCoreApplication::translate("LoadingError", "Data Error");
        result.isRetryable = false;
        break;
    case Case::apiError: {
        result.title = QCoreApplication::translate("LoadingError", "Server Error");
        // A client-side status (4xx) will not change on a retry.
        const std::optional<int> code = error.statusCode();
        // 503 or an unknown status may be retried; 404 may not.
        result.isRetryable = !code || *code >= 500;
        break;
    }
    case Case::playbackError:
        result.title = QCoreApplication::translate("LoadingError", "Playback Error");
        break;
    case Case::invalidInput:
        result.title = QCoreApplication::translate("LoadingError", "Invalid Input");
        result.isRetryable = false;
        break;
    case Case::unknown:
        result.title = QCoreApplication::translate("LoadingError", "Error");
        break;
    case Case::authExpired:
    case Case::notAuthenticated:
        result.title = QCoreApplication::translate("LoadingError", "Authentication Required");
        result.isRetryable = false;
        break;
    }
    return result;
}

} // namespace

LoadingError LoadingError::from(std::exception_ptr error)
{
    // The first matching handler wins, so an exception that is both a marker and an Error gets the
    // marker's text. Rethrowing a null pointer is undefined; a null error skips the throw and ends
    // at the unknown-error record below, as do types no named handler matches.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const MusicClientErrorInfo &musicError) {
        return fromMusicClientError(musicError, error);
    } catch (const UrlLoadingErrorMarker &) {
        return LoadingError{QCoreApplication::translate("LoadingError", "Connection Error"),
                            QCoreApplication::translate("LoadingError", "Unable to connect. Please check your internet connection."), true, error};
    } catch (const Error &other) {
        return LoadingError{QCoreApplication::translate("LoadingError", "Error"), other.userMessage(), true, error};
    } catch (const std::exception &other) {
        return LoadingError{QCoreApplication::translate("LoadingError", "Error"), QString::fromLocal8Bit(other.what()), true, error};
    } catch (...) {
    }
    return LoadingError{QCoreApplication::translate("LoadingError", "Error"), QCoreApplication::translate("LoadingError", "An unknown error occurred."), true, error};
}

LoadingState LoadingState::error(LoadingError error)
{
    LoadingState state(Case::error);
    state.m_error = std::move(error);
    return state;
}

bool operator==(const LoadingState &a, const LoadingState &b)
{
    if (a.m_case != b.m_case)
        return false;
    if (a.m_case != LoadingState::Case::error)
        return true;
    // The dereference holds because only LoadingState::error creates this case, and it fills
    // m_error. Title, retry flag and underlying exception do not count towards equality.
    return a.m_error->message == b.m_error->message;
}

} // namespace tamro
