#pragma once

// A page's thumbnail prefetch, the task of its "For you" block: while
// active, warms the image cache with the batch's thumbnails at 320 × 180,
// four at a time, once per batch key; a batch without URLs asks for
// nothing. Appending videos leaves the key, so nothing runs again.

#include "async/KeyedTask.h"
#include "async/Task.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class ThumbnailPrefetch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The first videos' ids joined by ","; empty for none.
    Q_PROPERTY(QString batchKey READ batchKey WRITE setBatchKey NOTIFY changed)
    // Their thumbnails, read when a batch starts.
    Q_PROPERTY(QStringList urls READ urls WRITE setUrls NOTIFY changed)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY changed)
public:
    using Prefetcher = std::function<Task<void>(QList<QUrl> urls, QSizeF targetSize, int maxConcurrent)>;

    static constexpr int maxConcurrent = 4;
    static constexpr QSizeF targetSize{320, 180};

    explicit ThumbnailPrefetch(QObject *parent = nullptr);
    ~ThumbnailPrefetch() override;

    // Where every prefetch goes: the shared image cache unless set (tests).
    static void setPrefetcher(Prefetcher prefetcher);

    QString batchKey() const { return m_key; }
    void setBatchKey(const QString &key);
    QStringList urls() const { return m_urls; }
    void setUrls(const QStringList &urls);
    bool isActive() const { return m_active; }
    void setActive(bool on);

signals:
    void changed();

private:
    void scheduleUpdate();
    void update();

    QString m_key;
    QStringList m_urls;
    bool m_active = false;
    bool m_updateScheduled = false;
    KeyedTask<QString> m_task;
};

} // namespace tamro
