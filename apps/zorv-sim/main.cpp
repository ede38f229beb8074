// zorv-sim: runs the game headless from a script of JSON commands and writes a trace.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "apps/zorv-sim/runner.h"

namespace {
const char* Usage =
    "zorv-sim [options] [SCRIPT]        SCRIPT: a file of commands, one JSON object a line; '-' or none: stdin\n"
    "  --content DIR            the content folder (default: the built content)\n"
    "  --prefs FILE             preferences store file (default: an empty in-memory store)\n"
    "  --remote FILE            JSON object: what the remote fetch returns (default: none)\n"
    "  --remote-delay SECONDS   game seconds from start until the fetch completes (default 0.5)\n"
    "  --ads MODE               success | fail | off | script (default success)\n"
    "  --seed N                 random seed (default 1)   --fps N   frames per game second (default 60; 1 to 1000)\n"
    "  --screen WxH             screen size in pixels (default 1080x1920)\n"
    "  --trace FILE             where the trace goes (default stdout)\n"
    "  --memory                 a \"memory\" event after each snapshot: the process's heap in use and resident size\n";

constexpr double Min_Fps = 1, Max_Fps = 1000;

// Succeeds only when strtod reads the text to its end: "60" passes, while "60x" stops at the x and
// fails. The empty test is needed because strtod on "" also ends at a terminator. strtod accepts
// "nan" and "inf" too, so a caller that needs a range must check it.
bool Parse_Number(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}
}  // namespace

// Exits with 0 for a finished script or --help, 1 when an option, a file or the start-up fails,
// and 2 when the script does not parse or one of its commands fails.
int main(int argc, char** argv) {
    Sim_Options options;
    std::string script_path = "-", trace_path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the current one and moves i onto it, so the loop skips it and
        // argv[i] is the value's text in later messages. It ends the process when nothing follows.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zorv-sim: %s needs a value\n%s", arg.c_str(), Usage);
                std::exit(1);
            }
            out = argv[++i];
        };
        auto number = [&](double& out) {
            std::string text;
            value(text);
            if (!Parse_Number(text, out)) {
                std::fprintf(stderr, "zorv-sim: %s: not a number: %s\n", arg.c_str(), text.c_str());
                std::exit(1);
            }
        };
        double n = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (arg == "--content") {
            value(options.Content);
        } else if (arg == "--prefs") {
            value(options.Prefs);
        } else if (arg == "--remote") {
            value(options.Remote);
        } else if (arg == "--remote-delay") {
            number(options.Remote_Delay);
            // Written as a negated range so that a NaN, for which both comparisons are false, is
            // refused as well.
            if (!(options.Remote_Delay >= 0 && options.Remote_Delay <= 1e6)) {
                std::fprintf(stderr, "zorv-sim: --remote-delay: expected 0 to 1000000 seconds, got %s\n", argv[i]);
                return 1;
            }
        } else if (arg == "--ads") {
            value(options.Ads);
            if (options.Ads != "success" && options.Ads != "fail" && options.Ads != "off" && options.Ads != "script") {
                std::fprintf(stderr, "zorv-sim: --ads: expected success, fail, off or script\n");
                return 1;
            }
        } else if (arg == "--seed") {
            number(n);
            // The upper bound is 2 to the 64th: casting a double that large to a 64-bit integer is
            // undefined, so it is refused first. The seed travels through a double, so above 2 to
            // the 53rd it is rounded: 9007199254740993 becomes 9007199254740992.
            if (!(n >= 0 && n < 18446744073709551616.0) || n != std::floor(n)) {
                std::fprintf(stderr, "zorv-sim: --seed: expected a whole number from 0\n");
                return 1;
            }
            options.Seed = static_cast<unsigned long long>(n);
        } else if (arg == "--fps") {
            number(options.Fps);
            // Not a NaN (no comparison holds), and frames short enough that a second still ends.
            if (!(options.Fps >= Min_Fps && options.Fps <= Max_Fps)) {
                std::fprintf(stderr, "zorv-sim: --fps: expected %g to %g frames a second, got %s\n", Min_Fps, Max_Fps,
                             argv[i]);
                return 1;
            }
        } else if (arg == "--screen") {
            std::string text;
            value(text);
            int w = 0, h = 0;
            char rest = 0;
            // The third conversion is there to catch leftovers: "1080x1920" fills two fields and
            // passes, "1080x1920p" fills three and is refused. Six digits at most keep each number
            // within an int, and a seventh digit cannot match the x or else lands in the third
            // field, so it is refused too.
            if (std::sscanf(text.c_str(), "%6dx%6d%c", &w, &h, &rest) != 2 || w <= 0 || h <= 0 || w > 16384 ||
                h > 16384) {
                std::fprintf(stderr, "zorv-sim: --screen: expected WxH, got %s\n", text.c_str());
                return 1;
            }
            options.Screen_Width = w;
            options.Screen_Height = h;
        } else if (arg == "--trace") {
            value(trace_path);
        } else if (arg == "--memory") {
            options.Memory = true;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            std::fprintf(stderr, "zorv-sim: unknown option %s\n%s", arg.c_str(), Usage);
            return 1;
        } else {
            // A lone "-" ends up here as well and means stdin. When several names are given, the
            // last one stands.
            script_path = arg;
        }
    }

    std::string text;
    if (script_path == "-") {
        std::ostringstream in;
        in << std::cin.rdbuf();
        text = in.str();
    } else {
        std::ifstream in(script_path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "zorv-sim: cannot read %s\n", script_path.c_str());
            return 1;
        }
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }

    // Opened only once the script has been read, so an unreadable script leaves an existing trace
    // file untouched.
    auto trace = Trace::Open(trace_path);
    if (!trace) {
        std::fprintf(stderr, "zorv-sim: cannot write %s\n", trace_path.c_str());
        return 1;
    }
    // The runner owns the trace, so whatever the game says as it closes still has somewhere to go.
    Runner runner(options, std::move(trace));

    std::string error;
    // The whole script is parsed and checked before the game starts, so a mistake on the last line
    // stops the run before its first command.
    auto commands = Parse_Script(text, Runner::Commands(), runner.Limits(), error);
    if (!commands) {
        runner.Report_Error(error);
        return 2;
    }
    if (!runner.Start(error)) {
        runner.Report_Error(error);
        return 1;
    }
    int status = 0;
    // Commands run in script order and the first failure ends the run, since later commands may
    // depend on the state it should have left.
    for (const auto& command : *commands) {
        if (!runner.Run(command, error)) {
            runner.Report_Error("line " + std::to_string(command.line) + ": " + error);
            status = 2;
            break;
        }
        if (runner.Quit_Requested()) break;
    }
    // Reached after a failed command as well as after a good run, so the preferences are committed
    // in both cases. The teardown itself follows when runner goes out of scope.
    runner.Quit();
    return status;
}
