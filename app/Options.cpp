/*
 * Turns the argument list into an Options value in one pass from left to right. Values with a
 * fixed form are checked as they are read, and the first bad one ends the parse with a reason in
 * error. Paths, the log level and the backend origin are taken as given and left to the code that
 * uses them. An option given twice keeps its last value, and one left out keeps the default from
 * the struct.
 */
#include "app/Options.h"

#include "engine/DateTime.h"
#include "engine/Text.h"
#include "platform/AdMediation.h"
#include "platform/FacebookSession.h"

#include <fmt/format.h>

#include <charconv>

namespace {
// Writes out only on success, so a failed parse leaves the caller's value as it was.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const auto n = engine::text::ToNumber<T>(text);
    if (n) out = *n;
    return n.has_value();
}
}  // namespace

std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        // The reference stays on the option's own name even after value() has moved i, so the
        // messages below can still print it.
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // It is taken whatever it looks like: "--shot --demo" names a file "--demo".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = fmt::format("{} needs a value", a);
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Only sets the flag. Parsing goes on, so a bad argument after --help still makes the
            // parse fail.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--facebook-login") {
            if (!value(o.facebookLogin)) return std::nullopt;
            // The parsed result is dropped here; GameApp parses the kept text again when it sets
            // the next login.
            if (!platform::FacebookSession::ParseLoginSetting(o.facebookLogin)) {
                error = "--facebook-login needs account:NAME, cancel or error:TEXT";
                return std::nullopt;
            }
        } else if (a == "--vorn-backend") {
            if (!value(o.vornBackend)) return std::nullopt;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // Negative counts are refused, so the default of -1, which means no limit, comes only
            // from leaving the option out.
            if (!ParseNumber(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number of at least 0";
                return std::nullopt;
            }
        } else if (a == "--frame-ms") {
            if (!value(v)) return std::nullopt;
            double ms = 0;
            try {
                ms = std::stod(v);
            } catch (...) {
                // std::stod throws on text that is not a number and on one out of range; -1 sends
                // both to the same error as a length of zero or less.
                ms = -1;
            }
            // Written as a negation so that NaN, which fails every comparison, is refused as well.
            if (!(ms > 0)) {
                error = "--frame-ms needs a positive number";
                return std::nullopt;
            }
            // The option is in milliseconds and the field in seconds: 20 becomes 0.02.
            o.frameDelta = ms / 1000.0;
        } else if (a == "--fake-now") {
            if (!value(v)) return std::nullopt;
            // GameApp parses this text again and uses the result without a test, so a time that
            // does not parse must be stopped here.
            if (!engine::DateTime::Parse(v)) {
                error = "--fake-now needs a local time as 2026-12-28T23:59:50";
                return std::nullopt;
            }
            o.fakeNow = v;
        } else if (a == "--consent-delay" || a == "--app-open-ad") {
            // Both options take plain seconds and share this code. A negative number is let
            // through because for --consent-delay it means that the answer never comes.
            if (!value(v)) return std::nullopt;
            double seconds = 0;
            try {
                seconds = std::stod(v);
            } catch (...) {
                error = a + " needs a number of seconds";
                return std::nullopt;
            }
            (a == "--consent-delay" ? o.consentDelay : o.appOpenAd) = seconds;
        } else if (a == "--rewarded-video") {
            if (!value(v)) return std::nullopt;
            if (!platform::AdMediation::IsRewardedOutcome(v)) {
                error = "--rewarded-video needs earned, earned-after-close, closed or none";
                return std::nullopt;
            }
            o.rewardedVideo = v;
        } else if (a == "--board-tutorials") {
            if (!value(v)) return std::nullopt;
            if (v != "on" && v != "off") {
                error = "--board-tutorials needs on or off";
                return std::nullopt;
            }
            // One of the two words is certain by now, so anything but "on" means off.
            o.boardTutorials = v == "on";
        } else if (a == "--interstitial") {
            if (!value(v)) return std::nullopt;
            // The exact word matters later: GameApp compares it with "none" to decide whether
            // interstitials load.
            if (v != "shown" && v != "none") {
                error = "--interstitial needs shown or none";
                return std::nullopt;
            }
            o.interstitial = v;
        } else if (a == "--ad-load") {
            if (!value(v)) return std::nullopt;
            // Checks the script on a throwaway object, so the shared AdMediation instance stays
            // unchanged until GameApp applies the text to it.
            platform::AdMediation probe;
            // The length is tested first, so a text of more than 64 characters is not parsed at
            // all.
            if (v.size() > 64 || !probe.ParseLoadScript(v)) {
                error = "--ad-load needs seconds, fail:N or never, separated by commas";
                return std::nullopt;
            }
            o.adLoad = v;
        } else if (a == "--utc-offset") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            const double hours = std::strtod(v.c_str(), &end);
            // The number must use up the whole text, so "5h" is refused. Empty text needs its own
            // test, since strtod stops at its start, which is also its end. The negated range
            // refuses NaN too, while fractions pass: 5.5 later becomes 19800 seconds.
            if (v.empty() || end != v.c_str() + v.size() || !(hours >= -12 && hours <= 14)) {
                error = "--utc-offset needs hours from -12 to 14";
                return std::nullopt;
            }
            o.utcOffset = hours;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, o.seed)) {
                error = "--seed needs a whole number";
                return std::nullopt;
            }
            // A separate flag lets 0 count as a chosen seed; without it GameApp seeds from the
            // steady clock.
            o.seedGiven = true;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            if (!ParseSize(v, o.width, o.height)) {
                error = fmt::format("--size needs WxH with each side {} to {}", kMinSide, kMaxSide);
                return std::nullopt;
            }
        } else if (a == "--shot") {
            if (!value(o.shot)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--log-level") {
            if (!value(o.logLevel)) return std::nullopt;
        } else {
            error = fmt::format("unknown option {}", a);
            return std::nullopt;
        }
    }
    return o;
}

// Splits at the first lowercase x, so "540x960" gives 540 and 960, while "540X960" is refused. A
// side of 63 fails and one of 64 passes.
bool Options::ParseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    int a = 0, b = 0;
    if (!ParseNumber(text.substr(0, x), a) || !ParseNumber(text.substr(x + 1), b)) return false;
    if (a < kMinSide || a > kMaxSide || b < kMinSide || b > kMaxSide) return false;
    // Written only after both sides have passed, so a refused size leaves the caller's width and
    // height alone.
    w = a;
    h = b;
    return true;
}

// The defaults quoted in this text are typed by hand, not read from the struct: 540x960, -5 and
// 16.67, which is 1/60 s in milliseconds. A change to a default or to an option in Parse has to be
// made here as well.
std::string Options::Usage() {
    return "usage: mergegame [options]\n"
           "  --headless            run without a window\n"
           "  --offline             run as if the network were unreachable\n"
           "  --vorn-backend URL    point the backend SDK at one origin, e.g. http://127.0.0.1:18080\n"
           "  --facebook-login A    the social login dialog's answer: account:NAME (default account:player),\n"
           "                        cancel or error:TEXT\n"
           "  --demo                show the interface demo instead of the game\n"
           "  --data-dir DIR        folder for the save files and settings\n"
           "  --assets DIR          folder of the built-in data (default: the game's data/)\n"
           "  --frames N            run N frames, then quit\n"
           "  --frame-ms MS         headless frame length in milliseconds (default 16.67)\n"
           "  --fake-now TIME       start the device clock at this local time (2026-12-28T23:59:50)\n"
           "  --consent-delay S     the consent form answers after S seconds (negative: never)\n"
           "  --app-open-ad S       an app-open advert is available (player classes 2, 3) and stays up S s\n"
"  --rewarded-video R    how rewarded videos end: earned, earned-after-close (the reward event\n"
           "                        after the close), closed (without reward) or none (no video fills)\n"
           "  --interstitial I      interstitials are available (shown, the default) or none fills\n"
           "  --ad-load SPEC        how advert loads go: S (seconds each), fail:N (the first N fail), never;\n"
           "                        comma-separated, e.g. fail:2,3\n"
           "  --utc-offset H        the device's time zone, hours ahead of UTC (headless default -5)\n"
           "  --board-tutorials T   on (the default) or off: the board, room, panel and story tutorials are recorded but none shown\n"
           "  --seed N              seed of the game's random source\n"
           "  --size WxH            screen size in pixels (headless surface, first window size; 540x960)\n"
           "  --shot FILE.png       write the last frame as PNG on exit\n"
           "  --script FILE         play a script: wait S, frames N, tap PATH|X,Y, drag FROM TO,\n"
           "                        key escape, shot FILE.png, dump tree|record,\n"
           "                        expect PATH active|inactive|text=TEXT (X,Y in 1080x1920 units)\n"
           "  --log-level LEVEL     trace, debug, info, warn, error or off\n"
           "  --help                this text\n";
}
