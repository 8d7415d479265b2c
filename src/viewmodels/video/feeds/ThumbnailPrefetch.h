#pragma once

// A grid's thumbnail prefetch: while active, warms the image cache with the
// first twelve videos' thumbnails at 320 × 180, four at a time, once per
// batch key; a batch without https thumbnails asks for nothing. Appending
// videos leaves the key, so nothing runs again.

#include "VideoGridRowsModel.h"
#include "async/KeyedTask.h"
#include "async/Task.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class ThumbnailPrefetch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tamro::VideoGridRowsModel *rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
public:
    using Prefetcher = std::function<Task<void>(QList<QUrl> urls, QSizeF targetSize, int maxConcurrent)>;

    static constexpr int maxConcurrent = 4;
    static constexpr QSizeF targetSize{320, 180};

    explicit ThumbnailPrefetch(QObject *parent = nullptr);
    ~ThumbnailPrefetch() override;

    // Where every prefetch goes: the shared image cache unless set (tests).
    static void setPrefetcher(Prefetcher prefetcher);

    VideoGridRowsModel *rows() const { return m_rows; }
    void setRows(VideoGridRowsModel *rows);
    bool isActive() const { return m_active; }
    void setActive(bool on);

signals:
    void rowsChanged();
    void activeChanged();

private:
    void update();

    QPointer<VideoGridRowsModel> m_rows;
    QMetaObject::Connection m_keyConnection;
    bool m_active = false;
    KeyedTask<QString> m_task;
};

} // namespace tamro
