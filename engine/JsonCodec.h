#pragma once
// The one JSON codec of every record: each record lists its members once (name and pointer, in
// declaration order) and the templates below write and read them. Writing keeps that order and
// always writes every member; reading starts from the record's defaults, overwrites the members
// present and ignores the rest.
//
// A record type R makes its list known by a function found through its own namespace:
// `constexpr const auto& JsonFieldList(const R*)` returning `std::make_tuple(Field("A", &R::A), ...)`.
// A namespace with many records usually writes that function once as a template over its own
// `JsonFields<R>` specialisations.
#include "engine/JsonText.h"

#include <nlohmann/json.hpp>

#include <array>
#include <bitset>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::json {

using Json = nlohmann::ordered_json;

// A text whose JSON has a member of the wrong shape (or is no JSON at all).
class JsonFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class C, class M>
struct FieldRef {
    std::string_view name;
    M C::*member;
};

template <class C, class M>
constexpr FieldRef<C, M> Field(std::string_view name, M C::*member) {
    return {name, member};
}

template <class T>
concept JsonRecord = requires { JsonFieldList(static_cast<const T*>(nullptr)); };

// The double whose shortest text is the float's shortest text, so 5.99f is written as 5.99.
double FloatForJson(float value);
// The decimal text of a JSON number, for lenient reading of numbers into text members.
std::string NumberText(const Json& j);

template <class T>
Json ToJson(const T& value);
template <class T>
void ReadJson(const Json& j, T& out, const std::string& path);

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

[[noreturn]] void Fail(const std::string& path, const char* expected, const Json& got);

// Where a value sits in the text being read ("GameData.IIDOnBoard[3].ID"), put together only
// when a message needs it: reading allocates nothing for paths.
struct PathPart {
    const PathPart* parent = nullptr;
    const std::string* root = nullptr;  // the outermost part only
    std::string_view member;            // ".member", or
    size_t index = 0;                   // "[index]" when member is empty
};
std::string PathText(const PathPart& path);
[[noreturn]] inline void Fail(const PathPart& path, const char* expected, const Json& got) { Fail(PathText(path), expected, got); }

template <class T>
void ReadAt(const Json& j, T& out, const PathPart& path);

template <class Int, class Path>
Int ReadInteger(const Json& j, const Path& path) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) Fail(path, "a number in range", j);
            return static_cast<Int>(v);
        }
        const auto v = j.get<std::int64_t>();
        if (v < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<Int>::max()))
            Fail(path, "a number in range", j);
        return static_cast<Int>(v);
    }
    if (j.is_number_float()) {
        // Lenient: an integer member given a fraction keeps its whole part.
        // The bounds are powers of two and exact as doubles; the upper one is excluded, since the
        // double nearest the maximum may lie just above it.
        const double d = j.get<double>();
        constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::min());
        constexpr double above = std::is_signed_v<Int> ? -lowest : 2.0 * static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1);
        if (!(d > lowest - 1.0 && d < above)) Fail(path, "a number in range", j);
        return static_cast<Int>(d);
    }
    Fail(path, "a number", j);
}

}  // namespace detail

template <class T>
Json ToJson(const T& value) {
    if constexpr (JsonRecord<T>) {
        Json out = Json::object();
        std::apply([&](const auto&... f) { ((out[std::string(f.name)] = ToJson(value.*(f.member))), ...); },
                   JsonFieldList(static_cast<const T*>(nullptr)));
        return out;
    } else if constexpr (detail::IsOptional<T>::value) {
        return value ? ToJson(*value) : Json(nullptr);
    } else if constexpr (detail::IsVector<T>::value) {
        Json out = Json::array();
        for (const auto& e : value) out.push_back(ToJson(e));
        return out;
    } else if constexpr (std::is_same_v<T, bool>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return Json(FloatForJson(value));
    } else if constexpr (std::is_same_v<T, double>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return Json(value);
    } else {
        static_assert(std::is_same_v<T, std::string>, "no JSON form for this member type");
        return Json(value);
    }
}

template <class T>
void ReadJson(const Json& j, T& out, const std::string& path) {
    detail::ReadAt(j, out, detail::PathPart{nullptr, &path, {}, 0});
}

template <class T>
void detail::ReadAt(const Json& j, T& out, const PathPart& path) {
    if constexpr (JsonRecord<T>) {
        if (j.is_null()) return;
        if (!j.is_object()) Fail(path, "an object", j);
        std::apply(
            [&](const auto&... f) {
                (
                    [&] {
                        const auto it = j.find(f.name);
                        if (it != j.end()) ReadAt(*it, out.*(f.member), PathPart{&path, nullptr, f.name, 0});
                    }(),
                    ...);
            },
            JsonFieldList(static_cast<const T*>(nullptr)));
    } else if constexpr (detail::IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        typename T::value_type inner{};
        ReadAt(j, inner, path);
        out = std::move(inner);
    } else if constexpr (detail::IsVector<T>::value) {
        out.clear();
        if (j.is_null()) return;
        if (!j.is_array()) Fail(path, "an array", j);
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            typename T::value_type e{};
            ReadAt(j[i], e, PathPart{&path, nullptr, {}, i});
            out.push_back(std::move(e));
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) Fail(path, "true or false", j);
        out = j.get<bool>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) Fail(path, "a number", j);
        const double d = j.get<double>();
        // Converting a double beyond the float range is undefined; such a member is malformed.
        if (!(d >= -static_cast<double>(std::numeric_limits<T>::max()) && d <= static_cast<double>(std::numeric_limits<T>::max())))
            Fail(path, "a number in range", j);
        out = static_cast<T>(d);
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(ReadInteger<std::underlying_type_t<T>>(j, path));
    } else if constexpr (std::is_integral_v<T>) {
        out = ReadInteger<T>(j, path);
    } else {
        static_assert(std::is_same_v<T, std::string>, "no JSON form for this member type");
        if (j.is_string()) {
            out = j.get<std::string>();
        } else if (j.is_null()) {
            out.clear();
        } else if (j.is_number()) {
            out = NumberText(j);  // lenient: a number where a text belongs becomes its decimal text
        } else {
            Fail(path, "a text", j);
        }
    }
}

// Reads only what has the member's own kind: a member that is absent or of another kind keeps its
// value (a null text becomes ""), and an integer out of the member's range counts as another kind.
// Never throws. For a peer whose answers may carry members of other kinds than ours.
template <class T, class AnyJson>
void ReadJsonKeeping(const AnyJson& j, T& out) {
    if constexpr (JsonRecord<T>) {
        if (!j.is_object()) return;
        std::apply(
            [&](const auto&... f) {
                (
                    [&] {
                        const auto it = j.find(std::string(f.name));
                        if (it != j.end()) ReadJsonKeeping(*it, out.*(f.member));
                    }(),
                    ...);
            },
            JsonFieldList(static_cast<const T*>(nullptr)));
    } else if constexpr (detail::IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        typename T::value_type inner = out ? *out : typename T::value_type{};
        ReadJsonKeeping(j, inner);
        out = std::move(inner);
    } else if constexpr (detail::IsVector<T>::value) {
        if (!j.is_array()) return;
        T read;
        read.reserve(j.size());
        for (const auto& element : j) {
            typename T::value_type e{};
            ReadJsonKeeping(element, e);
            read.push_back(std::move(e));
        }
        out = std::move(read);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean()) out = j.template get<bool>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return;
        const double d = j.template get<double>();
        if (d >= -static_cast<double>(std::numeric_limits<T>::max()) && d <= static_cast<double>(std::numeric_limits<T>::max()))
            out = static_cast<T>(d);
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
        using Int = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
        if (j.is_number_unsigned()) {
            const auto v = j.template get<std::uint64_t>();
            if (std::in_range<Int>(v)) out = static_cast<T>(v);
        } else if (j.is_number_integer()) {
            const auto v = j.template get<std::int64_t>();
            if (std::in_range<Int>(v)) out = static_cast<T>(v);
        }
    } else {
        static_assert(std::is_same_v<T, std::string>, "no JSON form for this member type");
        if (j.is_string()) out = j.template get<std::string>();
        else if (j.is_null()) out.clear();
    }
}


namespace detail {

// Reads a text straight into a record, with no tree in between, for texts the tree reader takes
// as they stand. At anything else (a text that is not JSON, a member of the wrong kind, a
// duplicate member, a lenient conversion, a limit reached) it gives up with false, and the caller
// reads the text again through the tree, which decides and reports exactly as before. So a text
// read here gives the same record the tree would have given.
class TextReader {
public:
    TextReader(std::string_view text, int maxDepth);

    // The start (an optional byte-order mark) and the end (only white space left).
    bool Begin();
    bool AtEnd();

    // Consumes `c` (after white space) when it comes next.
    bool Take(char c);
    // Consumes "null" when it comes next.
    bool TakeNull();
    bool Bool(bool& out);
    // A text token: `out` views the text itself, or the reader's scratch when it had escapes;
    // valid until the next call.
    bool Text(std::string_view& out);
    // A member name and its colon.
    bool Key(std::string_view& out);

    struct Number {
        enum Kind { Unsigned, Signed, Float } kind = Unsigned;
        std::uint64_t u = 0;
        std::int64_t i = 0;
        double d = 0;
    };
    bool ReadNumber(Number& out);
    // Any value, checked and dropped.
    bool Skip();

    // One more level of nesting, within the limit.
    bool Enter() { return ++depth_ <= maxDepth_; }
    void Leave() { --depth_; }

private:
    void SkipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool Literal(std::string_view word);
    bool Unicode(unsigned& out);

    const char* p_;
    const char* end_;
    int depth_ = 0;
    int maxDepth_;
    std::string scratch_;
};

template <class T>
bool ReadText(TextReader& r, T& out);

template <class T, size_t... I>
bool ReadMemberText(TextReader& r, T& out, size_t index, std::index_sequence<I...>) {
    const auto& list = JsonFieldList(static_cast<const T*>(nullptr));
    bool ok = false;
    (void)((index == I ? (ok = ReadText(r, out.*(std::get<I>(list).member)), true) : false) || ...);
    return ok;
}

template <class Int>
bool IntegerOfNumber(const TextReader::Number& n, Int& out) {
    switch (n.kind) {
        case TextReader::Number::Unsigned:
            if (!std::in_range<Int>(n.u)) return false;
            out = static_cast<Int>(n.u);
            return true;
        case TextReader::Number::Signed:
            if (!std::in_range<Int>(n.i)) return false;
            out = static_cast<Int>(n.i);
            return true;
        case TextReader::Number::Float: {
            // As the tree reader: the whole part of a fraction, within the integer's range.
            constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::min());
            constexpr double above = std::is_signed_v<Int> ? -lowest : 2.0 * static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1);
            if (!(n.d > lowest - 1.0 && n.d < above)) return false;
            out = static_cast<Int>(n.d);
            return true;
        }
    }
    return false;
}

template <class T>
bool ReadText(TextReader& r, T& out) {
    if constexpr (JsonRecord<T>) {
        if (r.TakeNull()) return true;
        if (!r.Take('{') || !r.Enter()) return false;
        using List = std::remove_cvref_t<decltype(JsonFieldList(static_cast<const T*>(nullptr)))>;
        constexpr size_t N = std::tuple_size_v<List>;
        static const std::array<std::string_view, N> names = std::apply(
            [](const auto&... f) { return std::array<std::string_view, N>{f.name...}; }, JsonFieldList(static_cast<const T*>(nullptr)));
        std::bitset<N> seen;
        size_t next = 0;  // members usually come in declaration order: try the one after the last first
        if (!r.Take('}')) {
            for (;;) {
                std::string_view key;
                if (!r.Key(key)) return false;
                size_t index = N;
                if (next < N && names[next] == key) {
                    index = next;
                } else {
                    for (size_t k = 0; k < N; ++k)
                        if (names[k] == key) {
                            index = k;
                            break;
                        }
                }
                if (index == N) {
                    if (!r.Skip()) return false;
                } else {
                    if (seen[index]) return false;  // the tree keeps the last of duplicates: let it decide
                    seen[index] = true;
                    if (!ReadMemberText(r, out, index, std::make_index_sequence<N>{})) return false;
                    next = index + 1;
                }
                if (r.Take(',')) continue;
                if (r.Take('}')) break;
                return false;
            }
        }
        r.Leave();
        return true;
    } else if constexpr (detail::IsOptional<T>::value) {
        if (r.TakeNull()) {
            out.reset();
            return true;
        }
        typename T::value_type inner{};
        if (!ReadText(r, inner)) return false;
        out = std::move(inner);
        return true;
    } else if constexpr (detail::IsVector<T>::value) {
        out.clear();
        if (r.TakeNull()) return true;
        if (!r.Take('[') || !r.Enter()) return false;
        if (!r.Take(']')) {
            for (;;) {
                typename T::value_type e{};
                if (!ReadText(r, e)) return false;
                out.push_back(std::move(e));
                if (r.Take(',')) continue;
                if (r.Take(']')) break;
                return false;
            }
        }
        r.Leave();
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        return r.Bool(out);
    } else if constexpr (std::is_floating_point_v<T>) {
        TextReader::Number n;
        if (!r.ReadNumber(n)) return false;
        const double d = n.kind == TextReader::Number::Float ? n.d
                         : n.kind == TextReader::Number::Unsigned ? static_cast<double>(n.u)
                                                                  : static_cast<double>(n.i);
        if (!(d >= -static_cast<double>(std::numeric_limits<T>::max()) && d <= static_cast<double>(std::numeric_limits<T>::max())))
            return false;
        out = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        TextReader::Number n;
        std::underlying_type_t<T> v{};
        if (!r.ReadNumber(n) || !IntegerOfNumber(n, v)) return false;
        out = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        TextReader::Number n;
        return r.ReadNumber(n) && IntegerOfNumber(n, out);
    } else {
        static_assert(std::is_same_v<T, std::string>, "no JSON form for this member type");
        if (r.TakeNull()) {
            out.clear();
            return true;
        }
        std::string_view text;
        if (!r.Text(text)) return false;  // a number here is a lenient case: the tree reads it
        out.assign(text);
        return true;
    }
}

// Reads `text` into `out` (which holds its defaults) without a tree; false when the tree must.
template <class T>
bool ReadJsonTextDirect(std::string_view text, T& out, const engine::JsonLimits& limits = {}) {
    if (text.size() > limits.maxBytes) return false;
    TextReader r(text, limits.maxDepth);
    return r.Begin() && ReadText(r, out) && r.AtEnd();
}

}  // namespace detail

// Parses `text` and reads it into a new T (its defaults first). Throws JsonFormatError.
Json ParseJsonText(const std::string& text, const std::string& what);

template <class T>
T FromJsonText(const std::string& text, const std::string& what) {
    {
        T out{};
        if (detail::ReadJsonTextDirect(text, out)) return out;
    }
    T out{};
    ReadJson(ParseJsonText(text, what), out, what);
    return out;
}

template <class T>
T FromJson(const Json& j, const std::string& what) {
    T out{};
    ReadJson(j, out, what);
    return out;
}

// Appends the compact text of `value` straight from the record, with no JSON tree in between:
// byte for byte what ToJson(value).dump() gives. Throws JsonFormatError on a text member that is
// not UTF-8.
template <class T>
void AppendJsonText(std::string& out, const T& value) {
    if constexpr (JsonRecord<T>) {
        out.push_back('{');
        bool first = true;
        std::apply(
            [&](const auto&... f) {
                (
                    [&] {
                        if (!first) out.push_back(',');
                        first = false;
                        engine::AppendJsonString(out, f.name);
                        out.push_back(':');
                        AppendJsonText(out, value.*(f.member));
                    }(),
                    ...);
            },
            JsonFieldList(static_cast<const T*>(nullptr)));
        out.push_back('}');
    } else if constexpr (detail::IsOptional<T>::value) {
        if (value)
            AppendJsonText(out, *value);
        else
            out += "null";
    } else if constexpr (detail::IsVector<T>::value) {
        out.push_back('[');
        for (size_t i = 0; i < value.size(); ++i) {
            if (i) out.push_back(',');
            AppendJsonText(out, value[i]);
        }
        out.push_back(']');
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, float>) {
        engine::AppendJsonNumber(out, FloatForJson(value));
    } else if constexpr (std::is_same_v<T, double>) {
        engine::AppendJsonNumber(out, value);
    } else if constexpr (std::is_enum_v<T>) {
        AppendJsonText(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, value);
        out.append(buf, res.ptr);
    } else {
        static_assert(std::is_same_v<T, std::string>, "no JSON form for this member type");
        if (!engine::AppendJsonString(out, value)) throw JsonFormatError("a text that is not UTF-8 cannot be saved");
    }
}

// Compact text, members in declaration order.
template <class T>
std::string ToJsonText(const T& value) {
    // Texts of one record type are about as long each time: start with room for the last one.
    static thread_local size_t lastSize = 256;
    std::string out;
    out.reserve(lastSize + lastSize / 8);
    AppendJsonText(out, value);
    lastSize = out.size();
    return out;
}

}  // namespace engine::json
