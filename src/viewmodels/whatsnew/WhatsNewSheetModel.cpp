/*
 * Backs the release sheet with a feature list, parsed release notes, an optional link and a
 * one-time dismissal. The constructor copies what it needs from the WhatsNew value and makes both
 * list models as its own children, so they live as long as the sheet model. Opening links and
 * closing the sheet go through callbacks.
 */
#include "WhatsNewSheetModel.h"

#include "InlineMarkdown.h"
#include "MarkdownModels.h"

#include <QDesktopServices>

namespace tamro {

WhatsNewFeatureModel::WhatsNewFeatureModel(QList<WhatsNew::Feature> features, QObject *parent)
    : QAbstractListModel(parent)
    , m_features(std::move(features))
{
}

int WhatsNewFeatureModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, meaning a row, has no children.
    return parent.isValid() ? 0 : int(m_features.size());
}

QVariant WhatsNewFeatureModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_features.size())
        return {};
    const WhatsNew::Feature &feature = m_features.at(index.row());
    switch (role) {
    case IconRole: return feature.icon;
    case TitleRole: return feature.title;
    case SubtitleRole: return feature.subtitle;
    default: return {};
    }
}

QHash<int, QByteArray> WhatsNewFeatureModel::roleNames() const
{
    return {{IconRole, "icon"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"}};
}

WhatsNewSheetModel::WhatsNewSheetModel(const WhatsNew &whatsNew, std::function<void()> dismiss,
                                       std::function<bool(const QUrl &)> openUrl, QObject *parent)
    : QObject(parent)
    , m_versionText(whatsNew.version.description())
    , m_releaseNotes(whatsNew.releaseNotes)
    , m_blocks(new MarkdownBlocksModel(this))
    , m_features(new WhatsNewFeatureModel(whatsNew.features, this))
    , m_dismiss(std::move(dismiss))
    , m_openUrl(openUrl ? std::move(openUrl) : [](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    // Only a web page goes to its handler; anything else shows no button.
    if (whatsNew.learnMoreURL && !whatsNew.learnMoreURL->host().isEmpty()
        && (whatsNew.learnMoreURL->scheme() == QLatin1String("https")
            || whatsNew.learnMoreURL->scheme() == QLatin1String("http")))
        m_learnMoreURL = whatsNew.learnMoreURL;
    // Missing notes are set as empty text.
    m_blocks->setMarkdown(m_releaseNotes.value_or(QString()));
}

void WhatsNewSheetModel::dismiss()
{
    if (m_dismissed)
        return;
    // Set before the signal and the callback, so a dismiss() made from either returns early and
    // the callback runs at most once.
    m_dismissed = true;
    emit dismissedChanged();
    if (m_dismiss)
        m_dismiss();
}

void WhatsNewSheetModel::openLearnMore()
{
    if (m_learnMoreURL)
        m_openUrl(*m_learnMoreURL);
}

} // namespace tamro
