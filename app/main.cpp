// The editor's entry point: start-up only. It takes no arguments and reads no settings.

#include <csignal>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

#include "ui/EditorApplication.h"
#include "ui/ErrorBox.h"
#include "ui/TMainForm.h"

int main(int argc, char** argv) {
    // A file-size limit then fails a save like a full disk instead of ending the editor.
    std::signal(SIGXFSZ, SIG_IGN);
    velmo::ui::EditorApplication application(argc, argv);
    std::unique_ptr<velmo::ui::TMainForm> form;
    try {
        form = std::make_unique<velmo::ui::TMainForm>();
    } catch (const std::bad_alloc&) {
        // Without its atlas the window would be half-built: say why and stop.
        velmo::ui::ShowErrorBox(
            std::runtime_error("Not enough memory for the 64 MiB symbol atlas"));
        return EXIT_FAILURE;
    }
    form->show();
    return application.exec();
}
