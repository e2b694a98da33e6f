#pragma once

namespace velmo::ui {

// What the editor sets up on its application object before the window is made: its name, its
// icon and the fonts it registers.
void PrepareApplication();

}  // namespace velmo::ui
