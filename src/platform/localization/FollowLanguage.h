#pragma once

// How a text made in C++ follows the in-app language. The engine's
// retranslate() re-reads only QML's qsTr; a text a C++ object makes with
// tr() is read again only when its property announces a change. So every
// object that makes visible texts names, once, what a language change
// re-runs: its text properties' change signals, or a member that rebuilds
// cached texts. The connections end with the object.

#include "platform/localization/AppLocalization.h"

#include <QAbstractItemModel>
#include <QObject>

namespace tamro {

// Each of `refresh` (a member signal or slot of Receiver, or a callable) is
// run on every language change while `receiver` lives. Name only signals
// whose C++ listeners tolerate an emission with nothing else changed.
template <typename Receiver, typename... Refresh>
void followLanguage(Receiver *receiver, Refresh... refresh)
{
    static_assert(sizeof...(Refresh) > 0, "name what a language change re-runs");
    (QObject::connect(&AppLocalization::shared(), &AppLocalization::languageChanged, receiver, refresh), ...);
}

// An item model whose data() makes its texts: every cell is announced
// changed (all roles), rows and their order stay.
inline void announceAllData(QAbstractItemModel *model)
{
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    if (rows > 0 && columns > 0)
        emit model->dataChanged(model->index(0, 0), model->index(rows - 1, columns - 1));
}

// The same for a model that makes its cells' texts in data(): announced on
// every language change.
inline void followLanguageInCells(QAbstractItemModel *model)
{
    followLanguage(model, [model] { announceAllData(model); });
}

} // namespace tamro
