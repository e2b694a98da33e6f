#include "Commands.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Messages.h"
#include "glyphs/FormatError.h"
#include "systemfonts/SystemFontError.h"

namespace velmo::cli {

namespace {

const Command* const All[] = {
    &InfoCommand, &CopyCommand,     &ShowCommand,     &ConvertCommand, &MergeCommand,
    &DiffCommand, &CoverageCommand, &CompleteCommand, &RenderCommand,  &ThumbnailCommand,
};

std::string programHelp() {
    std::string text =
        "Usage: velmo-font COMMAND [ARGUMENTS]\n"
        "Inspect, convert and compare the 16 x 16 bitmap fonts of the VELMO K7 (FONT.FOT) and\n"
        "K9 (FONT.TCC).\n"
        "\n"
        "Commands:\n";
    const auto left = [](const Command* command) {
        return std::string(command->name) + " " + command->arguments;
    };
    std::size_t width = 0;
    for (const Command* command : All) width = std::max(width, left(command).size());
    for (const Command* command : All)
        text += "  " + left(command) + std::string(width + 2 - left(command).size(), ' ') +
                command->summary + "\n";
    text +=
        "\n"
        "Run 'velmo-font COMMAND --help' for the help of one command, 'velmo-font --version'\n"
        "for the version. '--' ends the options: 'velmo-font info -- -h' looks at a file named\n"
        "-h.\n";
    return text;
}

bool isHelp(const std::string& word) {
    return word == "--help" || word == "-h";
}

// Runs one command: the only place that prints its usage errors and failures, so that each is
// printed once and names the right command.
int runCommand(const Command& command, const std::vector<std::string>& words, OutputFile& out,
               std::ostream& err) {
    try {
        const ParsedWords parsed = ParseWords(command, words);
        if (parsed.helpAsked) {
            out << HelpText(command);
            return ExitOk;
        }
        return command.run(parsed.arguments, out, err);
    } catch (const UsageError& error) {
        PrintMessage(err, std::string(command.name) + ": " + error.what());
        if (error.showUsage) err << UsageLine(command);
        return ExitUsage;
    } catch (const Failure& error) {
        PrintMessage(err, error.what());
        return command.failureStatus;
    } catch (const glyphs::FormatError& error) {
        PrintMessage(err, error.what());  // it names the file, and the line where it helps
        return command.failureStatus;
    } catch (const systemfonts::NoSuchFontError& error) {
        // The command line names a font this machine lacks: refused before any work, as a
        // wrong command line is, with the same status in every command (whose 1 may mean
        // "something missing" or "they differ").
        PrintMessage(err, error.what());
        return ExitUsage;
    } catch (const systemfonts::SystemFontError& error) {
        PrintMessage(err, error.what());
        return command.failureStatus;
    }
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, OutputFile& out, std::ostream& err) {
    if (arguments.empty()) {
        err << programHelp();
        return ExitUsage;
    }
    const auto command = std::find_if(std::begin(All), std::end(All),
                                      [&](const Command* c) { return arguments[0] == c->name; });
    const bool version = arguments[0] == "--version";
    if (!isHelp(arguments[0]) && !version && command == std::end(All)) {
        PrintMessage(err, "unknown command '" + arguments[0] + "'");
        err << "\n" << programHelp();
        return ExitUsage;
    }
    const int failureStatus = command == std::end(All) ? ExitFailed : (*command)->failureStatus;
    int status = ExitOk;
    try {
        if (version)
            out << "velmo-font (VELMO Font Editor) " << VELMO_VERSION << "\n";
        else if (command == std::end(All))
            out << programHelp();
        else
            status = runCommand(**command, {arguments.begin() + 1, arguments.end()}, out, err);
    } catch (const std::bad_alloc&) {
        PrintMessage(err, "not enough memory");
        status = failureStatus;
    }
    // As the core utilities do: output that could not be written is a failure.
    if (const int error = out.finish()) {
        PrintMessage(err, std::string("write error: ") + std::strerror(error));
        return std::max(status, failureStatus);
    }
    return status;
}

}  // namespace velmo::cli
