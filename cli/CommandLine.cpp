/*
 * Parses a command's words into flags, option values and positional arguments, and writes its
 * usage and help text. An option whose standsFor holds an index may take the place of the
 * positional argument at that index. ParseWords removes the places of those options that were
 * given, checks the count of the remaining words, then puts the option values back at their places
 * and records them in standIns. An error found among the words is thrown only after all of them
 * are read, so that a --help anywhere still wins.
 */
#include "CommandLine.h"

#include <algorithm>

namespace velmo::cli {

namespace {

bool isHelp(const std::string& word) {
    return word == "--help" || word == "-h";
}

bool isLongOption(const std::string& word) {
    return word.size() > 2 && word.rfind("--", 0) == 0;
}

// The command's arguments are one string of names split at single spaces, so "FONT OUT" gives two
// names and an empty string none.
std::vector<std::string> argumentNames(const Command& command) {
    std::vector<std::string> names;
    const std::string all = command.arguments;
    for (std::size_t at = 0; at < all.size();) {
        // find gives npos for the last name; min clamps that to the end of the string.
        const std::size_t end = std::min(all.find(' ', at), all.size());
        names.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

std::string optionsMark(const Command& command) {
    return command.options.empty() ? "" : " [OPTIONS]";
}

}  // namespace

std::optional<std::string> Arguments::value(const std::string& name) const {
    const auto found = values.find(name);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

std::vector<std::string> Arguments::valuesOf(const std::string& name) const {
    const auto found = everyValue.find(name);
    return found == everyValue.end() ? std::vector<std::string>{} : found->second;
}

// Each option that stands for an argument adds an alternative line in which that argument's name
// is replaced by the option and the name of its value.
std::string UsageLine(const Command& command) {
    std::string text = std::string("Usage: velmo-font ") + command.name + " " + command.arguments +
                       optionsMark(command) + "\n";
    for (const Option& option : command.options) {
        if (option.standsFor < 0) continue;
        std::vector<std::string> names = argumentNames(command);
        // standsFor must be an index of a name in command.arguments.
        names[std::size_t(option.standsFor)] = std::string(option.name) + " " + option.value;
        text += std::string("   or: velmo-font ") + command.name + " " + joined(names) +
                optionsMark(command) + "\n";
    }
    return text;
}

std::string HelpText(const Command& command) {
    std::string text = UsageLine(command) + command.help;
    if (command.options.empty()) return text;
    // An option shows as its name, followed by the name of its value when it takes one.
    const auto shown = [](const Option& option) {
        return std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
    };
    // The widest shown option sets the column where every help starts, two spaces past it.
    std::size_t width = 0;
    for (const Option& option : command.options) width = std::max(width, shown(option).size());
    text += "\nOptions:\n";
    for (const Option& option : command.options) {
        const std::string left = shown(option);
        // A help of several lines goes on under its first.
        std::string help = option.help;
        // Each later line is indented width + 4, which is the two leading spaces, the widest
        // option and the two-space gap. Searching on from at + 1 finds the next newline, because
        // the inserted spaces come after the current one.
        for (std::size_t at = help.find('\n'); at != std::string::npos;
             at = help.find('\n', at + 1))
            help.insert(at + 1, width + 4, ' ');
        text += "  " + left + std::string(width + 2 - left.size(), ' ') + help + "\n";
    }
    // Two spaces, "--" and width spaces put this help in the same column as the others.
    text += "  --" + std::string(width, ' ') + "end of the options: later words are arguments\n";
    return text;
}

ParsedWords ParseWords(const Command& command, const std::vector<std::string>& words) {
    ParsedWords parsed;
    // Only the first problem is kept. It is thrown after the loop, so a --help that comes later is
    // still honoured.
    std::optional<UsageError> problem;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // After "--", every word is positional, even one that looks like an option.
        if (optionsEnded) {
            parsed.arguments.positional.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (isHelp(word)) {
            parsed.helpAsked = true;
        } else if (isLongOption(word)) {
            const auto option = std::find_if(command.options.begin(), command.options.end(),
                                             [&](const Option& o) { return word == o.name; });
            if (option == command.options.end()) {
                if (!problem) problem.emplace("unknown option " + word, true);
            } else if (!option->value) {
                parsed.arguments.flags.insert(word);
                parsed.arguments.order.push_back(word);
            } else if (i + 1 == words.size()) {
                if (!problem) problem.emplace(word + " needs a value (" + option->value + ")");
            } else {
                // values keeps the last value of a repeated option and everyValue keeps each one
                // in order; order records the option word once for each use.
                parsed.arguments.values[word] = words[++i];
                parsed.arguments.everyValue[word].push_back(words[i]);
                parsed.arguments.order.push_back(word);
            }
        } else {
            parsed.arguments.positional.push_back(word);
        }
    }
    // When help is asked for, every check is skipped, including a pending problem.
    if (parsed.helpAsked) return parsed;
    if (problem) throw *problem;
    Arguments& arguments = parsed.arguments;
    std::vector<std::string> names = argumentNames(command);
    const std::size_t all = names.size();
    std::vector<const Option*> standing;  // in the order of their places
    for (const Option& option : command.options)
        if (option.standsFor >= 0 && arguments.value(option.name)) standing.push_back(&option);
    // Sorted by place, so that the reverse loop below erases the highest index first and leaves
    // the lower indices valid, and the forward loop inserts the lowest first, so each value lands
    // at its own index.
    std::sort(standing.begin(), standing.end(),
              [](const Option* a, const Option* b) { return a->standsFor < b->standsFor; });
    const std::size_t given = arguments.positional.size();
    // When the words already fill every place, a standing option is one too many, and the message
    // names the first such option together with the argument it would replace.
    if (!standing.empty() && given == all)
        throw UsageError("give " + names[std::size_t(standing.front()->standsFor)] + " or " +
                             standing.front()->name + " " + standing.front()->value + ", not both",
                         true);
    for (auto option = standing.rbegin(); option != standing.rend(); ++option)
        names.erase(names.begin() + (*option)->standsFor);
    const std::size_t wanted = names.size();
    // For example, with arguments "FONT OUT" and the option standing for FONT given, wanted is 1,
    // so one word is needed and the message names only OUT.
    if (given != wanted)
        throw UsageError(std::to_string(wanted) + (wanted == 1 ? " argument" : " arguments") +
                             " needed (" + joined(names) + "), " + std::to_string(given) + " given",
                         true);
    for (const Option* option : standing) {
        const std::size_t at = std::size_t(option->standsFor);
        arguments.positional.insert(arguments.positional.begin() + std::ptrdiff_t(at),
                                    *arguments.value(option->name));
        // standIns maps each place an option filled to that option's name.
        arguments.standIns[at] = option->name;
    }
    return parsed;
}

// An option that was not given yields a null Format; an unknown name is refused with the list of
// known names.
formats::Format FormatGiven(const Arguments& args, const std::string& name) {
    const auto given = args.value(name);
    if (!given) return nullptr;
    const auto format = formats::FormatNamed(*given);
    if (!format)
        throw UsageError("unknown format '" + *given + "' for " + name + " (" +
                         formats::FormatNameList() + ")");
    return format;
}

std::optional<int> IntegerOption(const Arguments& args, const std::string& name, int low,
                                 int high) {
    const auto given = args.value(name);
    if (!given) return std::nullopt;
    // A minus sign only where the range goes below zero.
    const std::size_t sign = low < 0 && !given->empty() && (*given)[0] == '-' ? 1 : 0;
    // At most nine digits keep std::stoi within int (999999999), so it cannot throw out_of_range,
    // and the range check does the rest.
    const bool digits = given->size() > sign && given->size() <= 9 + sign &&
                        given->find_first_not_of("0123456789", sign) == std::string::npos;
    // Text that is not digits takes low - 1, which lies below the range, so a single throw covers
    // both faults.
    const int value = digits ? std::stoi(*given) : low - 1;
    if (!digits || value < low || value > high)
        throw UsageError(name + " takes a number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + *given + "'");
    return value;
}

// WIDTHxHEIGHT splits at the first lowercase 'x'. Each side takes at most four digits, and a bad
// side becomes low - 1 so the range check refuses it: "8x16" gives 8 and 16, while "8x" leaves the
// height empty and fails.
std::optional<std::pair<int, int>> SizeOption(const Arguments& args, const std::string& name,
                                              int low, int high) {
    const auto given = args.value(name);
    if (!given) return std::nullopt;
    const auto number = [&](const std::string& text) {
        const bool digits = !text.empty() && text.size() <= 4 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        return digits ? std::stoi(text) : low - 1;
    };
    const std::size_t x = given->find('x');
    const int width = x == std::string::npos ? low - 1 : number(given->substr(0, x));
    const int height = x == std::string::npos ? low - 1 : number(given->substr(x + 1));
    if (width < low || width > high || height < low || height > high)
        throw UsageError(name + " takes WIDTHxHEIGHT, each from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", such as 8x16, not '" + *given + "'");
    return std::pair{width, height};
}

// Fills words greedily into lines of at most width characters and keeps the text's own newlines. A
// word longer than width stands alone on its line, and runs of spaces are kept as empty words.
std::string WrappedHelp(const std::string& text, std::size_t width) {
    std::string wrapped;
    std::size_t lineStart = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of(" \n", at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        // A word that would pass width starts a new line, where the + 1 counts the space it would
        // need; the first word of a line is never moved, however long it is.
        if (wrapped.size() > lineStart && wrapped.size() - lineStart + 1 + word.size() > width) {
            wrapped += '\n';
            lineStart = wrapped.size();
        } else if (wrapped.size() > lineStart) {
            wrapped += ' ';
        }
        wrapped += word;
        // A newline in the text ends the line even when there is room left on it.
        if (end < text.size() && text[end] == '\n') {
            wrapped += '\n';
            lineStart = wrapped.size();
        }
        at = end + 1;
    }
    return wrapped;
}

}  // namespace velmo::cli
