#pragma once

// Ids that need only be unique among the running app's values (queue
// entries, a mix's tracks): drawn from the process's seeded generator, not
// the system's, which costs a system call per id.

#include <QUuid>

namespace tamro {

// A fresh version-4 id.
QUuid sessionUniqueId();

} // namespace tamro
