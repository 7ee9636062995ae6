// The start-up load over any main save: the first byte chooses what the rest is (a record text to
// be scrambled as a save would be, or the file's raw bytes) and whether a good backup lies beside
// it. Whatever the bytes, the load must end with a usable record and never throw.
#include "FuzzSupport.h"

#include "foundation/DataController.h"
#include "foundation/SaveFiles.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto dir = fuzzing::ScratchFolder("save");
    auto& eng = fuzzing::QuietEngine(dir);
    static game::DataController* dc = [&] {
        auto* c = engine::GameObject::Create("DataController")->AddComponent<game::DataController>();
        eng.Step(0.016);
        c->PrepareGameData();
        return c;
    }();
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const std::string rest = fuzzing::Text(data + 1, size - 1);

    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(entry.path(), ec);
    engine::Settings::Instance().DeleteAll();
    if (mode & 2) engine::Settings::Instance().SetInt("CURRENT_PLAYER_LEVEL", 1 + (mode >> 4));
    {
        std::ofstream out(dir / game::SaveFiles::kMainFile, std::ios::binary);
        out << ((mode & 1) ? rest : game::SaveFiles::Scramble(rest));
    }
    if (mode & 4) {
        game::GameData backup;
        backup.Level = 3;
        backup.IIDOnBoard.emplace_back("1_1_1", game::Point(1, 1));
        game::SaveFiles::Write(dir / game::SaveFiles::kBackupFile, backup.ToJsonText());
    }

    if (!(mode & 1)) fuzzing::CheckDirectReader<game::GameData>("GameData", rest);
    try {
        dc->LoadLocalData();
    } catch (...) {
        fuzzing::Broken("the load threw");
    }
    if (!dc->isInitData) fuzzing::Broken("the load did not finish");
    const game::GameData& record = dc->GetGameData();
    // Whatever was loaded writes the text the JSON tree would, and reads back to the same text.
    std::string text;
    try {
        text = record.ToJsonText();
    } catch (const engine::json::JsonFormatError&) {
        return 0;  // a text member that is not UTF-8 cannot have come from a save; nothing to compare
    }
    if (text != engine::json::ToJson(record).dump()) fuzzing::Broken("the direct writer differs from the tree");
    if (game::GameData::FromJsonText(text).ToJsonText() != text) fuzzing::Broken("a loaded record does not read back");
    return 0;
}
