#pragma once

// What the screen reader hears from the Ask conversation: each announcement
// the view model raises (also the same one twice) and each newly set error.
// Initial values and cleared errors say nothing. Qt 6.4 has no announcement
// request and its AT-SPI bridge drops alerts, so the QML side speaks through
// a hidden alert item renamed to the text and shown anew.

#include "YouTubeAskViewModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class AskAnnouncer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(YouTubeAskViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)

public:
    using QObject::QObject;

    YouTubeAskViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(YouTubeAskViewModel *viewModel);

signals:
    void viewModelChanged();
    void announce(const QString &text);

private:
    QPointer<YouTubeAskViewModel> m_viewModel;
};

} // namespace tamro
