/*
 * Checks how LoadingError::from turns a captured exception into a title, a message and a retry
 * flag, and how LoadingState values compare. Fake exceptions carry the interfaces the conversion
 * is expected to recognise, so no real client is needed. The _data slots fill tables, and Qt Test
 * runs the slot of the same name once per row, where QFETCH reads the columns by name and type.
 * The equality slot has no table and builds its states directly.
 */
#include "models/LoadingState.h"

#include "async/Error.h"

#include <QTest>

#include <stdexcept>

using namespace tamro;

namespace {

using ClientCase = MusicClientErrorInfo::Case;

// Stands in for the music client's error type, which lives a layer above.
class FakeClientError : public Error, public MusicClientErrorInfo
{
public:
    // The Error base gets a different text from m_friendly, so a test can tell which of the two
    // ended up in the message.
    FakeClientError(ClientCase errorCase, std::optional<int> code, QString friendly)
        : Error(QStringLiteral("developer text")), m_case(errorCase), m_code(code), m_friendly(std::move(friendly))
    {
    }
    Case errorCase() const override { return m_case; }
    std::optional<int> statusCode() const override { return m_code; }
    QString userFriendlyMessage() const override { return m_friendly; }

private:
    Case m_case;
    std::optional<int> m_code;
    QString m_friendly;
};

// Adds nothing to Error but the marker base. Its own text differs from the expected message, so
// the "url loading" row passes only if the marker takes precedence over that text.
class FakeUrlError : public Error, public UrlLoadingErrorMarker
{
public:
    FakeUrlError() : Error(QStringLiteral("Connection refused by 127.0.0.1")) {}
};

std::exception_ptr clientError(ClientCase errorCase, std::optional<int> code = std::nullopt)
{
    // The pointer holds the exception under its full static type, so a handler for either base
    // class can catch it.
    return std::make_exception_ptr(FakeClientError(errorCase, code, QStringLiteral("friendly text")));
}

// The retry flag and the null underlying error are fixed, which leaves title and message as the
// only differences between two results.
LoadingError errorWithMessage(const QString &title, const QString &message)
{
    return LoadingError{title, message, true, nullptr};
}

} // namespace

class TestLoadingState : public QObject
{
    Q_OBJECT

private slots:
    void musicClientErrors_data();
    void musicClientErrors();
    void otherErrors_data();
    void otherErrors();
    void equality();
};

void TestLoadingState::musicClientErrors_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("retryable");
    QTest::newRow("network") << clientError(ClientCase::networkError) << QStringLiteral("Connection Error") << true;
    QTest::newRow("parse") << clientError(ClientCase::parseError) << QStringLiteral("Data Error") << false;
    // The four status rows pin the split between 499 and 500: 500 and 503 may be retried, 404 and
    // 499 may not.
    QTest::newRow("api 503") << clientError(ClientCase::apiError, 503) << QStringLiteral("Server Error") << true;
    QTest::newRow("api 500") << clientError(ClientCase::apiError, 500) << QStringLiteral("Server Error") << true;
    QTest::newRow("api 404") << clientError(ClientCase::apiError, 404) << QStringLiteral("Server Error") << false;
    QTest::newRow("api 499") << clientError(ClientCase::apiError, 499) << QStringLiteral("Server Error") << false;
    // With no status code there is nothing to compare with 500, and the error must count as
    // retryable.
    QTest::newRow("api without code") << clientError(ClientCase::apiError) << QStringLiteral("Server Error") << true;
    QTest::newRow("playback") << clientError(ClientCase::playbackError) << QStringLiteral("Playback Error") << true;
    QTest::newRow("invalid input") << clientError(ClientCase::invalidInput) << QStringLiteral("Invalid Input") << false;
    QTest::newRow("unknown") << clientError(ClientCase::unknown) << QStringLiteral("Error") << true;
    QTest::newRow("auth expired") << clientError(ClientCase::authExpired) << QStringLiteral("Authentication Required")
                                  << false;
    QTest::newRow("not authenticated") << clientError(ClientCase::notAuthenticated)
                                       << QStringLiteral("Authentication Required") << false;
}

void TestLoadingState::musicClientErrors()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, title);
    QFETCH(bool, retryable);
    const LoadingError loadingError = LoadingError::from(error);
    QCOMPARE(loadingError.title, title);
    QCOMPARE(loadingError.isRetryable, retryable);
    // The short user-facing text, not the developer description.
    QCOMPARE(loadingError.message, QStringLiteral("friendly text"));
    // Comparing exception_ptr values tests for the same exception object, not equal content, so
    // the conversion has to keep the pointer it was given.
    QVERIFY(loadingError.underlyingError == error);
}

void TestLoadingState::otherErrors_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("url loading") << std::make_exception_ptr(FakeUrlError()) << QStringLiteral("Connection Error")
                                 << QStringLiteral("Unable to connect. Please check your internet connection.");
    // A plain Error has neither extra interface, so its own text must come through unchanged under
    // the generic title.
    QTest::newRow("app error") << std::make_exception_ptr(Error(QStringLiteral("The video is private.")))
                               << QStringLiteral("Error") << QStringLiteral("The video is private.");
    // The expected text is taken from a fresh CancellationError, so the row does not depend on its
    // exact wording.
    QTest::newRow("cancellation") << std::make_exception_ptr(CancellationError()) << QStringLiteral("Error")
                                  << CancellationError().userMessage();
    QTest::newRow("standard exception") << std::make_exception_ptr(std::runtime_error("disk full"))
                                        << QStringLiteral("Error") << QStringLiteral("disk full");
    // An int does not derive from std::exception and offers no text, so this row reaches the fixed
    // fallback message.
    QTest::newRow("anything else") << std::make_exception_ptr(42) << QStringLiteral("Error")
                                   << QStringLiteral("An unknown error occurred.");
}

void TestLoadingState::otherErrors()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, title);
    QFETCH(QString, message);
    const LoadingError loadingError = LoadingError::from(error);
    QCOMPARE(loadingError.title, title);
    QCOMPARE(loadingError.message, message);
    // There is no retryable column here because the flag must be true for all rows of this table.
    QVERIFY(loadingError.isRetryable);
    QVERIFY(loadingError.underlyingError == error);
}

void TestLoadingState::equality()
{
    QVERIFY(LoadingState::loading() == LoadingState::loading());
    QVERIFY(LoadingState() == LoadingState::idle());
    // Negating == exercises that operator itself and does not rely on !=.
    QVERIFY(!(LoadingState::loaded() == LoadingState::loadingMore()));
    QVERIFY(!(LoadingState::idle() == LoadingState::loading()));

    // Error states compare by message and ignore the title: A/same equals B/same, while A/same
    // differs from A/other.
    const LoadingState failed = LoadingState::error(errorWithMessage(QStringLiteral("A"), QStringLiteral("same")));
    QVERIFY(failed == LoadingState::error(errorWithMessage(QStringLiteral("B"), QStringLiteral("same"))));
    QVERIFY(!(failed == LoadingState::error(errorWithMessage(QStringLiteral("A"), QStringLiteral("other")))));
    QVERIFY(!(failed == LoadingState::loaded()));
    QCOMPARE(failed.kind(), LoadingState::Case::error);
    QCOMPARE(failed.loadingError()->title, QStringLiteral("A"));
    // loadingError() gives a pointer that is null outside the error state, so callers must check
    // the state or the pointer before dereferencing it.
    QCOMPARE(LoadingState::loaded().loadingError(), nullptr);
}

QTEST_GUILESS_MAIN(TestLoadingState)
#include "tst_loadingstate.moc"
