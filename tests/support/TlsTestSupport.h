/*
 * Has openssl write a self-signed certificate and its key, loads both into memory and builds one
 * configuration that presents the certificate and one that trusts it; a failed step gives nullopt.
 */
#pragma once

// A per-run certificate for the loopback server in TLS mode: made with the
// openssl tool, trusted by the client side alone.

#include <QFile>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

#include <optional>

namespace tamro::test {

struct TlsPair
{
    QSslConfiguration server;
    QSslConfiguration client;
};

inline std::optional<TlsPair> makeLoopbackTls()
{
    // Deleted with the key inside when the function returns, so both files must be loaded before
    // then.
    QTemporaryDir dir;
    if (!dir.isValid())
        return std::nullopt;
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    // Also false when the tool could not be started.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return std::nullopt;
    QFile keyFile(key);
    QFile certFile(cert);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QSslKey privateKey(&keyFile, QSsl::Rsa);
    const QList<QSslCertificate> certificates = QSslCertificate::fromDevice(&certFile);
    if (privateKey.isNull() || certificates.isEmpty())
        return std::nullopt;

    TlsPair pair;
    pair.server = QSslConfiguration::defaultConfiguration();
    pair.server.setLocalCertificate(certificates.first());
    pair.server.setPrivateKey(privateKey);
    // The server asks its clients for no certificate.
    pair.server.setPeerVerifyMode(QSslSocket::VerifyNone);
    pair.client = QSslConfiguration::defaultConfiguration();
    // Replaces the default authorities, so a server presenting any other certificate fails this
    // client's verification.
    pair.client.setCaCertificates(certificates);
    return pair;
}

} // namespace tamro::test
