/** @file AllowanceFit.cpp A JSON walk that knows where each value's text lies, for edits in place. */
#include "app/AllowanceFit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

namespace kestrova {

namespace {

// Walks a JSON text, noting where the numbers at the wanted pointers lie. Only as strict as it must be to
// find them: the content was read and validated before it is edited.
class Walker {
public:
    // Both arguments are held by reference and must outlive the walker. The spans in found are
    // offsets into this text and hold only while it stays unchanged.
    Walker(const std::string& text, const std::map<std::string, float>& wanted)
        : text_(text), wanted_(wanted) {}

    bool Run(std::string& why) {
        // The root's pointer is the empty string. After the root value only white space may
        // follow: "{} x" stops at offset 3 and is reported as character 4, counted from one.
        if (!Value("") || (Skip(), at_ != text_.size())) {
            why = "packs.json is not JSON where its character " + std::to_string(at_ + 1) + " is";
            return false;
        }
        return true;
    }

    // Where each wanted number's text begins and ends, by pointer.
    std::map<std::string, std::pair<std::size_t, std::size_t>> found;

private:
    void Skip() {
        // The cast matters: std::isspace is undefined for negative values, which a plain char can
        // hold for bytes beyond ASCII.
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) != 0) {
            ++at_;
        }
    }

    // Expects at_ on the opening quote and leaves it just past the closing one. Keys are collected
    // in out; string values pass null and are only stepped over.
    bool String(std::string* out) {
        if (at_ >= text_.size() || text_[at_] != '"') {
            return false;
        }
        ++at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            // Steps onto the character after the backslash, so an escaped quote does not end the
            // string. At the very end of the text this can carry at_ one past the size, which is
            // why the check below uses >=.
            if (text_[at_] == '\\') {
                ++at_;
            }
            if (out != nullptr && at_ < text_.size()) {
                *out += text_[at_];
            }
            ++at_;
        }
        if (at_ >= text_.size()) {
            return false;
        }
        ++at_;
        return true;
    }

    // Escapes a key for use in a JSON Pointer, where '/' separates the parts: "a/b" becomes
    // "a~1b". Going character by character keeps the '~' of an escape from being escaped again.
    static std::string Escaped(const std::string& key) {
        std::string out;
        for (const char c : key) {
            out += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        }
        return out;
    }

    // Reads one value of any kind from at_ and leaves at_ just past it; pointer is that value's
    // own path. It calls itself for members and elements, with depth_ bounding the recursion: the
    // root is level 1, and level 65 fails.
    bool Value(const std::string& pointer) {
        if (++depth_ > kMaxDepth) {
            return false;
        }
        Skip();
        if (at_ >= text_.size()) {
            return false;
        }
        bool ok = true;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            Skip();
            // The empty object is handled apart because the loop insists on a key. For the same
            // reason a comma before the closing brace fails.
            if (at_ < text_.size() && text_[at_] == '}') {
                ++at_;
            } else {
                while (ok) {
                    Skip();
                    std::string key;
                    ok = String(&key);
                    Skip();
                    // The order of the conditions carries the parsing: the bounds check guards the
                    // read, at_++ steps past the colon, and only then is the member's value read.
                    ok = ok && at_ < text_.size() && text_[at_++] == ':' &&
                         Value(pointer + "/" + Escaped(key));
                    Skip();
                    if (!ok || at_ >= text_.size() || text_[at_] != ',') {
                        break;
                    }
                    ++at_;
                }
                ok = ok && at_ < text_.size() && text_[at_++] == '}';
            }
        } else if (c == '[') {
            ++at_;
            Skip();
            if (at_ < text_.size() && text_[at_] == ']') {
                ++at_;
            } else {
                for (std::size_t i = 0; ok; ++i) {
                    // Elements are named by their index from zero, so the third element of "/a" is
                    // "/a/2".
                    ok = Value(pointer + "/" + std::to_string(i));
                    Skip();
                    if (!ok || at_ >= text_.size() || text_[at_] != ',') {
                        break;
                    }
                    ++at_;
                }
                ok = ok && at_ < text_.size() && text_[at_++] == ']';
            }
        } else if (c == '"') {
            ok = String(nullptr);
        } else {
            const std::size_t begin = at_;
            // Takes numbers, true, false and null alike as one run of characters, without checking
            // their spelling. An empty run, as at a stray comma, fails below.
            while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) != 0 ||
                                          text_[at_] == '-' || text_[at_] == '+' || text_[at_] == '.')) {
                ++at_;
            }
            ok = at_ > begin;
            const bool number =
                ok && (std::isdigit(static_cast<unsigned char>(text_[begin])) != 0 || c == '-');
            if (number && wanted_.count(pointer) != 0) {
                // The end is one past the last character. If an object repeats a key, the later
                // number's place replaces the earlier one.
                found[pointer] = {begin, at_};
            }
        }
        --depth_;
        return ok;
    }

    static constexpr int kMaxDepth = 64;
    const std::string& text_;
    const std::map<std::string, float>& wanted_;
    std::size_t at_ = 0;
    int depth_ = 0;
};

std::string NumberText(float value) {
    char text[32];
    // Values within 0.0001 of a whole number are written without decimals, others with one:
    // 45.00005 gives "45", 12.34 gives "12.3".
    if (std::fabs(value - std::round(value)) < 1e-4f) {
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    } else {
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    }
    return text;
}

} // namespace

// A quarter more than the slowest time plus ten seconds, rounded up to a multiple of 5: 60 gives
// 85 and stays, 61 gives 86.25 and becomes 90. The small subtraction keeps a rounding error just
// above a multiple from costing another 5 seconds.
float FittedAllowance(float slowestSeconds) {
    const float fitted = slowestSeconds * 1.25f + 10.0f;
    return std::ceil(fitted / 5.0f - 1e-4f) * 5.0f;
}

// Either every value is replaced or text is left untouched: the edits go into a copy that takes
// its place only at the end. On failure why says what stopped it.
bool ReplaceNumbers(std::string& text, const std::map<std::string, float>& values, std::string& why) {
    Walker walker(text, values);
    if (!walker.Run(why)) {
        return false;
    }
    for (const auto& [pointer, value] : values) {
        if (walker.found.count(pointer) == 0) {
            why = "packs.json has no number at " + pointer;
            return false;
        }
    }
    // From the end, so that the places found before stay where they are.
    std::string edited = text;
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::string>> edits;
    for (const auto& [pointer, span] : walker.found) {
        // The lookup with at cannot fail, since the walker records only pointers that are keys of
        // values.
        edits.push_back({span, NumberText(values.at(pointer))});
    }
    std::sort(edits.begin(), edits.end(),
              [](const auto& a, const auto& b) { return a.first.first > b.first.first; });
    for (const auto& [span, number] : edits) {
        edited.replace(span.first, span.second - span.first, number);
    }
    text = std::move(edited);
    return true;
}

} // namespace kestrova
