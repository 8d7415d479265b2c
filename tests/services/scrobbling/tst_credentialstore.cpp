// The credential store over the in-memory secret store: item names, the
// errors of a failed save and what a failed or garbled read gives.

#include "async/TestSupport.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "services/scrobbling/KeychainCredentialStore.h"

#include <QtTest>

using namespace tamro;
using Op = InMemorySecretItemStore::Operation;

// Each test works on both sides of the store: it saves and reads through the credential store and
// inspects or breaks the items underneath.
class CredentialStoreTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test, so neither items, injected failures nor operation counts carry over.
    void init()
    {
        m_box = std::make_shared<InMemorySecretItemStore>();
        m_store.emplace(QStringLiteral("com.tamro.Tamro"), m_box);
    }

    void itemsAreNamedByPrefixAndKey()
    {
        runSync(m_store->save("lastFMUsername", "Ålice"));
        // Compares raw bytes: the first letter is stored as the two UTF-8 bytes c3 85, while the
        // prefix and key are joined by a dot.
        QCOMPARE(m_box->item("com.tamro.Tamro.lastFMUsername"), std::optional<QByteArray>("\xc3\x85lice"));
        QCOMPARE(runSync(m_store->get("lastFMUsername")), std::optional<QString>("Ålice"));
        runSync(m_store->save("lastFMUsername", "bob"));
        QCOMPARE(runSync(m_store->get("lastFMUsername")), std::optional<QString>("bob"));
        runSync(m_store->remove("lastFMUsername"));
        QCOMPARE(runSync(m_store->get("lastFMUsername")), std::nullopt);
        // The item is already gone; removing it again must not throw.
        runSync(m_store->remove("lastFMUsername"));
    }

    void failedSaveCarriesTheCode()
    {
        // The failure is tied to the full item name, prefix included, and its code 5 has to come
        // back in both status() and the message.
        m_box->setFailure(Op::write, "com.tamro.Tamro.k", 5);
        try {
            runSync(m_store->save("k", "v"));
            QFAIL("saved");
        } catch (const KeychainError &error) {
            QCOMPARE(error.kind(), KeychainError::Kind::saveFailed);
            QCOMPARE(error.status(), 5);
            QCOMPARE(error.userMessage(), QStringLiteral("Keychain save failed with status: 5"));
        }
    }

    void textWithoutUtf8FormIsRefused()
    {
        // A high surrogate with no low one after it is valid in a QString but cannot be expressed
        // in UTF-8.
        const QString lone = QString(QChar(0xD800)) + QStringLiteral("x");
        try {
            runSync(m_store->save("k", lone));
            QFAIL("saved");
        } catch (const KeychainError &error) {
            QCOMPARE(error.kind(), KeychainError::Kind::encodingFailed);
            QCOMPARE(error.userMessage(), QStringLiteral("Failed to encode value for Keychain storage."));
        }
        // A count of zero shows that the text was refused before any write, so no altered value
        // can replace an earlier one.
        QCOMPARE(m_box->operationCount(Op::write, "com.tamro.Tamro.k"), 0);
    }

    void unreadableItemsReadAsAbsent()
    {
        // The byte ff cannot occur in UTF-8, so the item exists but has no text form.
        m_box->setItem("com.tamro.Tamro.bad", QByteArray("\xff\xfe"));
        QCOMPARE(runSync(m_store->get("bad")), std::nullopt);
        m_box->setItem("com.tamro.Tamro.locked", QByteArray("value"));
        // A failed read gives no value instead of throwing, unlike a failed save, so callers
        // cannot tell a locked item from a missing one.
        m_box->setFailure(Op::read, "com.tamro.Tamro.locked", 2);
        QCOMPARE(runSync(m_store->get("locked")), std::nullopt);
        // Deleting ignores failures.
        m_box->setFailure(Op::remove, "com.tamro.Tamro.locked", 2);
        runSync(m_store->remove("locked"));
    }

private:
    // Shared with the credential store, so the test can reach the same items behind its back.
    std::shared_ptr<InMemorySecretItemStore> m_box;
    std::optional<KeychainCredentialStore> m_store;
};

QTEST_GUILESS_MAIN(CredentialStoreTest)
#include "tst_credentialstore.moc"
