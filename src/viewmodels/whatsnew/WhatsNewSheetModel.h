#pragma once

// What the What's New sheet shows of one entry: the version, either the
// release notes (as Markdown blocks) or the highlight rows, the optional
// "Learn more" page, and the dismissal that records the version.

#include "models/WhatsNew.h"

#include <QAbstractListModel>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class MarkdownBlocksModel;

class WhatsNewFeatureModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by WhatsNewSheetModel")

public:
    enum Role { IconRole = Qt::UserRole + 1, TitleRole, SubtitleRole };

    explicit WhatsNewFeatureModel(QList<WhatsNew::Feature> features, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<WhatsNew::Feature> m_features;
};

class WhatsNewSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool hasReleaseNotes READ hasReleaseNotes CONSTANT)
    Q_PROPERTY(QString releaseNotes READ releaseNotes CONSTANT)
    Q_PROPERTY(tamro::MarkdownBlocksModel *releaseNoteBlocks READ releaseNoteBlocks CONSTANT)
    Q_PROPERTY(tamro::WhatsNewFeatureModel *features READ features CONSTANT)
    Q_PROPERTY(bool hasLearnMore READ hasLearnMore CONSTANT)
    Q_PROPERTY(QUrl learnMoreURL READ learnMoreURL CONSTANT)
    Q_PROPERTY(bool dismissed READ dismissed NOTIFY dismissedChanged)

public:
    // `dismiss` runs once, on "Continue"; `openUrl` opens "Learn more".
    WhatsNewSheetModel(const WhatsNew &whatsNew, std::function<void()> dismiss,
                       std::function<bool(const QUrl &)> openUrl = {}, QObject *parent = nullptr);

    QString versionText() const { return m_versionText; }
    bool hasReleaseNotes() const { return m_releaseNotes.has_value(); }
    QString releaseNotes() const { return m_releaseNotes.value_or(QString()); }
    MarkdownBlocksModel *releaseNoteBlocks() const { return m_blocks; }
    WhatsNewFeatureModel *features() const { return m_features; }
    bool hasLearnMore() const { return m_learnMoreURL.has_value(); }
    QUrl learnMoreURL() const { return m_learnMoreURL.value_or(QUrl()); }
    bool dismissed() const { return m_dismissed; }

    Q_INVOKABLE void dismiss();
    // Opens the page with its handler; the sheet stays.
    Q_INVOKABLE void openLearnMore();

signals:
    void dismissedChanged();

private:
    QString m_versionText;
    std::optional<QString> m_releaseNotes;
    std::optional<QUrl> m_learnMoreURL;
    MarkdownBlocksModel *m_blocks = nullptr;
    WhatsNewFeatureModel *m_features = nullptr;
    std::function<void()> m_dismiss;
    std::function<bool(const QUrl &)> m_openUrl;
    bool m_dismissed = false;
};

} // namespace tamro
