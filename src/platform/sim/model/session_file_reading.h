#pragma once

// What the files that read a session file share (session_file.cpp, session_file_switches.cpp):
// a JSON value with the path that leads to it, for error lines, and the readers of the
// session's switches (faults, the rules of macOS, timing).

#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/model/sim_session_config.h"

namespace brellow::session_file_reading {

using Json = nlohmann::json;

// Text from the document (a key, a bundle identifier, a title) as an error line shows it:
// control characters escaped as JSON writes them, so the error stays one line, and cut after
// 64 bytes (at the start of a character; the document is valid UTF-8) with "…".
inline std::string shown(std::string_view text) {
  constexpr std::size_t kLimit = 64;
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (out.size() >= kLimit && (c & 0xC0) != 0x80) return out + "…";
    if (c < 0x20 || c == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

// A problem at a place in the document; caught at the top and turned into the error line.
struct FieldError : std::runtime_error {
  FieldError(const std::string& path, const std::string& message)
      : std::runtime_error(path + ": " + message) {}
};

// A value with the path that leads to it, for error lines.
class Field {
 public:
  Field(const Json& value, std::string path) : value_(value), path_(std::move(path)) {}

  const Json& json() const { return value_; }
  const std::string& path() const { return path_; }
  [[noreturn]] void fail(const std::string& message) const { throw FieldError(path_, message); }

  Field member(const std::string& key) const {
    return Field(value_.at(key), path_.empty() ? shown(key) : path_ + "." + shown(key));
  }
  Field element(std::size_t i) const {
    return Field(value_.at(i), path_ + "[" + std::to_string(i) + "]");
  }
  bool has(const std::string& key) const { return value_.contains(key); }

  // An object whose keys are all among `known`.
  void expectObject(std::initializer_list<const char*> known) const {
    expectObject(std::vector<std::string_view>(known.begin(), known.end()));
  }
  void expectObject(const std::vector<std::string_view>& known) const {
    if (!value_.is_object()) fail("expected an object");
    for (const auto& [key, v] : value_.items()) {
      bool ok = false;
      for (const std::string_view k : known) ok = ok || key == k;
      if (!ok) member(key).fail("unknown key");
    }
  }
  std::vector<Field> elements() const {
    if (!value_.is_array()) fail("expected an array");
    std::vector<Field> result;
    for (std::size_t i = 0; i < value_.size(); ++i) result.push_back(element(i));
    return result;
  }
  std::string text() const {
    if (!value_.is_string()) fail("expected a string");
    return value_.get<std::string>();
  }
  bool boolean() const {
    if (!value_.is_boolean()) fail("expected true or false");
    return value_.get<bool>();
  }
  double number() const {
    if (!value_.is_number()) fail("expected a number");
    return value_.get<double>();
  }
  long long integer() const {
    if (!value_.is_number_integer()) fail("expected a whole number");
    return value_.get<long long>();
  }
  std::vector<double> numbers(std::size_t count, const char* what) const {
    const std::string message = std::string("expected ") + what;
    if (!value_.is_array() || value_.size() != count) fail(message);
    std::vector<double> result;
    for (const auto& v : value_) {
      if (!v.is_number()) fail(message);
      result.push_back(v.get<double>());
    }
    return result;
  }

  // Optional members with a default.
  std::string text(const std::string& key, std::string fallback) const {
    return has(key) ? member(key).text() : fallback;
  }
  bool boolean(const std::string& key, bool fallback) const {
    return has(key) ? member(key).boolean() : fallback;
  }

 private:
  const Json& value_;
  std::string path_;
};

void readFaults(const Field& f, SimFaultSpec& faults);
void readMacRules(const Field& f, SimMacBehaviour& rules);
void readTiming(const Field& f, SimSessionConfig& config);

}  // namespace brellow::session_file_reading
