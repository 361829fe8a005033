#include "replacer/replacement.h"

#include <cstdlib>

namespace replacer {

namespace {

// Tries again every pause until `busy` says no more; false when the limit passed first.
template <typename Busy> bool waitWhile(Busy busy, Ops& ops, const WaitRules& rules) {
    const std::int64_t startMs = ops.nowMs();
    while (busy()) {
        if (ops.nowMs() - startMs >= rules.limitMs)
            return false;
        ops.pause(rules.pauseMs);
    }
    return true;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A plain name in the folder: nothing that leads out of it.
bool plainName(const std::string& name, char sep) {
    return !name.empty() && name != "." && name != ".." && name.find(sep) == std::string::npos &&
           name.find('/') == std::string::npos;
}

struct Listed {
    std::string digest, copy, target;
    bool setup = false;
};

} // namespace

Outcome run(const std::vector<std::string>& args, Ops& ops, const WaitRules& rules) {
    const char sep = ops.separator();
    long pid = 0;
    std::vector<Listed> listed;
    std::size_t i = 0;
    while (i < args.size()) {
        if (args[i] == "--pid" && i + 1 < args.size()) {
            pid = std::strtol(args[i + 1].c_str(), nullptr, 10);
            i += 2;
        } else if ((args[i] == "--copy" || args[i] == "--setup") && i + 3 < args.size()) {
            listed.push_back({lower(args[i + 1]), args[i + 2], args[i + 3], args[i] == "--setup"});
            i += 4;
        } else {
            break;
        }
    }
    std::vector<std::string> parts(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    if (parts.empty()) {
        ops.inform(kCaption, "Replacer v3.4 moves the files the update component downloaded into "
                             "place and starts the program again.");
        return Outcome::Informed;
    }

    // The restart text comes last and begins with "+"; everything before it is the
    // program's path, put back together with single blanks where the command line split
    // it. Taking the last argument rather than the first "+" keeps a path with a "+" in it.
    std::string restart;
    if (parts.size() > 1 && !parts.back().empty() && parts.back().front() == '+') {
        restart = parts.back().substr(1);
        parts.pop_back();
    }
    std::string program;
    for (std::size_t k = 0; k < parts.size(); ++k)
        program += (k ? " " : "") + parts[k];

    const std::size_t lastSep = program.rfind(sep);
    const std::string folder =
        lastSep == std::string::npos ? std::string() : program.substr(0, lastSep + 1);
    std::string name = lastSep == std::string::npos ? program : program.substr(lastSep + 1);

    // The application must have ended: its process, when we know it (a file that is read
    // only, or a script, is never "in use"), else its file.
    std::string found;
    const bool exists = ops.findFile(program, found);
    if (exists)
        name = found;
    if (pid > 0) {
        if (!waitWhile([&] { return ops.processRunning(pid); }, ops, rules))
            return Outcome::GaveUp;
    } else if (exists && !waitWhile([&] { return ops.inUse(program); }, ops, rules)) {
        return Outcome::GaveUp;
    }

    std::string setup;
    for (const Listed& l : listed) {
        const std::string ending = kCopyEnding;
        if (!plainName(l.copy, sep) || !plainName(l.target, sep) || !endsWith(l.copy, ending))
            continue;
        // Only the very bytes the update checked: a copy changed since is left where it is.
        if (l.digest.empty() || ops.digestOf(folder + l.copy) != l.digest)
            continue;
        const std::string to = folder + l.target;
        if (l.setup && setup.empty()) {
            ops.moveOver(folder + l.copy, to, true, true);
            setup = to;
        } else {
            ops.moveOver(folder + l.copy, to, l.target == name, false);
        }
    }

    if (!setup.empty()) {
        // The setup program runs to its end (its process, so a script counts as well), then
        // it goes and the program starts.
        if (ops.runAndWait(setup, restart))
            ops.removeFile(setup);
    }
    ops.start(program, restart);
    return Outcome::Replaced;
}

} // namespace replacer
