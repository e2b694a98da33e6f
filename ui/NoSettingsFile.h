#pragma once

namespace velmo::ui {

// Points Qt's settings of this process at a folder that cannot exist, so that Qt's file dialog,
// which keeps its history, last folder and layout through QSettings, neither reads a settings
// file nor writes one under the user's home folder. The dialogs remember places for the running
// session only.
void KeepNoSettingsFile();

}  // namespace velmo::ui
