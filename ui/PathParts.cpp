/*
 * Splits by index: lastIndexOf returns -1 without a '/', so +1 gives position 0, the whole name
 * and an empty folder.
 */
#include "PathParts.h"

namespace velmo::ui {

QString NamePart(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString FolderPart(const QString& path) {
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString WithoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

}  // namespace velmo::ui
