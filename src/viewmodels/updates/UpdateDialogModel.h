#pragma once

// What the update dialog says after a check: a newer release with its page,
// that the app is up to date, or why the check failed. It only ever offers
// the release's web page: nothing is downloaded or installed.

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class UpdateDialogModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the menu commands")
    Q_PROPERTY(int form READ form CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(bool hasReleasePage READ hasReleasePage CONSTANT)

public:
    enum Form { Available, UpToDate, Failed };
    Q_ENUM(Form)

    using OpenUrl = std::function<bool(const QUrl &)>;

    static UpdateDialogModel *available(const QString &latest, const QString &current, const QUrl &releasePage,
                                        OpenUrl openUrl = {}, QObject *parent = nullptr);
    static UpdateDialogModel *upToDate(const QString &current, QObject *parent = nullptr);
    static UpdateDialogModel *failed(const QString &error, QObject *parent = nullptr);

    int form() const { return m_form; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    bool hasReleasePage() const { return m_releasePage.isValid(); }
    QUrl releasePage() const { return m_releasePage; }

    // "Open Release Page": the page, then the dialog closes.
    Q_INVOKABLE void openReleasePage();
    // "Later" or "OK".
    Q_INVOKABLE void close();

signals:
    void closed();

private:
    UpdateDialogModel(Form form, QString title, QString message, QUrl releasePage, OpenUrl openUrl,
                      QObject *parent);

    Form m_form;
    QString m_title;
    QString m_message;
    QUrl m_releasePage;
    OpenUrl m_openUrl;
    bool m_closed = false;
};

} // namespace tamro
