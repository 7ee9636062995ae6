#pragma once
// Command-line options of the game executable.
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    bool offline = false;           // the network is unreachable
    bool demo = false;              // show the interface demo instead of the game
    std::optional<double> consentDelay;  // seconds until the consent step answers; < 0: never
    std::optional<double> appOpenAd;     // an app-open advert fills and stays up this long
    std::string rewardedVideo;           // "earned", "earned-after-close", "closed" or "none"; empty: the stand-in's default
    std::string adLoad;                  // how advert loads go: "S", "fail:N", "never" (comma-separated)
    // The device's time zone in hours ahead of UTC; headless without it: kHeadlessUtcOffset.
    std::optional<double> utcOffset;
    static constexpr double kHeadlessUtcOffset = -5;
    std::string interstitial;            // "shown" or "none"; empty: the stand-in's default (shown)
    bool boardTutorials = true;          // off: the board records its tutorials but shows none (tests)
    bool help = false;
    std::string dataDir;            // persistent folder; empty for the default
    std::string assetsDir;          // built-in data; empty for the one beside the sources
    long long frames = -1;          // -1: until the window closes
    double frameDelta = 1.0 / 60.0; // headless frame length in seconds
    std::optional<std::string> fakeNow;  // local wall-clock start, "2026-12-28T23:59:50"
    unsigned long long seed = 0;
    bool seedGiven = false;
    std::string logLevel = "info";
    std::string shot;    // PNG of the last frame, written on exit
    std::string script;  // input script to play (see ScriptRunner)
    int width = 540, height = 960;  // headless surface, or the window's first size, in pixels
    std::string facebookLogin;  // what the social login dialog answers: account:NAME, cancel or error:TEXT
    std::string vornBackend;  // every backend host at this origin (the local backend), "" for the settings' hosts

    // Parses argv; on a bad argument returns nullopt and writes the reason to `error`.
    static std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
    // "WxH" with each side 64..4096; false for anything else.
    static bool ParseSize(const std::string& text, int& w, int& h);
    static constexpr int kMinSide = 64, kMaxSide = 4096;
};
