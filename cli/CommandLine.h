#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/FontFormats.h"

namespace velmo::cli {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// A wrong command line. The dispatcher prints it once, as "velmo-font: COMMAND: what", so that
// the code that finds it never needs to know which command it serves.
class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string& what, bool showUsage = false)
        : std::runtime_error(what), showUsage(showUsage) {}
    bool showUsage;  // follow the message with the command's usage line
};

// Work that failed: the dispatcher prints "velmo-font: what" and exits with the command's
// failure status. The text usually starts with the file it concerns.
class Failure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Option {
    const char* name;   // "--from"
    const char* value;  // what its value is called in the help ("FORMAT"), nullptr for a flag
    std::string help;
    // The positional argument (from 0) whose place the option's value may take, as --font
    // PATTERN takes a font file's: the command then wants one argument fewer. -1 for none.
    int standsFor = -1;
};

// A command's words once read: positional arguments and the options given.
struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;  // the last value of each option given
    std::map<std::string, std::vector<std::string>> everyValue;  // for options given again
    std::set<std::string> flags;
    // Every option given, flag or not, in the order given (as often as given).
    std::vector<std::string> order;
    // The positional arguments that an option's value stands in for: their place and the
    // option. The value itself is in positional, at that place.
    std::map<std::size_t, std::string> standIns;
    // The face in the file of a font that --font found, by the place of its argument.
    std::map<std::size_t, int> foundFaces;

    const std::string& operator[](std::size_t i) const { return positional[i]; }
    std::optional<std::string> value(const std::string& name) const;
    std::vector<std::string> valuesOf(const std::string& name) const;
    bool flag(const std::string& name) const { return flags.count(name) > 0; }
};

struct Command {
    const char* name;
    const char* arguments;  // the positional arguments, "IN OUT": their number is checked
    const char* summary;    // its line in the program's help
    std::string help;       // what it does, before its options
    std::vector<Option> options;
    int (*run)(const Arguments&, std::ostream& out, std::ostream& err);
    // The exit status of work that failed: 1, but 2 for diff, whose 1 means "they differ".
    int failureStatus = ExitFailed;
};

// "Usage: velmo-font NAME ARGUMENTS [OPTIONS]", and a line "   or: ..." for each option that
// may stand in for an argument.
std::string UsageLine(const Command& command);
// The usage line, the help and the options, as "velmo-font NAME --help" prints them.
std::string HelpText(const Command& command);

// A help text made of parts (lists of formats) broken into lines at spaces, so that each fits
// beside the option names, at most width characters; the line breaks it has are kept.
std::string WrappedHelp(const std::string& text, std::size_t width = 72);

// The words after the command's name. "--" ends the options: every later word is positional.
// A help request is "-h" or "--help" before that, where no option takes it as its value.
struct ParsedWords {
    Arguments arguments;
    bool helpAsked = false;
};
// Reads words as command's; throws UsageError for an unknown option, a missing value or a
// wrong number of positional arguments (unless help was asked). An option that stands in for an
// argument takes its place in positional, and is refused beside the argument itself.
ParsedWords ParseWords(const Command& command, const std::vector<std::string>& words);

// The format named by an option such as --from, null where not given; UsageError for an unknown
// name.
formats::Format FormatGiven(const Arguments& args, const std::string& name);
// A whole number option from low to high, if given; UsageError for anything else.
std::optional<int> IntegerOption(const Arguments& args, const std::string& name, int low, int high);
// A size option given as WIDTHxHEIGHT, each from low to high, if given; UsageError otherwise.
std::optional<std::pair<int, int>> SizeOption(const Arguments& args, const std::string& name,
                                              int low, int high);

}  // namespace velmo::cli
