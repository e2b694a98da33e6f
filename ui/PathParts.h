#pragma once

#include <QString>

namespace velmo::ui {

// A path split at its last '/': the name after it (the whole path when there is none) and the
// folder up to and including it (empty when there is none). '\' and ':' are ordinary name
// characters on this platform.
QString NamePart(const QString& path);
QString FolderPart(const QString& path);

// The name cut before its last '.': a name without '.' stays whole, ".FOT" becomes empty.
QString WithoutExtension(const QString& name);

}  // namespace velmo::ui
