#pragma once
// Answer decoding (bytes to the caller's type) and request encoding (records to body bytes).
#include "engine/Text.h"
#include "sdk/Records.h"
#include "sdk/RequestInfo.h"
#include "sdk/VornJson.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace vorn {

template <class T>
class IResponseFormatter {
public:
    virtual ~IResponseFormatter() = default;
    virtual std::optional<T> Deserialize(const std::string& bytes) = 0;
};

// The UTF-8 text of the bytes; "" for an empty body or bytes that are not UTF-8.
class StringFormatter final : public IResponseFormatter<std::string> {
public:
    std::optional<std::string> Deserialize(const std::string& bytes) override;
};

// The flat record codec; none for an empty body, an exception for an unreadable one.
template <FlatRecord T>
class JsonFormatter final : public IResponseFormatter<T> {
public:
    std::optional<T> Deserialize(const std::string& bytes) override {
        if (bytes.empty()) return std::nullopt;
        return flat::Read<T>(bytes);
    }
};

class IVornResponseResolver {
public:
    virtual ~IVornResponseResolver() = default;
    virtual std::shared_ptr<IResponseFormatter<LoginResponse>> GetLoginResponseFormatter() = 0;
};

class JsonResonseResolver final : public IVornResponseResolver {
public:
    JsonResonseResolver() : loginResponseJsonFormatter(std::make_shared<JsonFormatter<LoginResponse>>()) {}
    std::shared_ptr<IResponseFormatter<LoginResponse>> GetLoginResponseFormatter() override {
        return loginResponseJsonFormatter;
    }
    std::shared_ptr<IResponseFormatter<LoginResponse>> loginResponseJsonFormatter;
};

// Picks the formatter of an answer type: text 0, LoginResponse 1, anything else the flat codec.
class ResponseResolver {
public:
    explicit ResponseResolver(std::shared_ptr<IVornResponseResolver> resolver) : responseResolver(std::move(resolver)) {}

    template <class T>
    static constexpr int Lookup() {
        if constexpr (std::is_same_v<T, std::string>) return 0;
        else if constexpr (std::is_same_v<T, LoginResponse>) return 1;
        else return -1;
    }

    template <class T>
    std::shared_ptr<IResponseFormatter<T>> GetFormatter() {
        if constexpr (Lookup<T>() == 0) return std::make_shared<StringFormatter>();
        else if constexpr (Lookup<T>() == 1) return responseResolver->GetLoginResponseFormatter();
        else return std::make_shared<JsonFormatter<T>>();
    }

    std::shared_ptr<IVornResponseResolver> responseResolver;
};

void LogDeserializeFailure(const std::string& typeName, const std::string& message);

namespace VornSerializer {
// Decodes with the resolver's formatter; a failure writes the decoding error line (always) and
// gives none.
template <class T>
std::optional<T> Deserialize(const std::string& bytes, ResponseResolver& resolver) {
    try {
        return resolver.GetFormatter<T>()->Deserialize(bytes);
    } catch (const std::exception& e) {
        LogDeserializeFailure(engine::text::Demangle(typeid(T).name()), DescribeFailure(e));
    } catch (...) {
        LogDeserializeFailure(engine::text::Demangle(typeid(T).name()), "unknown error");
    }
    return std::nullopt;
}
}  // namespace VornSerializer

// Request records sent as flat JSON.
class ISerializableObject {
public:
    virtual ~ISerializableObject() = default;
    virtual OrderedJson ToFlatJson() const = 0;
};

class IVornRequestResolver {
public:
    virtual ~IVornRequestResolver() = default;
    virtual void Resolve(RequestInfo& requestInfo, const std::vector<EventItem>& events) = 0;
    virtual void Resolve(RequestInfo& requestInfo, const LoginInfo& loginInfo) = 0;
    virtual void Resolve(RequestInfo& requestInfo, const ISerializableObject& record) = 0;
};

class VornRequestResolver final : public IVornRequestResolver {
public:
    void Resolve(RequestInfo& requestInfo, const std::vector<EventItem>& events) override;
    void Resolve(RequestInfo& requestInfo, const LoginInfo& loginInfo) override;
    void Resolve(RequestInfo& requestInfo, const ISerializableObject& record) override;
};

// The batch body: a JSON array of the events in order.
std::string EventBatchBody(const std::vector<EventItem>& events);

}  // namespace vorn
