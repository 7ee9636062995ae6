// The SDK's decoders of server answers and of its settings text: the first byte picks the decoder.
// An answer that cannot be read gives nothing (or a caught error), never a crash.
#include "FuzzSupport.h"

#include "sdk/Records.h"
#include "sdk/Serializer.h"
#include "sdk/VornJson.h"
#include "sdk/VornSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto dir = fuzzing::ScratchFolder("sdk");
    fuzzing::QuietEngine(dir);
    if (size == 0) return 0;
    const std::string text = fuzzing::Text(data + 1, size - 1);
    static vorn::ResponseResolver resolver(std::make_shared<vorn::JsonResonseResolver>());
    try {
        switch (data[0] % 6) {
            case 0: (void)vorn::VornSerializer::Deserialize<vorn::LoginResponse>(text, resolver); break;
            case 1: (void)vorn::VornSerializer::Deserialize<std::string>(text, resolver); break;
            case 2: (void)vorn::VornSerializer::Deserialize<vorn::ErrorMessage>(text, resolver); break;
            case 3: (void)vorn::ConfigResponse::FromGeneralJson(text); break;
            case 4: (void)vorn::JsonHelper::ArrayFromJson<vorn::ErrorMessage>(text); break;
            case 5: (void)vorn::VornSettingsValues::FromJson(text); break;
        }
    } catch (const std::exception&) {
        // the callers of these decoders catch what they throw
    }
    return 0;
}
