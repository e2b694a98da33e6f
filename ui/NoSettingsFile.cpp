#include "NoSettingsFile.h"

#include <QSettings>

namespace velmo::ui {

void KeepNoSettingsFile() {
    // Nothing can be made inside /dev/null, not even by root: every read finds no file and
    // every write fails quietly.
    const QString nowhere = QStringLiteral("/dev/null");
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
}

}  // namespace velmo::ui
