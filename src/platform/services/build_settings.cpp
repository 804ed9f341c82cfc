/*
 * Turns settings text into a BuildSettings, or throws a SettingsError at the first fault found.
 * load() reads the whole file and passes it to parse(), which opens one SectionReader per section,
 * pulls each value through a typed getter and then calls finish(). The getters go through get(),
 * which records the key as used. finish() compares that record with the keys in the section, so it
 * has to come after the last getter.
 */
#include "platform/services/build_settings.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/json_document.h"
#include "platform/services/web_address.h"

namespace hp {
namespace {

using nlohmann::json;

// Reads one section, remembering which keys were used so that leftovers can be reported.
class SectionReader {
  public:
    // Keeps a reference to the source name and a pointer into root, so both must outlive the
    // reader; parse() holds them for its whole run.
    SectionReader(const json& root, std::string section, const std::string& source)
        : source_(source), section_(std::move(section)) {
        const auto found = root.find(section_);
        if (found == root.end()) fail(section_, "is missing");
        if (!found->is_object()) fail(section_, "must be an object");
        object_ = &*found;
    }

    std::string text(const std::string& key) {
        const json& value = get(key);
        if (!value.is_string()) fail(path(key), "must be a string (found " + value.dump() + ")");
        return value.get<std::string>();
    }

    std::string webAddress(const std::string& key) {
        std::string address = text(key);
        if (auto problem = webAddressProblem(address)) fail(path(key), "is not a web address: " + *problem);
        return address;
    }

    std::string fileName(const std::string& key) {
        std::string name = text(key);
        // Both kinds of slash are refused whatever the platform, so "logs/a.jsonl" fails. Only the
        // exact names "." and ".." are refused for their dots; "a..b" passes.
        if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
            fail(path(key), "must be a plain file name (found \"" + name + "\")");
        }
        return name;
    }

    bool flag(const std::string& key) {
        const json& value = get(key);
        if (!value.is_boolean()) fail(path(key), "must be true or false (found " + value.dump() + ")");
        return value.get<bool>();
    }

    double number(const std::string& key, double low, double high) {
        const json& value = get(key);
        if (!value.is_number()) fail(path(key), "must be a number (found " + value.dump() + ")");
        const double number = value.get<double>();
        // Written as a negated in-range test so that a NaN, for which every such comparison is
        // false, would be refused too. Both ends are allowed: a fillRate of 0 or 1 passes, 1.01
        // does not.
        if (!(number >= low && number <= high)) {
            fail(path(key), "must be from " + json(low).dump() + " to " + json(high).dump() + " (found " +
                                value.dump() + ")");
        }
        return number;
    }

    void finish() const {
        for (const auto& [key, value] : object_->items()) {
            // A key misspelt in place of the right one has already failed in get() as missing.
            // What is caught here is an extra key beside a complete set.
            if (used_.count(key) == 0) fail(path(key), "is not a known setting");
        }
    }

  private:
    const json& get(const std::string& key) {
        const auto found = object_->find(key);
        if (found == object_->end()) fail(path(key), "is missing");
        used_.insert(key);
        return *found;
    }

    std::string path(const std::string& key) const { return section_ + "." + key; }

    // "file: /ads/fillRate: \"ads.fillRate\" must be a number": the pointer, then the setting by name.
    [[noreturn]] void fail(const std::string& key, const std::string& what) const {
        std::vector<std::string> tokens;
        // Splits the name at its dots: for "ads.fillRate" the dot is at 3, so the first token is
        // "ads" and the second starts at 4, "fillRate". A bare section name has no dot and gives a
        // single token.
        for (std::size_t start = 0;;) {
            std::size_t dot = key.find('.', start);
            tokens.push_back(key.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        throw SettingsError(jsonFault(source_, tokens, "\"" + key + "\" " + what));
    }

    const std::string& source_;
    std::string section_;
    const json* object_ = nullptr;
    std::set<std::string> used_;
};

}  // namespace

BuildSettings BuildSettings::parse(std::string_view text, const std::string& sourceName) {
    std::string fault;
    std::optional<json> parsed = parseJsonDocument(text, sourceName, fault);
    if (!parsed) throw SettingsError(fault);
    const json& root = *parsed;
    if (!root.is_object()) throw SettingsError(sourceName + ": /: the top level must be an object");

    BuildSettings settings;
    SectionReader pages(root, "pages", sourceName);
    settings.pages.gameStorePage = pages.webAddress("gameStorePage");
    settings.pages.makerStoreListing = pages.webAddress("makerStoreListing");
    settings.pages.privacyPolicy = pages.webAddress("privacyPolicy");
    settings.pages.sceneLink = pages.webAddress("sceneLink");
    pages.finish();

    // Upper bound for the settings given in seconds, one hour. fillRate is a chance and has its
    // own range.
    constexpr double kLongest = 3600.0;
    SectionReader ads(root, "ads", sourceName);
    settings.ads.testMode = ads.flag("testMode");
    settings.ads.appId = ads.text("appId");
    settings.ads.appKey = ads.text("appKey");
    settings.ads.loadDelaySeconds = ads.number("loadDelaySeconds", 0.0, kLongest);
    settings.ads.fillRate = ads.number("fillRate", 0.0, 1.0);
    settings.ads.rewardedVideoSeconds = ads.number("rewardedVideoSeconds", 0.0, kLongest);
    settings.ads.displaySeconds = ads.number("displaySeconds", 0.0, kLongest);
    ads.finish();

    SectionReader analytics(root, "analytics", sourceName);
    settings.analytics.dependencyCheckSeconds = analytics.number("dependencyCheckSeconds", 0.0, kLongest);
    settings.analytics.logFile = analytics.fileName("logFile");
    analytics.finish();
    return settings;
}

BuildSettings BuildSettings::load(const std::filesystem::path& file) {
    // Binary mode passes the bytes to the parser as they are, with no newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SettingsError(file.string() + ": /: cannot be read");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw SettingsError(file.string() + ": /: cannot be read");
    return parse(text, file.string());
}

}  // namespace hp
