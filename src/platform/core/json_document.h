// Reading JSON text the same way in every file the game reads (scenes, prefabs, clips, controllers,
// settings, controls, runner scripts): every fault comes back as one line "file: /json/pointer: message",
// never as an exception, and no document may nest deeper than kMaxJsonDepth.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hp {

// Arrays and objects together. Deeper documents are refused before anything walks them, so nothing that
// copies, compares or prints a value can run out of stack.
constexpr int kMaxJsonDepth = 256;

// The place of a value inside a document as its reference tokens, unescaped ({"objects", "0", "name"}).
using JsonPointer = std::vector<std::string>;
// The pointer one key or index below `pointer`.
JsonPointer jsonPointerChild(const JsonPointer& pointer, std::string_view key);
JsonPointer jsonPointerChild(const JsonPointer& pointer, std::size_t index);

// One pointer token escaped ("a/b" -> "a~1b", "a~b" -> "a~0b").
std::string jsonPointerToken(std::string_view token);
// "/objects/0/name" from {"objects", "0", "name"}; "/" for the whole document.
std::string jsonPointer(const JsonPointer& tokens);
// "file: /pointer: message".
std::string jsonFault(const std::string& file, const JsonPointer& tokens, const std::string& message);

// Parses a whole document. On failure returns nullopt and sets `fault` to "file: /pointer: message", the
// pointer naming the place being read when the fault was found (bad syntax, a number too large for a double
// such as 1e400, nesting deeper than kMaxJsonDepth).
std::optional<nlohmann::json> parseJsonDocument(std::string_view text, const std::string& file,
                                                std::string& fault);
// Reads and parses a file; a file that cannot be read is a fault too ("file: /: cannot be read").
std::optional<nlohmann::json> readJsonDocument(const std::filesystem::path& path, const std::string& file,
                                               std::string& fault);

// The message of a JSON library exception without its "[json.exception.type_error.302] " prefix.
std::string jsonExceptionMessage(const std::exception& e);

}  // namespace hp
