#include "tools/vornbackend/LocalBackend.h"

#include "engine/Random.h"
#include "engine/Text.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vornbackend {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace {

constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

// Limits on what a request can make the backend hold: the largest body read (bigger ones get 413
// before they are read), the deepest JSON accepted (deeper ones get 400 before a tree is built),
// the largest value stored from one request field, and how much of a body the log keeps.
constexpr size_t kMaxBodyBytes = 1u << 20;
constexpr int kMaxJsonDepth = 32;
constexpr size_t kMaxStoredValueBytes = 16u << 10;
// A cloud node is a whole player record; a larger one is refused (413), never stored in part.
constexpr size_t kMaxNodeBytes = 512u << 10;
constexpr size_t kMaxLoggedBodyBytes = 64u << 10;
constexpr size_t kMaxPropertiesPerRequest = 100;
// Seconds a connection may stay silent (waiting for the next request, or inside one), the requests
// one connection may carry, and the workers that answer.
constexpr time_t kReadTimeoutSeconds = 1;
constexpr size_t kKeepAliveMaxRequests = 100;
constexpr size_t kWorkers = 256;

// A request the backend refuses as a whole, with its status.
struct Refusal : std::runtime_error {
    int status;
    Refusal(int code, const std::string& message) : std::runtime_error(message), status(code) {}
};

// Serialised text that never throws: bytes that are not UTF-8 (from a path or a query) become
// U+FFFD, so nothing written after a request's effects can fail on them.
template <class J>
std::string Dump(const J& j) {
    return j.dump(-1, ' ', false, J::error_handler_t::replace);
}

// A request body as JSON, refused (400) when it is not JSON or nests deeper than kMaxJsonDepth;
// the depth check stops the parser before the nested value is built.
template <class J = nlohmann::json>
J ParseBounded(const std::string& body, const char* what) {
    typename J::parser_callback_t bound = [](int depth, typename J::parse_event_t, J&) {
        if (depth > kMaxJsonDepth) throw Refusal(400, "nested too deep");
        return true;
    };
    try {
        return J::parse(body, bound);
    } catch (const Refusal& r) {
        throw Refusal(400, std::string(what) + " is " + r.what());
    } catch (const typename J::exception&) {
        throw Refusal(400, std::string(what) + " is not JSON");
    }
}

// A value about to be stored from a request, refused (413) when larger than kMaxStoredValueBytes.
const std::string& Storable(const std::string& value, const char* what) {
    if (value.size() > kMaxStoredValueBytes) throw Refusal(413, std::string(what) + " is too large to store");
    return value;
}

int64_t NowTicks(double offsetSeconds) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    return kUnixEpochTicks + micros * 10 + static_cast<int64_t>(offsetSeconds * 1e7);
}

// Percent-decoding; in query values (not in paths) "+" also stands for a space.
std::string PercentDecode(const std::string& s, bool plusIsSpace = true) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (s[i] == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string PathDecode(const std::string& s) { return PercentDecode(s, false); }

// The raw request target split into decoded path segments and query values, so that an escaped
// "/" or "?" inside a value stays inside that value.
struct Target {
    std::string path;                    // raw path
    std::vector<std::string> segments;   // decoded
    std::map<std::string, std::string> query;
    std::string rawQuery;
};

Target ParseTarget(const std::string& raw) {
    Target t;
    const auto q = raw.find('?');
    t.path = raw.substr(0, q);
    if (q != std::string::npos) {
        t.rawQuery = raw.substr(q + 1);
        std::stringstream ss(t.rawQuery);
        std::string pair;
        while (std::getline(ss, pair, '&')) {
            const auto eq = pair.find('=');
            const std::string key = PercentDecode(pair.substr(0, eq));
            t.query[key] = eq == std::string::npos ? "" : PercentDecode(pair.substr(eq + 1));
        }
    }
    std::stringstream ps(t.path);
    std::string seg;
    while (std::getline(ps, seg, '/'))
        if (!seg.empty()) t.segments.push_back(PathDecode(seg));
    return t;
}

struct Fault {
    std::string route;  // decoded path prefix, or "*"
    int status = 0;     // 0: answer normally
    std::optional<std::string> body;
    std::string contentType = "application/json";
    int delayMs = 0;
    int times = -1;     // -1 until reset
};

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

class Db {
public:
    explicit Db(const std::string& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open database " + file);
        Exec("PRAGMA journal_mode=WAL;");
        Exec("CREATE TABLE IF NOT EXISTS users(device_id TEXT PRIMARY KEY, user_id TEXT NOT NULL, logins INTEGER NOT NULL DEFAULT 0);"
             "CREATE TABLE IF NOT EXISTS tokens(token TEXT PRIMARY KEY, user_id TEXT NOT NULL, valid INTEGER NOT NULL DEFAULT 1);"
             "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT, name TEXT, parameters TEXT, event_id TEXT);"
             "CREATE UNIQUE INDEX IF NOT EXISTS events_by_event_id ON events(event_id);"
             "CREATE TABLE IF NOT EXISTS session_times(id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT, duration INTEGER, first TEXT);"
             "CREATE TABLE IF NOT EXISTS properties(user_id TEXT, name TEXT, value TEXT, PRIMARY KEY(user_id, name));"
             "CREATE TABLE IF NOT EXISTS claims(user_id TEXT, event_id TEXT, PRIMARY KEY(user_id, event_id));"
             "CREATE TABLE IF NOT EXISTS scores(board TEXT, user_id TEXT, score INTEGER, PRIMARY KEY(board, user_id));"
             "CREATE TABLE IF NOT EXISTS reports(id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT, kind TEXT, body TEXT);"
             "CREATE TABLE IF NOT EXISTS mail_state(user_id TEXT, mail_id TEXT, state TEXT, PRIMARY KEY(user_id, mail_id, state));"
             "CREATE TABLE IF NOT EXISTS gift_uses(code TEXT, user_id TEXT, PRIMARY KEY(code, user_id));"
             "CREATE TABLE IF NOT EXISTS ranking_events(id TEXT PRIMARY KEY, ranking_type INTEGER, trigger_point TEXT, position INTEGER, data TEXT);"
             "CREATE TABLE IF NOT EXISTS finished_events(id TEXT PRIMARY KEY, ranking_type INTEGER, position INTEGER, data TEXT);"
             "CREATE TABLE IF NOT EXISTS mails(id TEXT PRIMARY KEY, user_id TEXT NOT NULL DEFAULT '', lang TEXT NOT NULL DEFAULT '', title TEXT, type INTEGER, meta_data TEXT, position INTEGER);"
             "CREATE TABLE IF NOT EXISTS mail_inputs(user_id TEXT, mail_id TEXT, value TEXT, PRIMARY KEY(user_id, mail_id));"
             "CREATE TABLE IF NOT EXISTS triggers(user_id TEXT, trigger_point TEXT, PRIMARY KEY(user_id, trigger_point));"
             "CREATE TABLE IF NOT EXISTS gift_codes(code TEXT PRIMARY KEY, gift TEXT, gift_type INTEGER, quota INTEGER, used INTEGER);"
             // The sign-in stand-ins and the cloud copy: social tokens, accounts, per-user tokens, nodes.
             "CREATE TABLE IF NOT EXISTS social_tokens(token TEXT PRIMARY KEY, provider TEXT, social_id TEXT, name TEXT, nonce TEXT);"
             "CREATE TABLE IF NOT EXISTS accounts(uid TEXT PRIMARY KEY, provider TEXT, social_id TEXT, name TEXT, UNIQUE(provider, social_id));"
             "CREATE TABLE IF NOT EXISTS account_tokens(token TEXT PRIMARY KEY, uid TEXT NOT NULL, valid INTEGER NOT NULL DEFAULT 1);"
             "CREATE TABLE IF NOT EXISTS nodes(uid TEXT PRIMARY KEY, body TEXT NOT NULL);");
    }
    ~Db() { sqlite3_close(db_); }

    void Exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string message = err ? err : "sqlite error";
            sqlite3_free(err);
            throw std::runtime_error(message);
        }
    }

    // Runs a statement with text parameters (bound, never pasted into the SQL) and returns the rows.
    std::vector<std::vector<std::string>> Query(const std::string& sql, const std::vector<std::string>& args = {}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        for (size_t i = 0; i < args.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 1), args[i].c_str(), static_cast<int>(args[i].size()), SQLITE_TRANSIENT);
        std::vector<std::vector<std::string>> rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* text = sqlite3_column_text(st, c);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

std::string RandomHex(size_t bytes) {
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    std::string raw(bytes, '\0');
    for (auto& b : raw) b = static_cast<char>(gen() & 0xff);
    return engine::text::Hex(raw);
}

// Creative files for the cross-promotion campaigns, made from a short description so that the seed
// stays small: a real (uncompressed) PNG of one colour, a header alone, an MP4 box, or filler.
uint32_t Crc32(const std::string& data) {
    uint32_t c = 0xffffffffu;
    for (unsigned char b : data) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}
void PutBe32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xff);
}
void PngChunk(std::string& out, const std::string& type, const std::string& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    PutBe32(out, Crc32(body));
}
std::string PngHeader(uint32_t w, uint32_t h) {
    std::string png("\x89PNG\r\n\x1a\n", 8), ihdr;
    PutBe32(ihdr, w);
    PutBe32(ihdr, h);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    PngChunk(png, "IHDR", ihdr);
    return png;
}
struct Stripes {
    std::string a{"\x2a\x9d\x8f", 3}, b{"\xe9\xc4\x6a", 3};  // two RGB colours
};
std::string SolidPng(uint32_t w, uint32_t h, const Stripes& colours = {}) {
    std::string png = PngHeader(w, h), raw;
    for (uint32_t y = 0; y < h; ++y) {
        raw += '\0';
        for (uint32_t x = 0; x < w; ++x) {
            const bool stripe = ((x + y) / 16) % 2 == 0;
            raw += stripe ? colours.a : colours.b;
        }
    }
    std::string z("\x78\x01", 2);
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z += static_cast<char>(at + n >= raw.size() ? 1 : 0);
        z += static_cast<char>(n & 0xff);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xff);
        z += static_cast<char>((~n >> 8) & 0xff);
        z += raw.substr(at, n);
        if (raw.empty()) break;
    }
    PutBe32(z, (b << 16) | a);
    PngChunk(png, "IDAT", z);
    PngChunk(png, "IEND", "");
    return png;
}
// The social network's numeric id of a social account: stable, digits only (safe in a path).
std::string SocialNumber(const std::string& socialId) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : socialId) h = (h ^ c) * 1099511628211ull;
    return std::to_string(100000000000000ull + h % 900000000000000ull);
}
// A picture's side from a query value: 100 when absent or unreadable, at most 512.
uint32_t PictureSide(const std::string& text) {
    uint32_t side = 100;
    if (!text.empty() && text.size() <= 4 && text.find_first_not_of("0123456789") == std::string::npos) side = std::stoul(text);
    return std::clamp<uint32_t>(side, 1, 512);
}
// Two colours of an id, so that players' pictures differ.
Stripes ColourOf(const std::string& id) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : id) h = (h ^ c) * 1099511628211ull;
    Stripes s;
    for (int i = 0; i < 3; ++i) {
        s.a[i] = static_cast<char>(40 + (h >> (8 * i)) % 160);
        s.b[i] = static_cast<char>(120 + (h >> (8 * i + 24)) % 130);
    }
    return s;
}
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= text.size() && out.size() < 16) {
        const size_t comma = std::min(text.find(',', at), text.size());
        out.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

std::string MakeCampFile(const json& d) {
    constexpr size_t kMaxFill = size_t{64} << 20;
    if (d.contains("text")) return d["text"].get<std::string>();
    if (d.contains("png")) return SolidPng(std::min(d["png"][0].get<uint32_t>(), 1024u), std::min(d["png"][1].get<uint32_t>(), 1024u));
    if (d.contains("pngHeader")) return PngHeader(d["pngHeader"][0].get<uint32_t>(), d["pngHeader"][1].get<uint32_t>());
    if (d.contains("mp4")) {
        std::string box;
        PutBe32(box, 24);
        box += "ftypisom";
        box.resize(std::clamp<size_t>(d["mp4"].get<size_t>(), box.size(), kMaxFill), '\0');
        return box;
    }
    return std::string(std::min(d.value("fill", size_t{0}), kMaxFill), 'x');
}

Answer Text(std::string body, int status = 200) { return {status, std::move(body), "text/plain"}; }
Answer JsonAnswer(const ojson& j, int status = 200) { return {status, Dump(j), "application/json"}; }
Answer Error(int status, const std::string& message) {
    ojson j;
    j["Message"] = message;
    return JsonAnswer(j, status);
}

}  // namespace

struct LocalBackend::Impl {
    Options options;
    httplib::Server server;
    std::unique_ptr<Db> db;
    json seed = json::object();
    std::mutex mutex;  // the database, the faults and the log
    std::vector<Fault> faults;
    json loginOverride = json::object();
    std::optional<json> configOverride;
    std::ofstream log;
    int port = 0;

    struct Request {
        const httplib::Request& http;
        Target target;
        std::string userId;  // set on authenticated routes
    };
    using Handler = std::function<Answer(Request&)>;
    struct Route {
        std::string method;
        std::vector<std::string> pattern;  // "*" matches one segment
        bool auth;
        Handler handler;
    };
    std::vector<Route> routes;

    void AddRoute(std::string method, const std::string& path, bool auth, Handler h) {
        Route r{std::move(method), ParseTarget(path).segments, auth, std::move(h)};
        routes.push_back(std::move(r));
    }

    json SeedOr(const std::string& key, json fallback) const {
        auto it = seed.find(key);
        return it == seed.end() ? fallback : *it;
    }

    std::string Authorized(const httplib::Request& req) {
        const std::string header = req.get_header_value("Authorization");
        const std::string prefix = "Bearer ";
        if (header.rfind(prefix, 0) != 0) return "";
        auto rows = db->Query("SELECT user_id FROM tokens WHERE token=?1 AND valid=1", {header.substr(prefix.size())});
        return rows.empty() ? "" : rows[0][0];
    }

    void WriteLog(const ojson& line) {
        if (!log.is_open()) return;
        log << Dump(line) << "\n";
        log.flush();
    }

    void LogRequest(const httplib::Request& req, const Target& t, const Answer& a) {
        ojson line;
        line["type"] = "request";
        line["method"] = req.method;
        line["path"] = t.path;
        line["query"] = t.rawQuery;
        ojson headers = ojson::object();
        for (const auto& [name, value] : req.headers) {
            if (name == "Authorization" || name == "authorization") {
                headers[name] = "(left out)";
                continue;
            }
            if (name == "Content-Type" || name == "PackageName" || name == "Content-Length") headers[name] = value;
        }
        line["headers"] = headers;
        // The body is kept whole only when short: the log is not a second copy of every upload.
        if (req.body.size() <= kMaxLoggedBodyBytes) {
            line["body"] = req.body;
        } else {
            line["body"] = req.body.substr(0, kMaxLoggedBodyBytes);
            line["bodyBytes"] = req.body.size();
        }
        line["status"] = a.status;
        WriteLog(line);
    }

    std::optional<Fault> TakeFault(const Target& t) {
        const std::string decoded = PathDecode(t.path);
        for (auto it = faults.begin(); it != faults.end(); ++it) {
            if (it->route != "*" && decoded.rfind(it->route, 0) != 0) continue;
            Fault f = *it;
            if (it->times > 0 && --it->times == 0) faults.erase(it);
            return f;
        }
        return std::nullopt;
    }

    Answer Control(const httplib::Request& req) {
        const json c = ParseBounded(req.body, "control body");
        if (c.value("reset", false)) {
            faults.clear();
            loginOverride = json::object();
            configOverride.reset();
        }
        if (c.contains("route")) {
            Fault f;
            f.route = c.value("route", "*");
            f.status = c.value("status", 0);
            if (c.contains("body")) f.body = c["body"].is_string() ? c["body"].get<std::string>() : Dump(c["body"]);
            // "bodyHex": a binary answer (a picture, say), written as hex digits.
            if (c.contains("bodyHex")) {
                const std::string hex = c.value("bodyHex", "");
                if (hex.size() % 2 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    throw Refusal(400, "bodyHex must be hex digits");
                std::string bytes;
                for (size_t i = 0; i < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
                f.body = std::move(bytes);
            }
            // "repeat": the body that many times over (large answers without a large control body).
            if (f.body && c.contains("repeat")) {
                const size_t times = std::min<size_t>(c.value("repeat", 1), size_t{1} << 30);
                std::string large;
                large.reserve(f.body->size() * times);
                for (size_t i = 0; i < times; ++i) large += *f.body;
                f.body = std::move(large);
            }
            f.contentType = c.value("contentType", "application/json");
            f.delayMs = c.value("delayMs", 0);
            f.times = c.value("times", -1);
            faults.push_back(f);
        }
        if (c.value("expireTokens", false)) db->Exec("UPDATE tokens SET valid=0;");
        if (c.contains("login")) loginOverride = c["login"];
        if (c.contains("config")) configOverride = c["config"];
        // The cross-promotion campaigns and files replaced, as a campaign update on the server would.
        if (c.contains("crossPromo")) seed["crossPromo"] = c["crossPromo"];
        return Text("ok");
    }

    Answer Dispatch(Request& r) {
        const auto& segs = r.target.segments;
        for (auto& route : routes) {
            if (route.method != r.http.method || route.pattern.size() != segs.size()) continue;
            bool match = true;
            for (size_t i = 0; i < segs.size() && match; ++i) match = route.pattern[i] == "*" || route.pattern[i] == segs[i];
            if (!match) continue;
            if (route.auth) {
                r.userId = Authorized(r.http);
                if (r.userId.empty()) return Error(401, "Unauthorized");
            }
            return route.handler(r);
        }
        return Text("Not Found", 404);
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        Target t = ParseTarget(req.target);
        Answer a;
        std::optional<Fault> fault;
        {
            std::lock_guard lock(mutex);
            if (t.path == "/__control" && req.method == "POST") {
                try {
                    a = Control(req);
                } catch (const Refusal& refusal) {
                    a = Error(refusal.status, refusal.what());
                }
            } else if (t.path == "/__events" && req.method == "GET") {
                a = ListEvents();
            } else if (t.path == "/__campReports" && req.method == "GET") {
                ojson list = ojson::array();
                for (auto& row : db->Query("SELECT kind, body FROM reports WHERE kind IN ('campList', 'campUpdate') ORDER BY id"))
                    list.push_back({{"kind", row[0]}, {"body", row[1]}});
                a = JsonAnswer(list);
            } else if (t.path == "/__requests" && req.method == "GET") {
                a = Text("use --log");
            } else {
                fault = TakeFault(t);
                if (!fault || fault->status == 0) {
                    Request r{req, t, ""};
                    try {
                        a = Dispatch(r);
                    } catch (const Refusal& refusal) {
                        a = Error(refusal.status, refusal.what());
                    } catch (const std::exception& e) {
                        a = Error(500, e.what());
                    }
                }
                if (fault) {
                    if (fault->status != 0) a.status = fault->status;
                    if (fault->body) {
                        a.body = *fault->body;
                        a.contentType = fault->contentType;
                    }
                }
            }
            // The answer is decided and its effects are stored: a failing log line must not turn
            // it into an error the client would act on.
            try {
                LogRequest(req, t, a);
            } catch (const std::exception& e) {
                std::cerr << "vornbackend: request log line not written: " << e.what() << "\n";
            }
        }
        if (fault && fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
        res.status = a.status;
        res.set_content(a.body, a.contentType.c_str());
    }

    Answer ListEvents() {
        ojson list = ojson::array();
        for (auto& row : db->Query("SELECT id, user_id, name, parameters, event_id FROM events ORDER BY id")) {
            ojson e;
            e["id"] = std::stoll(row[0]);
            e["eventId"] = row[4];
            e["userId"] = row[1];
            e["eventName"] = row[2];
            e["parameters"] = ojson::parse(row[3]);
            list.push_back(e);
        }
        return JsonAnswer(list);
    }

    // ---- The store behind the ranking, board, mail and gift-code routes ----
    struct BoardRow {
        std::string userId, name, avatar;
        int64_t score = 0;
    };

    static json ParseBody(const std::string& body) {
        json j = ParseBounded(body.empty() ? "{}" : body, "the body");
        if (!j.is_object()) throw Refusal(400, "the body must be a JSON object");
        return j;
    }

    // The player's name and avatar as their properties say ("" and "0" until set).
    std::pair<std::string, std::string> Profile(const std::string& userId) {
        std::pair<std::string, std::string> p{userId, "0"};
        for (auto& row : db->Query("SELECT name, value FROM properties WHERE user_id=?1 AND name IN ('name','avatar')", {userId})) {
            const json v = json::parse(row[1]);
            const std::string text = v.is_string() ? v.get<std::string>() : Dump(v);
            (row[0] == "name" ? p.first : p.second) = text;
        }
        return p;
    }

    void PostScore(const std::string& board, const std::string& userId, const std::string& score) {
        size_t used = 0;
        long long value = 0;
        try {
            value = std::stoll(score, &used);
        } catch (...) {
            throw std::runtime_error("score is not a number");
        }
        if (used != score.size()) throw std::runtime_error("score is not a number");
        db->Query("INSERT OR REPLACE INTO scores(board, user_id, score) VALUES(?1, ?2, ?3)", {board, userId, std::to_string(value)});
    }

    // Best first; equal scores by user id, so the order is stable.
    std::vector<BoardRow> BoardRows(const std::string& board) {
        std::vector<BoardRow> rows;
        for (auto& row : db->Query("SELECT user_id, score FROM scores WHERE board=?1 ORDER BY score DESC, user_id", {board})) {
            const auto profile = Profile(row[0]);
            rows.push_back({row[0], profile.first, profile.second, std::stoll(row[1])});
        }
        return rows;
    }

    static std::string RankingRow(const BoardRow& row, const std::string& self) {
        return row.userId + "|" + row.name + "|" + row.avatar + "|" + std::to_string(row.score) + (row.userId == self ? "|1" : "");
    }

    // Seed entries go into the database once; a database kept from an earlier run keeps its state.
    void LoadSeedIntoStore() {
        int position = 0;
        if (const json week = SeedOr("week", json()); week.is_object()) AddWeekEvents(week, position);
        auto addEvents = [&](const json& list, int type, bool finished) {
            if (list.is_object()) AddSeedEvent(list, type, finished, position++);
            if (!list.is_array()) return;
            for (const auto& e : list) AddSeedEvent(e, type, finished, position++);
        };
        addEvents(SeedOr("rankingEvents", json::array()), 1, false);
        addEvents(SeedOr("rankingType2", json::array()), 2, false);
        addEvents(SeedOr("seasonEvents", json::array()), 3, false);
        addEvents(SeedOr("rankingFinishes", json::array()), 1, true);
        addEvents(SeedOr("rankingFinishes2", json::array()), 2, true);
        const json mails = SeedOr("mails", json::array());
        for (const auto& m : mails) {
            if (!m.is_object()) continue;
            db->Query("INSERT OR IGNORE INTO mails(id, user_id, lang, title, type, meta_data, position) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                      {m.value("id", ""), m.value("userId", ""), m.value("lang", ""), m.value("title", ""),
                       std::to_string(m.value("type", 1)), m.value("metaData", ""), std::to_string(position++)});
        }
        const json codes = SeedOr("giftCodes", json::object());
        for (auto it = codes.begin(); it != codes.end(); ++it)
            db->Query("INSERT OR IGNORE INTO gift_codes(code, gift, gift_type, quota, used) VALUES(?1, ?2, ?3, ?4, 0)",
                      {it.key(), it->value("gift", ""), std::to_string(it->value("giftType", 1)), std::to_string(it->value("quota", -1))});
    }

    // "week": the server events of a week with times relative to now, and the configuration that
    // puts the device's collect window on today:
    //   {"rankingHours": 72, "rushHours": 0, "finishedHoursAgo": 20, "collectToday": true, "peers": 5}
    // The ids carry the day, so a database kept across days gets the new day's events too.
    void AddWeekEvents(const json& week, int& position) {
        constexpr int64_t kHour = 36000000000LL;
        const auto hours = [&](const char* key) {
            const json v = week.value(key, json(0));
            return v.is_number() ? std::clamp(v.get<double>(), 0.0, 24.0 * 60) : 0.0;
        };
        const int64_t now = NowTicks(SeedOr("serverOffsetSeconds", 0.0).get<double>());
        const std::string day = std::to_string(now / (24 * kHour));
        const ojson bands = ojson::array({ojson{{"topRange", "1|1"}, {"reward", "{\"Gem\":100,\"Coin\":2000}"}},
                                          ojson{{"topRange", "2|3"}, {"reward", "{\"Gem\":50}"}},
                                          ojson{{"topRange", "4|10"}, {"reward", "{\"Gem\":20}"}},
                                          ojson{{"topRange", "11|20"}, {"reward", "{\"Coin\":500}"}}});
        auto event = [&](const std::string& id, const char* type, double h, const char* milestones) {
            const int64_t end = now + static_cast<int64_t>(h * static_cast<double>(kHour));
            ojson e;
            e["id"] = id;
            e["scoreType"] = type;
            e["eventType"] = 1;
            e["endTime"] = end;
            e["endClaimTime"] = end + 72 * kHour;
            e["milestones"] = milestones;
            e["rewards"] = bands;
            return json::parse(e.dump());
        };
        // Whichever of the two runs is the one the game's fetch sees first.
        if (hours("rankingHours") > 0) {
            AddSeedEvent(event("week-TR01-" + day, "TR01", hours("rankingHours"), "[1,2,3,10,20]"), 1, false, position++);
            AddPeers("ranking:week-TR01-" + day, week.value("peers", 0));
        }
        if (hours("rushHours") > 0) {
            AddSeedEvent(event("week-RU01-" + day, "RU01", hours("rushHours"), "[1,2,3,4,5]"), 1, false, position++);
            AddPeers("ranking:week-RU01-" + day, week.value("peers", 0));
        }
        if (hours("finishedHoursAgo") > 0) {
            json f = {{"id", "week-done-" + day}, {"top", 7}, {"reward", "{\"Gem\":20}"}, {"milestones", "[1,2,3,10,20]"},
                      {"topPlayerRawDatas", json::array({"p1|Ann|3|900", "p2|Bob|4|850"})}};
            AddSeedEvent(f, 1, true, position++);
        }
        if (week.value("collectToday", false)) {
            // Monday to Wednesday are inside the device's collect window; later days shift it here.
            const std::time_t t = std::time(nullptr);
            std::tm local{};
            localtime_r(&t, &local);
            const int sinceMonday = (local.tm_wday + 6) % 7;
            const int cheatDay = sinceMonday >= 3 ? sinceMonday : 0;
            json config = SeedOr("config", json{{"eventTypes", json::object()}, {"domains", json::object()}});
            config["environment"] = 1;
            config["data"] = json{{"CheatDay", cheatDay}}.dump();
            config["enableLogError"] = config.value("enableLogError", false);
            seed["config"] = config;
        }
    }

    // Other players on a board: "p1".."pN" with falling scores.
    void AddPeers(const std::string& board, const json& count) {
        const int n = count.is_number_integer() ? std::clamp(count.get<int>(), 0, 50) : 0;
        for (int i = 1; i <= n; ++i) {
            std::string id = "p";  // appended: GCC 12 at -O3 misreads "p" + to_string(i) as an overlapping copy
            id += std::to_string(i);
            db->Query("INSERT OR IGNORE INTO scores(board, user_id, score) VALUES(?1, ?2, ?3)",
                      {board, id, std::to_string(1000 - 150 * i > 10 ? 1000 - 150 * i : 10)});
            db->Query("INSERT OR IGNORE INTO properties(user_id, name, value) VALUES(?1, 'name', ?2)", {id, json("Player " + id).dump()});
            db->Query("INSERT OR IGNORE INTO properties(user_id, name, value) VALUES(?1, 'avatar', ?2)", {id, json(std::to_string(i % 15)).dump()});
        }
    }

    // Running events by ranking type (3: seasonal boards) and finished ones, stored as sent.
    void AddSeedEvent(const json& e, int type, bool finished, int position) {
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string()) return;
        const std::string trigger = e.contains("triggerPoint") && e["triggerPoint"].is_string() ? e["triggerPoint"].get<std::string>() : "";
        if (finished)
            db->Query("INSERT OR IGNORE INTO finished_events(id, ranking_type, position, data) VALUES(?1, ?2, ?3, ?4)",
                      {e["id"].get<std::string>(), std::to_string(type), std::to_string(position), Dump(e)});
        else
            db->Query("INSERT OR IGNORE INTO ranking_events(id, ranking_type, trigger_point, position, data) VALUES(?1, ?2, ?3, ?4, ?5)",
                      {e["id"].get<std::string>(), std::to_string(type), trigger, std::to_string(position), Dump(e)});
    }

    void InstallRoutes();
    void InstallAccountRoutes();
    // The user id a sign-in token belongs to ("" when none or signed out).
    std::string AccountOf(const httplib::Request& req);
};

void LocalBackend::Impl::InstallRoutes() {
    // 1. Login: the device record in, a fresh token out.
    AddRoute("POST", "/api/auth/login", false, [this](Request& r) {
        const json info = ParseBounded(r.http.body, "login body");
        if (!info.is_object()) return Error(400, "login body must be a JSON object");
        const std::string appId = info.value("appId", "");
        const std::string deviceId = info.value("deviceId", "");
        if (appId.empty() || deviceId.empty()) return Error(400, "appId and deviceId are required");
        auto rows = db->Query("SELECT user_id, logins FROM users WHERE device_id=?1", {deviceId});
        std::string userId;
        bool isNew = rows.empty();
        if (isNew) {
            userId = "u";
            userId += RandomHex(6);  // "u" + string&& trips a false g++ 12 -Wrestrict warning
            db->Query("INSERT INTO users(device_id, user_id, logins) VALUES(?1, ?2, 1)", {deviceId, userId});
        } else {
            userId = rows[0][0];
            db->Query("UPDATE users SET logins=logins+1 WHERE device_id=?1", {deviceId});
        }
        const std::string token = RandomHex(16);
        db->Query("INSERT INTO tokens(token, user_id) VALUES(?1, ?2)", {token, userId});
        json defaults = SeedOr("login", json::object());
        ojson a;
        a["accessToken"] = token;
        a["utcTime"] = NowTicks(SeedOr("serverOffsetSeconds", 0.0).get<double>());
        a["userId"] = userId;
        a["logBatchSize"] = defaults.value("logBatchSize", 10);
        a["delayTimeSendScore"] = defaults.value("delayTimeSendScore", 20);
        a["delaySendTimePlay"] = defaults.value("delaySendTimePlay", 0);
        a["isTest"] = defaults.value("isTest", false);
        a["isNew"] = isNew;
        a["allowTracking"] = defaults.value("allowTracking", true);
        for (auto it = loginOverride.begin(); it != loginOverride.end(); ++it) a[it.key()] = *it;
        return JsonAnswer(a);
    });
    // 2. Remote configuration.
    AddRoute("GET", "/api/config", false, [this](Request& r) {
        if (r.target.query["appId"].empty()) return Error(400, "appId is required");
        json config = configOverride ? *configOverride
                                     : SeedOr("config", json{{"environment", 0}, {"data", ""}, {"enableLogError", false},
                                                             {"eventTypes", json::object()}, {"domains", json::object()}});
        return Answer{200, Dump(config), "application/json"};
    });
    // 3. Server time in ticks.
    AddRoute("GET", "/api/time/utctime", true, [this](Request&) {
        return Text(std::to_string(NowTicks(SeedOr("serverOffsetSeconds", 0.0).get<double>())));
    });
    // 4. Event batches.
    AddRoute("POST", "/api/analytic/log/eventbatch", true, [this](Request& r) {
        const json batch = ParseBounded(r.http.body, "event batch");
        if (!batch.is_array()) return Error(400, "event batch must be a JSON array");
        // One transaction per batch; an event whose id was stored before (a batch sent again after
        // a lost answer) is stored once.
        db->Exec("BEGIN;");
        std::vector<ojson> stored;
        try {
            for (const auto& e : batch) {
                if (!e.is_object()) continue;
                const std::string name = e.value("eventName", "");
                const std::string params = e.contains("parameters") ? Storable(Dump(e["parameters"]), "event parameters") : "{}";
                const auto id = e.find("id");
                if (id != e.end() && id->is_string() && !id->get<std::string>().empty()) {
                    if (!db->Query("SELECT 1 FROM events WHERE event_id=?1", {id->get<std::string>()}).empty()) continue;
                    db->Query("INSERT INTO events(user_id, name, parameters, event_id) VALUES(?1, ?2, ?3, ?4)",
                              {r.userId, name, params, id->get<std::string>()});
                } else {
                    db->Query("INSERT INTO events(user_id, name, parameters) VALUES(?1, ?2, ?3)", {r.userId, name, params});
                }
                ojson line;
                line["type"] = "event";
                line["userId"] = r.userId;
                line["eventName"] = name;
                line["parameters"] = ojson::parse(params);
                stored.push_back(std::move(line));
            }
            db->Exec("COMMIT;");
        } catch (...) {
            db->Exec("ROLLBACK;");
            throw;
        }
        for (const auto& line : stored) {
            WriteLog(line);
            if (options.echoEvents) std::cout << "event " << Dump(line) << std::endl;
        }
        return Text("");
    });
    // 5. Session time.
    AddRoute("GET", "/api/analytic/log/sessiontime", true, [this](Request& r) {
        db->Query("INSERT INTO session_times(user_id, duration, first) VALUES(?1, ?2, ?3)",
                  {r.userId, r.target.query["duration"], r.target.query["isFirstSessionTime"]});
        return Text("");
    });
    // 6-8. App reports.
    AddRoute("POST", "/api/app/setSDKVersion", false, [this](Request& r) {
        db->Query("INSERT INTO reports(user_id, kind, body) VALUES(?1, 'sdkVersion', ?2)", {Authorized(r.http), Storable(r.http.body, "the report")});
        return Text("1");
    });
    AddRoute("POST", "/api/app/getUpdate", false, [this](Request&) {
        auto update = SeedOr("update", json());
        return update.is_null() ? Text("") : Answer{200, Dump(update), "application/json"};
    });
    AddRoute("POST", "/api/tester/check/appinfo", true, [this](Request& r) {
        db->Query("INSERT INTO reports(user_id, kind, body) VALUES(?1, 'appInfo', ?2)", {r.userId, Storable(r.http.body, "the report")});
        return Text("");
    });
    // 9-14. Ranking events, kept in the database (the seed file fills it).
    AddRoute("GET", "/api/sdk/ranking/events", true, [this](Request& r) {
        const std::string type = r.target.query["rankingType"].empty() ? "1" : r.target.query["rankingType"];
        if (type == "2") {
            auto rows = db->Query("SELECT data FROM ranking_events WHERE ranking_type=2 AND trigger_point=?1 ORDER BY position LIMIT 1",
                                  {r.target.query["triggerPoint"]});
            return rows.empty() ? Text("") : Answer{200, rows[0][0], "application/json"};
        }
        ojson list = ojson::array();
        for (auto& row : db->Query("SELECT data FROM ranking_events WHERE ranking_type=?1 ORDER BY position", {type}))
            list.push_back(ojson::parse(row[0]));
        return JsonAnswer(list);
    });
    AddRoute("GET", "/api/sdk/ranking/finishes", true, [this](Request& r) {
        const std::string type = r.target.query["rankingType"].empty() ? "1" : r.target.query["rankingType"];
        ojson list = ojson::array();
        for (auto& row : db->Query("SELECT id, data FROM finished_events WHERE ranking_type=?1 ORDER BY position", {type})) {
            // An event the caller has claimed is done for them: listing it again would offer its
            // end panel on every start, and each claim there would fail.
            if (!db->Query("SELECT 1 FROM claims WHERE user_id=?1 AND event_id=?2", {r.userId, row[0]}).empty()) continue;
            ojson e = ojson::parse(row[1]);
            // The top players and the caller's rank come from the scores posted for the event.
            const auto board = BoardRows("ranking:" + row[0]);
            if (!board.empty()) {
                ojson rows = ojson::array();
                for (size_t i = 0; i < board.size(); ++i) {
                    if (i < 10 || board[i].userId == r.userId) rows.push_back(RankingRow(board[i], r.userId));
                    if (board[i].userId == r.userId) e["top"] = static_cast<int>(i + 1);
                }
                e["topPlayerRawDatas"] = rows;
            }
            list.push_back(e);
        }
        return JsonAnswer(list);
    });
    AddRoute("POST", "/api/sdk/ranking/leaderboard/*", true, [this](Request& r) {
        const std::string board = "ranking:" + r.target.segments[4];
        if (!r.target.query["score"].empty()) PostScore(board, r.userId, r.target.query["score"]);
        ojson rows = ojson::array();
        for (const auto& row : BoardRows(board)) rows.push_back(RankingRow(row, r.userId));
        return JsonAnswer(rows);
    });
    AddRoute("POST", "/api/sdk/ranking/updatescore", true, [this](Request& r) {
        const json body = ParseBody(r.http.body);
        PostScore("ranking:" + body.value("eventId", ""), r.userId, std::to_string(body.value("score", 0LL)));
        return Text("");
    });
    // A claim grants once: the first answer is "1", every later one "0".
    AddRoute("GET", "/api/sdk/ranking/claim/*", true, [this](Request& r) {
        const std::string eventId = r.target.segments[4];
        if (!db->Query("SELECT 1 FROM claims WHERE user_id=?1 AND event_id=?2", {r.userId, eventId}).empty()) return Text("0");
        if (db->Query("SELECT 1 FROM finished_events WHERE id=?1", {eventId}).empty() &&
            db->Query("SELECT 1 FROM ranking_events WHERE id=?1", {eventId}).empty())
            return Text("0");
        db->Query("INSERT INTO claims(user_id, event_id) VALUES(?1, ?2)", {r.userId, eventId});
        return Text("1");
    });
    // 15-20. Leaderboards.
    auto board = [this](const std::function<std::string(Request&)> name) {
        return [this, name](Request& r) {
            const std::string id = name(r);
            const auto rows = BoardRows(id);
            ojson info;
            const auto me = Profile(r.userId);
            info["username"] = me.first;
            info["avatar"] = me.second;
            info["score"] = 0;
            info["rank"] = 0;
            info["limit"] = 100;
            ojson list = ojson::array();
            for (size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].userId == r.userId) {
                    info["score"] = rows[i].score;
                    info["rank"] = static_cast<int>(i + 1);
                }
                if (i < 100)
                    list.push_back("XX|Nowhere|" + rows[i].userId + "|" + rows[i].name + "|" + rows[i].avatar + "|" +
                                   std::to_string(rows[i].score) + (rows[i].userId == r.userId ? "|0" : ""));
            }
            info["leaderboard"] = list;
            return JsonAnswer(info);
        };
    };
    AddRoute("GET", "/api/leaderboardseason/events", true, [this](Request&) {
        ojson list = ojson::array();
        for (auto& row : db->Query("SELECT data FROM ranking_events WHERE ranking_type=3 ORDER BY position")) list.push_back(ojson::parse(row[0]));
        return JsonAnswer(list);
    });
    AddRoute("GET", "/api/leaderboardseason/leaderboard", true, board([](Request& r) { return "season:" + r.target.query["eventId"]; }));
    AddRoute("POST", "/api/leaderboardseason/update", true, [this](Request& r) {
        const json body = ParseBody(r.http.body);
        PostScore("season:" + body.value("eventId", ""), r.userId, std::to_string(body.value("score", 0LL)));
        return Text("1");
    });
    AddRoute("GET", "/api/leaderboard/global", true, board([](Request&) { return std::string("global"); }));
    AddRoute("GET", "/api/leaderboard/country", true, board([](Request&) { return std::string("global"); }));
    AddRoute("POST", "/api/leaderboard/update", true, [this](Request& r) {
        const json body = ParseBody(r.http.body);
        PostScore("global", r.userId, std::to_string(body.value("score", 0LL)));
        return Text("1");
    });
    // 21-26. Mail: mails for everyone ("") or for one user, with each user's read and used marks.
    auto mailsOf = [this](const std::string& userId, const std::string& lang) {
        ojson list = ojson::array();
        for (auto& row : db->Query("SELECT id, title, type, meta_data FROM mails WHERE (user_id='' OR user_id=?1) AND "
                                   "(lang='' OR lang=?2) ORDER BY position",
                                   {userId, lang})) {
            ojson m;
            m["id"] = row[0];
            m["title"] = row[1];
            m["type"] = std::stoi(row[2]);
            m["read"] = !db->Query("SELECT 1 FROM mail_state WHERE user_id=?1 AND mail_id=?2 AND state='read'", {userId, row[0]}).empty();
            m["used"] = !db->Query("SELECT 1 FROM mail_state WHERE user_id=?1 AND mail_id=?2 AND state='input'", {userId, row[0]}).empty();
            m["metaData"] = row[3];
            list.push_back(m);
        }
        return list;
    };
    AddRoute("GET", "/api/mail/count/all", true, [mailsOf](Request& r) { return Text(std::to_string(mailsOf(r.userId, "").size())); });
    AddRoute("GET", "/api/mail/mailnumber", true, [mailsOf](Request& r) {
        ojson n{{"Normal", 0}, {"Reward", 0}, {"OpenLink", 0}, {"Input", 0}, {"Total", 0}};
        static const char* names[] = {"", "Normal", "Reward", "OpenLink", "Input"};
        for (const auto& m : mailsOf(r.userId, "")) {
            const int type = m.value("type", 1);
            if (type >= 1 && type <= 4) n[names[type]] = n[names[type]].get<int>() + 1;
            n["Total"] = n["Total"].get<int>() + 1;
        }
        return JsonAnswer(n);
    });
    AddRoute("GET", "/api/mail/all", true, [mailsOf](Request& r) { return JsonAnswer(mailsOf(r.userId, r.target.query["lang"])); });
    auto mailAction = [this](const std::string& state) {
        return [this, state](Request& r) {
            const std::string id = r.target.segments[3];
            if (db->Query("SELECT 1 FROM mails WHERE id=?1 AND (user_id='' OR user_id=?2)", {id, r.userId}).empty()) return Text("0");
            if (state == "input") {
                if (r.target.query["inputValue"].empty()) return Text("0");
                db->Query("INSERT OR REPLACE INTO mail_inputs(user_id, mail_id, value) VALUES(?1, ?2, ?3)",
                          {r.userId, id, Storable(r.target.query["inputValue"], "the input value")});
            }
            db->Query("INSERT OR IGNORE INTO mail_state(user_id, mail_id, state) VALUES(?1, ?2, ?3)", {r.userId, id, state});
            return Text("1");
        };
    };
    AddRoute("GET", "/api/mail/read/*", true, mailAction("read"));
    AddRoute("GET", "/api/mail/processInput/*", true, mailAction("input"));
    AddRoute("GET", "/api/mail/activated/*", true, [this](Request& r) {
        db->Query("INSERT OR IGNORE INTO triggers(user_id, trigger_point) VALUES(?1, ?2)", {r.userId, r.target.segments[3]});
        return Text("1");
    });
    // 27-29. User properties.
    AddRoute("POST", "/api/user/set", true, [this](Request& r) {
        const json body = ParseBounded(r.http.body.empty() ? "{}" : r.http.body, "properties");
        if (!body.is_object()) return Error(400, "properties must be a JSON object");
        if (body.size() > kMaxPropertiesPerRequest) return Error(413, "too many properties in one request");
        // Every value is checked before any is stored: a refused request stores nothing.
        std::vector<std::pair<std::string, std::string>> values;
        for (auto it = body.begin(); it != body.end(); ++it)
            values.emplace_back(Storable(it.key(), "a property name"), Storable(Dump(*it), "a property value"));
        for (const auto& [name, value] : values)
            db->Query("INSERT OR REPLACE INTO properties(user_id, name, value) VALUES(?1, ?2, ?3)", {r.userId, name, value});
        return Text("");
    });
    AddRoute("GET", "/api/user/properties", true, [this](Request& r) {
        ojson data = ojson::object();
        std::stringstream fields(r.target.query["fields"]);
        std::string field;
        while (std::getline(fields, field, ','))
            for (auto& row : db->Query("SELECT value FROM properties WHERE user_id=?1 AND name=?2", {r.userId, field}))
                data[field] = ojson::parse(row[0]);
        ojson a{{"data", data}, {"iapRevenue", 0.0}, {"iapCount", 0}, {"maxIAP", 0.0}, {"avgIAP", 0.0}};
        return JsonAnswer(a);
    });
    AddRoute("GET", "/api/user/inviteCount", true, [](Request&) { return Text("0"); });
    // 30. Gift codes: a code counts once per player and as often as its quota allows (-1: no quota).
    // A refusal for an unknown code names the code as it arrived, so callers see what reached us.
    AddRoute("GET", "/api/giftcode/sdk/check/*", true, [this](Request& r) {
        const std::string code = r.target.segments[4];
        auto refuse = [](const std::string& message) {
            ojson result = {{"code", 1}, {"result", {{"gift", ""}, {"giftType", 0}}}};
            if (!message.empty()) result["result"]["message"] = message;
            return JsonAnswer(result);
        };
        auto rows = db->Query("SELECT gift, gift_type, quota, used FROM gift_codes WHERE code=?1", {code});
        if (rows.empty()) return refuse("unknown code: " + code);
        if (!db->Query("SELECT 1 FROM gift_uses WHERE code=?1 AND user_id=?2", {code, r.userId}).empty())
            return refuse("This giftcode was already used");
        const long long quota = std::stoll(rows[0][2]);
        if (quota >= 0 && std::stoll(rows[0][3]) >= quota) return refuse("");
        db->Query("INSERT INTO gift_uses(code, user_id) VALUES(?1, ?2)", {code, r.userId});
        db->Query("UPDATE gift_codes SET used=used+1 WHERE code=?1", {code});
        ojson result = {{"code", 0}, {"result", {{"gift", rows[0][0]}, {"giftType", std::stoi(rows[0][1])}, {"message", ""}}}};
        return JsonAnswer(result);
    });
    // 31-34. In-house ads.
    AddRoute("GET", "/api/ads/config", true, [this](Request&) {
        return Answer{200, Dump(SeedOr("adsConfig", json{{"fileLimitCount", 60}, {"enableFirstRequestAds", true}})), "application/json"};
    });
    AddRoute("GET", "/api/ads/load", true, [this](Request& r) {
        json campaigns = SeedOr("campaigns", json::object());
        const std::string type = r.target.query["type"];
        return campaigns.contains(type) ? Answer{200, Dump(campaigns[type]), "application/json"} : Text("");
    });
    AddRoute("POST", "/api/ads/interact", true, [this](Request& r) {
        db->Query("INSERT INTO reports(user_id, kind, body) VALUES(?1, 'adsInteract', ?2)", {r.userId, Storable(r.http.body, "the report")});
        return Text("");
    });
    AddRoute("GET", "/api/ads/getAdSource", true, [this](Request&) { return Text(SeedOr("adSource", "0").get<std::string>()); });
    // Cross-promotion campaigns of the game itself (not the SDK's in-house ads): the seed's
    // "crossPromo" holds "campaigns" (the list's "result", with "{origin}" in any text standing
    // for this server) and "files" (name -> one of {"text"}, {"png": [w, h]} a real image,
    // {"pngHeader": [w, h]} only a header claiming that size, {"mp4": N} an MP4 box of N bytes,
    // {"fill": N} N bytes). Reports are stored and listed by GET /__campReports.
    AddRoute("GET", "/api/camp/get", false, [this](Request& r) {
        const json promo = SeedOr("crossPromo", json::object());
        ojson answer;
        answer["code"] = 0;
        if (promo.contains("campaigns")) {
            std::string text = Dump(promo["campaigns"]);
            const std::string origin = "http://127.0.0.1:" + std::to_string(port);
            for (size_t at; (at = text.find("{origin}")) != std::string::npos;) text.replace(at, 8, origin);
            answer["result"] = ojson::parse(text);
        }
        db->Query("INSERT INTO reports(user_id, kind, body) VALUES('', 'campList', ?1)", {Storable(r.target.rawQuery, "the query")});
        return JsonAnswer(answer);
    });
    AddRoute("POST", "/api/camp/update", false, [this](Request& r) {
        db->Query("INSERT INTO reports(user_id, kind, body) VALUES('', 'campUpdate', ?1)", {Storable(r.http.body, "the report")});
        return Text("");
    });
    AddRoute("GET", "/campfiles/*", false, [this](Request& r) {
        const json files = SeedOr("crossPromo", json::object()).value("files", json::object());
        const std::string name = r.target.segments[1];
        if (!files.contains(name)) return Text("Not Found", 404);
        return Answer{200, MakeCampFile(files[name]), "application/octet-stream"};
    });
    // 35. Creatives by name.
    AddRoute("GET", "/creatives/*", false, [this](Request& r) {
        json creatives = SeedOr("creatives", json::object());
        const std::string name = r.target.segments[1];
        if (!creatives.contains(name)) return Text("Not Found", 404);
        return Answer{200, creatives[name].get<std::string>(), "application/octet-stream"};
    });
    InstallAccountRoutes();
}

std::string LocalBackend::Impl::AccountOf(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (header.rfind(prefix, 0) != 0) return "";
    auto rows = db->Query("SELECT uid FROM account_tokens WHERE token=?1 AND valid=1", {header.substr(prefix.size())});
    return rows.empty() ? "" : rows[0][0];
}

void LocalBackend::Impl::InstallAccountRoutes() {
    // The two social sign-ins: an account name in, a social token out. Accounts are made on first
    // use, so tests and the desktop game can name any; "apple" also binds the SHA-256 of the nonce
    // the game made into the identity token, as the real provider does.
    AddRoute("POST", "/social/*/login", false, [this](Request& r) {
        const std::string provider = r.target.segments[1];
        if (provider != "facebook" && provider != "apple") return Error(404, "no such sign-in");
        const json body = ParseBody(r.http.body);
        const std::string account = body.value("account", "");
        if (account.empty() || account.size() > 64) return Error(400, "account is required (at most 64 bytes)");
        const std::string name = Storable(body.value("name", account), "the name");
        std::string nonce;
        if (provider == "apple") {
            nonce = body.value("nonce", "");
            if (nonce.size() != 64 || nonce.find_first_not_of("0123456789abcdef") != std::string::npos)
                return Error(400, "nonce must be a SHA-256 in lower-case hex");
        }
        const std::string token = RandomHex(16);
        db->Query("INSERT INTO social_tokens(token, provider, social_id, name, nonce) VALUES(?1, ?2, ?3, ?4, ?5)",
                  {token, provider, provider + ":" + account, name, nonce});
        ojson a;
        a["socialId"] = provider + ":" + account;
        a["name"] = name;
        a["token"] = token;
        if (provider == "apple") a["authorizationCode"] = RandomHex(8);
        return JsonAnswer(a);
    });
    // The auth service: a social token (and for "apple" the raw nonce) in, a user id that stays the
    // same for that social account and a token bound to it out.
    AddRoute("POST", "/auth/signin", false, [this](Request& r) {
        const json body = ParseBody(r.http.body);
        const std::string provider = body.value("provider", "");
        const std::string token = body.value("token", "");
        auto rows = db->Query("SELECT social_id, name, nonce FROM social_tokens WHERE token=?1 AND provider=?2", {token, provider});
        if (rows.empty()) return Error(401, "The supplied auth credential is malformed or has expired.");
        if (provider == "apple" && engine::Sha256Hex(body.value("rawNonce", "")) != rows[0][2])
            return Error(401, "The nonce in the identity token does not match the given nonce.");
        const std::string& socialId = rows[0][0];
        auto account = db->Query("SELECT uid, name FROM accounts WHERE provider=?1 AND social_id=?2", {provider, socialId});
        std::string uid;
        if (account.empty()) {
            uid = RandomHex(14);
            db->Query("INSERT INTO accounts(uid, provider, social_id, name) VALUES(?1, ?2, ?3, ?4)", {uid, provider, socialId, rows[0][1]});
        } else {
            uid = account[0][0];
        }
        const std::string idToken = RandomHex(24);
        db->Query("INSERT INTO account_tokens(token, uid) VALUES(?1, ?2)", {idToken, uid});
        ojson a;
        a["uid"] = uid;
        a["displayName"] = rows[0][1];
        a["idToken"] = idToken;
        return JsonAnswer(a);
    });
    // The social network's graph for the signed-in player, read with the social token: "me" (the
    // numeric id and the name the account signed in with) and the address of its picture, which
    // the picture route below serves as a PNG, as a network's picture service would.
    auto socialAccount = [this](const httplib::Request& req) -> std::optional<std::pair<std::string, std::string>> {
        const std::string header = req.get_header_value("Authorization");
        if (header.rfind("Bearer ", 0) != 0) return std::nullopt;
        auto rows = db->Query("SELECT social_id, name FROM social_tokens WHERE token=?1 AND provider='facebook'", {header.substr(7)});
        if (rows.empty()) return std::nullopt;
        return std::make_pair(SocialNumber(rows[0][0]), rows[0][1]);
    };
    AddRoute("GET", "/social/facebook/me", false, [socialAccount](Request& r) {
        const auto who = socialAccount(r.http);
        if (!who) return Error(401, "Invalid OAuth access token.");
        const std::string fields = r.target.query.count("fields") ? r.target.query["fields"] : "id,name";
        ojson a = ojson::object();
        for (const auto& f : SplitList(fields)) {
            if (f == "id") a["id"] = who->first;
            if (f == "name") a["name"] = who->second;
        }
        return JsonAnswer(a);
    });
    AddRoute("GET", "/social/facebook/me/picture", false, [this, socialAccount](Request& r) {
        const auto who = socialAccount(r.http);
        if (!who) return Error(401, "Invalid OAuth access token.");
        const uint32_t side = PictureSide(r.target.query["width"]);
        ojson data;
        data["url"] = "http://127.0.0.1:" + std::to_string(port) + "/social/facebook/pictures/" + who->first + ".png?size=" + std::to_string(side);
        data["width"] = side;
        data["height"] = side;
        data["is_silhouette"] = false;
        ojson a;
        a["data"] = data;
        return JsonAnswer(a);
    });
    // Anyone's picture by id (the network serves them without a token), in the colours of the id:
    // at the address "me/picture" gives, and as the graph's "<id>/picture" answers it.
    auto picture = [](const std::string& file, const std::string& size) {
        std::string id = file;
        if (id.size() > 4 && id.compare(id.size() - 4, 4, ".png") == 0) id.resize(id.size() - 4);
        if (id.empty() || id.size() > 20 || id.find_first_not_of("0123456789") != std::string::npos) return Error(404, "no such picture");
        const uint32_t side = PictureSide(size);
        return Answer{200, SolidPng(side, side, ColourOf(id)), "image/png"};
    };
    AddRoute("GET", "/social/facebook/pictures/*", false, [picture](Request& r) { return picture(r.target.segments[3], r.target.query["size"]); });
    AddRoute("GET", "/social/facebook/*/picture", false, [picture](Request& r) { return picture(r.target.segments[2], r.target.query["width"]); });
    AddRoute("POST", "/auth/signout", false, [this](Request& r) {
        const std::string header = r.http.get_header_value("Authorization");
        if (header.rfind("Bearer ", 0) == 0) db->Query("UPDATE account_tokens SET valid=0 WHERE token=?1", {header.substr(7)});
        return Text("");
    });
    // The cloud database: one node per user, the plain record JSON, read and written only with
    // that user's own token.
    auto node = [this](const std::function<Answer(Request&, const std::string& uid)>& then) {
        return [this, then](Request& r) {
            const std::string caller = AccountOf(r.http);
            if (caller.empty()) return Error(401, "Unauthorized");
            const std::string uid = r.target.segments[2];
            if (uid != caller) return Error(403, "Permission denied");
            return then(r, uid);
        };
    };
    AddRoute("GET", "/db/users/*", false, node([this](Request&, const std::string& uid) {
        auto rows = db->Query("SELECT body FROM nodes WHERE uid=?1", {uid});
        if (rows.empty()) return Answer{204, "", "application/json"};
        return Answer{200, rows[0][0], "application/json"};
    }));
    AddRoute("PUT", "/db/users/*", false, node([this](Request& r, const std::string& uid) {
        if (r.http.body.size() > kMaxNodeBytes) return Error(413, "the node is too large to store");
        const json record = ParseBounded(r.http.body, "the node");
        if (!record.is_object()) return Error(400, "the node must be a JSON object");
        db->Query("INSERT INTO nodes(uid, body) VALUES(?1, ?2) ON CONFLICT(uid) DO UPDATE SET body=excluded.body", {uid, r.http.body});
        return Text("");
    }));
    AddRoute("DELETE", "/db/users/*", false, node([this](Request&, const std::string& uid) {
        db->Query("DELETE FROM nodes WHERE uid=?1", {uid});
        return Text("");
    }));
}

LocalBackend::LocalBackend(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    impl_->db = std::make_unique<Db>(impl_->options.db);
    if (!impl_->options.seedFile.empty()) {
        std::ifstream in(impl_->options.seedFile);
        if (!in) throw std::runtime_error("cannot read seed file " + impl_->options.seedFile);
        impl_->seed = json::parse(in);
    }
    if (!impl_->options.logFile.empty()) {
        impl_->log.open(impl_->options.logFile, std::ios::app);
        if (!impl_->log) throw std::runtime_error("cannot open log file " + impl_->options.logFile);
    }
    impl_->LoadSeedIntoStore();
    impl_->InstallRoutes();
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->Handle(req, res); };
    // Connections are cheap to hold and workers are few: an idle or slow connection is dropped
    // after a short read time-out instead of keeping a worker for the default 5 s, and the pool
    // is larger than the core count so that a handful of them cannot starve everyone else.
    auto& server = impl_->server;
    server.set_read_timeout(kReadTimeoutSeconds, 0);
    server.set_write_timeout(kReadTimeoutSeconds, 0);
    server.set_keep_alive_timeout(kReadTimeoutSeconds);
    server.set_keep_alive_max_count(kKeepAliveMaxRequests);
    server.set_payload_max_length(kMaxBodyBytes);
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    // A connection that never sends a byte is not even handed to a worker: the kernel holds it
    // until its first data (and drops it after a few seconds without).
    server.set_socket_options([](socket_t sock) {
        httplib::default_socket_options(sock);
        const int deferSeconds = static_cast<int>(kReadTimeoutSeconds);
        setsockopt(sock, IPPROTO_TCP, TCP_DEFER_ACCEPT, &deferSeconds, sizeof deferSeconds);
    });
    impl_->server.Get(".*", handler);
    impl_->server.Post(".*", handler);
    impl_->server.Put(".*", handler);
    impl_->server.Delete(".*", handler);
}

LocalBackend::~LocalBackend() { Stop(); }

int LocalBackend::Bind() {
    int port = impl_->options.port;
    if (port == 0) {
        port = impl_->server.bind_to_any_port("127.0.0.1");
    } else if (!impl_->server.bind_to_port("127.0.0.1", port)) {
        port = -1;
    }
    if (port <= 0) throw std::runtime_error("cannot bind 127.0.0.1:" + std::to_string(impl_->options.port));
    impl_->port = port;
    return port;
}

void LocalBackend::Serve() { impl_->server.listen_after_bind(); }

void LocalBackend::Stop() { impl_->server.stop(); }

void LocalBackend::ExitNow() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->log.is_open()) impl_->log.flush();
    std::cout.flush();
    std::_Exit(0);
}

}  // namespace vornbackend
