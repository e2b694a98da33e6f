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

std::size_t positionalCount(const Command& command) {
    const std::string names = command.arguments;
    return names.empty() ? 0 : std::size_t(std::count(names.begin(), names.end(), ' ')) + 1;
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

std::string UsageLine(const Command& command) {
    return std::string("Usage: velmo-font ") + command.name + " " + command.arguments +
           (command.options.empty() ? "" : " [OPTIONS]") + "\n";
}

std::string HelpText(const Command& command) {
    std::string text = UsageLine(command) + command.help;
    if (command.options.empty()) return text;
    const auto shown = [](const Option& option) {
        return std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
    };
    std::size_t width = 0;
    for (const Option& option : command.options) width = std::max(width, shown(option).size());
    text += "\nOptions:\n";
    for (const Option& option : command.options) {
        const std::string left = shown(option);
        // A help of several lines goes on under its first.
        std::string help = option.help;
        for (std::size_t at = help.find('\n'); at != std::string::npos;
             at = help.find('\n', at + 1))
            help.insert(at + 1, width + 4, ' ');
        text += "  " + left + std::string(width + 2 - left.size(), ' ') + help + "\n";
    }
    text += "  --" + std::string(width, ' ') + "end of the options: later words are arguments\n";
    return text;
}

ParsedWords ParseWords(const Command& command, const std::vector<std::string>& words) {
    ParsedWords parsed;
    std::optional<UsageError> problem;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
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
            } else if (i + 1 == words.size()) {
                if (!problem) problem.emplace(word + " needs a value (" + option->value + ")");
            } else {
                parsed.arguments.values[word] = words[++i];
                parsed.arguments.everyValue[word].push_back(words[i]);
            }
        } else {
            parsed.arguments.positional.push_back(word);
        }
    }
    if (parsed.helpAsked) return parsed;
    if (problem) throw *problem;
    const std::size_t wanted = positionalCount(command);
    const std::size_t given = parsed.arguments.positional.size();
    if (given != wanted)
        throw UsageError(std::to_string(wanted) + (wanted == 1 ? " argument" : " arguments") +
                             " needed (" + command.arguments + "), " + std::to_string(given) +
                             " given",
                         true);
    return parsed;
}

std::optional<formats::Format> FormatOption(const Arguments& args, const std::string& name) {
    const auto given = args.value(name);
    if (!given) return std::nullopt;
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
    const bool digits = given->size() > sign && given->size() <= 9 + sign &&
                        given->find_first_not_of("0123456789", sign) == std::string::npos;
    const int value = digits ? std::stoi(*given) : low - 1;
    if (!digits || value < low || value > high)
        throw UsageError(name + " takes a number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + *given + "'");
    return value;
}

}  // namespace velmo::cli
