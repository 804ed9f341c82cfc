/*
 * Parses JSON text into a document or, if it is refused, gives a one-line fault with the file, the
 * place as a JSON pointer and, where known, line and column. readJsonDocument loads the bytes and
 * hands them to parseJsonDocument, which drives PlacedDomParser. That class passes parse events to
 * the library's builder and keeps its own stack of open containers beside it, from which the place
 * is read at the moment of failure. Pointers stay unescaped tokens until they are printed.
 */
#include "platform/core/json_document.h"

#include <fstream>
#include <iterator>

namespace hp {

using nlohmann::json;

std::string jsonPointerToken(std::string_view token) {
    std::string out;
    out.reserve(token.size());
    // One pass over the characters, so the '~' written for '/' is not escaped again: "a/b~c"
    // becomes "a~1b~0c".
    for (char c : token) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

JsonPointer jsonPointerChild(const JsonPointer& pointer, std::string_view key) {
    JsonPointer child = pointer;
    child.emplace_back(key);
    return child;
}

JsonPointer jsonPointerChild(const JsonPointer& pointer, std::size_t index) {
    return jsonPointerChild(pointer, std::to_string(index));
}

std::string jsonPointer(const JsonPointer& tokens) {
    // "/" stands for the whole document in messages. Otherwise the tokens "calls", "0", "op" give
    // "/calls/0/op".
    if (tokens.empty()) return "/";
    std::string out;
    for (const std::string& t : tokens) {
        out += '/';
        out += jsonPointerToken(t);
    }
    return out;
}

std::string jsonFault(const std::string& file, const JsonPointer& tokens, const std::string& message) {
    return file + ": " + jsonPointer(tokens) + ": " + message;
}

std::string jsonExceptionMessage(const std::exception& e) {
    std::string what = e.what();
    // rfind from position 0 tests for the prefix only. "[json.exception.parse_error.101] parse
    // error" keeps "parse error"; other text stays whole.
    if (what.rfind("[json.exception.", 0) == 0) {
        auto close = what.find("] ");
        if (close != std::string::npos) what = what.substr(close + 2);
    }
    return what;
}

namespace {

// Builds the value with the library's own DOM builder while keeping track of where it is, so that a fault
// can name its place, and refuses to go deeper than kMaxJsonDepth.
class PlacedDomParser final : public json::json_sax_t {
  public:
    // With false the builder reports errors by its return value instead of throwing. It writes
    // into root, which must outlive this parser.
    explicit PlacedDomParser(json& root) : dom_(root, false) {}

    bool null() override { return scalar() && dom_.null(); }
    bool boolean(bool v) override { return scalar() && dom_.boolean(v); }
    bool number_integer(number_integer_t v) override { return scalar() && dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) override { return scalar() && dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) override {
        return scalar() && dom_.number_float(v, s);
    }
    bool string(string_t& v) override { return scalar() && dom_.string(v); }
    bool binary(binary_t& v) override { return scalar() && dom_.binary(v); }

    bool start_object(std::size_t n) override { return enter(false) && dom_.start_object(n); }
    bool key(string_t& k) override {
        frames_.back().key = k;
        frames_.back().inMember = true;
        return dom_.key(k);
    }
    bool end_object() override { return leave() && dom_.end_object(); }
    bool start_array(std::size_t n) override { return enter(true) && dom_.start_array(n); }
    bool end_array() override { return leave() && dom_.end_array(); }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& ex) override {
        position_ = position;
        tokenLength_ = lastToken.size();
        message_ = jsonExceptionMessage(ex);
        syntax_ = ex.id / 100 == 1;  // parse_error ids are 1xx; out_of_range (a huge number) is 4xx
        where_ = tokens();
        return false;
    }

    // Set when the document was refused.
    const std::string& message() const { return message_; }
    bool syntax() const { return syntax_; }
    std::size_t position() const { return position_; }
    // Where the token the fault is about starts (a number too large: its first digit).
    std::size_t tokenStart() const {
        // With 12 characters read and a token of 4, the token fills places 9 to 12, so this gives
        // 9, counted from one as lineAndColumn expects.
        return tokenLength_ > 0 && position_ >= tokenLength_ ? position_ - tokenLength_ + 1 : position_;
    }
    const std::vector<std::string>& where() const { return where_; }

  private:
    struct Frame {
        bool array = false;
        std::size_t started = 0;  // elements begun (arrays)
        bool inElement = false;   // an element container is open below this frame (arrays)
        std::string key;          // the member being read (objects)
        bool inMember = false;    // between a key and the end of its value (objects)
    };

    // A value ends inside the innermost container.
    void finished() {
        if (frames_.empty()) return;
        Frame& f = frames_.back();
        if (f.array)
            f.inElement = false;
        else
            f.inMember = false;
    }
    bool scalar() {
        // A scalar begins and ends in one event, so it is counted and closed at once.
        if (!frames_.empty() && frames_.back().array) ++frames_.back().started;
        finished();
        return true;
    }
    bool enter(bool array) {
        // Tested before the push: kMaxJsonDepth open containers are allowed, the next is refused.
        // position_ stays 0 here, so the fault carries no line and column.
        if (frames_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            message_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels of lists and objects";
            where_ = tokens();
            return false;
        }
        if (!frames_.empty() && frames_.back().array) {
            ++frames_.back().started;
            frames_.back().inElement = true;
        }
        frames_.push_back({array, 0, false, {}, false});
        return true;
    }
    bool leave() {
        // Popped first, so that finished() closes the value in the container around it.
        frames_.pop_back();
        finished();
        return true;
    }
    std::vector<std::string> tokens() const {
        std::vector<std::string> out;
        out.reserve(frames_.size());
        for (const Frame& f : frames_) {
            // In [10, [5, x]] the fault at x finds the outer list with 2 begun and one open, index
            // 1, and the inner with 1 begun and none open, also index 1: "/1/1". An object between
            // members adds no token, so the fault names the object itself.
            if (f.array) {
                // The element being read: the open one, or the next one after a finished element.
                std::size_t index = f.inElement && f.started > 0 ? f.started - 1 : f.started;
                out.push_back(std::to_string(index));
            } else if (f.inMember) {
                out.push_back(f.key);
            }
        }
        return out;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<Frame> frames_;
    std::string message_;
    bool syntax_ = false;
    std::size_t position_ = 0;
    std::size_t tokenLength_ = 0;
    std::vector<std::string> where_;
};

std::string lineAndColumn(std::string_view text, std::size_t position) {
    std::size_t line = 1, column = 1;
    // The library counts the character it stopped at, so the fault is at position - 1.
    std::size_t end = position > 0 ? position - 1 : 0;
    for (std::size_t i = 0; i < end && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

// Success leaves fault alone; an empty result comes with fault set. The text "null" succeeds with
// a null value, which differs from no value.
std::optional<json> parseJsonDocument(std::string_view text, const std::string& file, std::string& fault) {
    json root;
    PlacedDomParser parser(root);
    bool ok = false;
    try {
        ok = json::sax_parse(text.begin(), text.end(), &parser);
    } catch (const std::exception& e) {
        // The parser reports its faults through parse_error; this is only a last guard.
        fault = file + ": /: " + jsonExceptionMessage(e);
        return std::nullopt;
    }
    if (ok) return root;
    std::string message = parser.message();
    if (message.empty()) message = "not valid JSON";
    if (parser.syntax()) {
        // The library's text has its own position ahead of "syntax error"; that part is cut off,
        // as the line and column worked out here go in front.
        auto pos = message.find("syntax error");
        if (pos != std::string::npos) message = message.substr(pos);
        message = "invalid JSON at " + lineAndColumn(text, parser.position()) + ": " + message;
    } else if (parser.position() > 0) {
        message += " (at " + lineAndColumn(text, parser.tokenStart()) + ")";
    }
    fault = jsonFault(file, parser.where(), message);
    return std::nullopt;
}

std::optional<json> readJsonDocument(const std::filesystem::path& path, const std::string& file,
                                     std::string& fault) {
    // Binary mode keeps line ends as stored, so that positions match the file's bytes. path is
    // what is opened; file only names it in faults.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fault = file + ": /: cannot be read";
        return std::nullopt;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        fault = file + ": /: cannot be read";
        return std::nullopt;
    }
    return parseJsonDocument(text, file, fault);
}

}  // namespace hp
