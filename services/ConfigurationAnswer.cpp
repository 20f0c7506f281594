/** @file ConfigurationAnswer.cpp */
#include "services/ConfigurationAnswer.h"

#include "engine/net/JsonReader.h"
#include "engine/runtime/Log.h"

namespace {

// Parses the server's JSON answer and picks out the values for one game. Read passes through gates
// in order: valid JSON, status 200, a data array, an entry with the wanted token, then the keys
// one after another. A gate that fails returns what has been gathered so far, so the caller may
// get an empty, partial or full answer. Values are compared and stored as JSON text, with Text
// taking the outer quotes off strings.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The token identifies the game at the server; the log gets the rest of the answer. The reader bounds the
// nesting, so the recursion is shallow.
void MaskTokens(nlohmann::json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.key() == "token_no") {
                *it = "***";
            } else {
                MaskTokens(*it);
            }
        }
    } else if (value.is_array()) {
        for (nlohmann::json& item : value) {
            MaskTokens(item);
        }
    }
}

std::string JsonText(const nlohmann::json& value) {
    // Strings from the parser are valid UTF-8; replace rather than throw should one ever not be.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

// For example, "abc" in quotes becomes abc, 12 stays 12, and a text of nothing but quotes becomes
// empty.
std::string ConfigurationAnswer::Text(std::string_view jsonText) {
    const std::size_t first = jsonText.find_first_not_of('"');
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(jsonText.substr(first, jsonText.find_last_not_of('"') - first + 1));
}

ConfigurationAnswer ConfigurationAnswer::Read(std::string_view data, std::string_view tokenNum) {
    ConfigurationAnswer answer;
    std::string error;
    std::optional<nlohmann::json> parsed = engine::JsonReader::Read(data, error);
    if (!parsed) {
        engine::Log::Warning("The configuration answer is not used: " + error);
        return answer;
    }
    {
        // The masking works on a copy, because the token in the original is still needed to find
        // the entry below.
        nlohmann::json shown = *parsed;
        MaskTokens(shown);
        engine::Log::Info("Configuration answer: " + JsonText(shown));
    }
    const nlohmann::json& document = *parsed;
    // The status is compared as JSON text: the number 200 is written as 200 and matches, while the
    // string "200" keeps its quotes and does not.
    if (!document.is_object() || !document.contains("status") ||
        Trim(JsonText(document["status"])) != "200") {
        return answer;
    }
    if (!document.contains("data") || !document["data"].is_array()) {
        return answer;
    }
    const nlohmann::json& entries = document["data"];
    engine::Log::Info(std::to_string(entries.size()));
    const nlohmann::json* entry = nullptr;
    for (const nlohmann::json& candidate : entries) {
        // Text lets a token match whether the server sends it as a number or a string: 42 and "42"
        // both give 42.
        if (candidate.is_object() && candidate.contains("token_no") &&
            Text(JsonText(candidate["token_no"])) == tokenNum) {
            entry = &candidate;
            break;
        }
    }
    if (entry == nullptr) {
        return answer;
    }
    if (!entry->contains("name")) {
        return answer;
    }
    engine::Log::Info("name==>" + Text(JsonText((*entry)["name"])));
    // The order here is the order of storing, and the loop stops at the first missing key. An
    // entry without videonet_appid therefore returns the first four values and leaves isads unset.
    static constexpr std::pair<Field, const char*> kKeys[] = {
        {Field::GameName, "name"},
        {Field::TokenNum, "token_no"},
        {Field::DisplayNetIntId, "displaynet_init"},
        {Field::DisplayNetVideoId, "displaynet_rewarded"},
        {Field::VideoNetAppID, "videonet_appid"},
        {Field::VideoNetIntID, "videonet_init"},
        {Field::VideoNetVideoID, "videonet_reward"},
    };
    for (const auto& [field, key] : kKeys) {
        if (!entry->contains(key)) {
            return answer;
        }
        answer.values.emplace_back(field, Text(JsonText((*entry)[key])));
    }
    if (!entry->contains("start_ad")) {
        return answer;
    }
    // Only the bare boolean gives 0. The string "false" still has its quotes here, so it gives 1,
    // as do null and 0.
    if (Trim(JsonText((*entry)["start_ad"])) == "false") {
        answer.isads = 0;
        engine::Log::Info("0000000000000");
    } else {
        answer.isads = 1;
        engine::Log::Info("1111111111111");
    }
    return answer;
}
