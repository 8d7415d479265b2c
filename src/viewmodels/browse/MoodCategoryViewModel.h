#pragma once

// One mood or genre category: a single page of shelves, loaded once when
// the page first shows; a refresh empties it and loads again. No further
// pages, no chart numbers and no direct play: song cards play with radio,
// every other card opens its page on the stack the category is on.

#include "feed/FeedPageModel.h"
#include "models/MoodCategory.h"

namespace tamro {

class MoodCategoryViewModel final : public FeedPageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString loadingText READ loadingText CONSTANT)

public:
    MoodCategoryViewModel(MoodCategory category, FeedServices services, QObject *parent = nullptr);

    const MoodCategory &category() const { return m_category; }
    QString title() const { return m_category.title; }
    // Not translated: the service's title inside a fixed frame.
    QString loadingText() const { return QStringLiteral("Loading ") + m_category.title + QStringLiteral("..."); }

    // Returns at once while loading.
    Task<void> load() override;
    Task<void> loadMore() override { co_return; }
    Task<void> refresh() override;

    // A playlist naming a category opens that category's page.
    void activate(int section, int item) override;

private:
    MoodCategory m_category;
};

} // namespace tamro
