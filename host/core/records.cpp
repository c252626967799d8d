/*
 * Writes the host's records as compact JSON and reads the page's install options. ObjectWriter
 * appends members to a string that starts as "{", so keys follow the order of the calls in each
 * to_json, and empty optionals are written as null rather than left out. Nested records reuse
 * their own to_json. read_install_options collects pointers to the given values in a table indexed
 * like option_fields, from either an array or an object; from_values then type-checks them and
 * builds the options.
 */
#include "core/records.h"

#include <array>

namespace nyxol::core {

namespace {

// Builds one compact JSON object; members appear in the order they are added.
class ObjectWriter {
 public:
  // A comma is needed only once something follows the opening brace. The json text is inserted as
  // given, so callers pass text that is already quoted or literal.
  ObjectWriter& raw(std::string_view key, std::string_view json) {
    if (out_.size() > 1) out_ += ',';
    out_ += json::quote(key);
    out_ += ':';
    out_ += json;
    return *this;
  }
  ObjectWriter& text(std::string_view key, std::string_view value) {
    return raw(key, json::quote(value));
  }
  ObjectWriter& flag(std::string_view key, bool value) {
    return raw(key, value ? "true" : "false");
  }
  ObjectWriter& integer(std::string_view key, std::int64_t value) {
    return raw(key, std::to_string(value));
  }
  template <class T, class Write>
  ObjectWriter& optional(std::string_view key, const std::optional<T>& value, Write write) {
    // An empty optional still writes its key, with null, so every key stays present.
    return raw(key, value ? write(*value) : std::string("null"));
  }
  std::string finish() { return out_ + '}'; }

 private:
  std::string out_ = "{";
};

}  // namespace

std::string to_json(const ExistingInstall& record) {
  return ObjectWriter().text("version", record.version).text("dir", record.dir).finish();
}

std::string to_json(const FinishedEvent& record) {
  return ObjectWriter()
      .flag("ok", record.ok)
      .integer("code", record.code)
      .optional("dir", record.dir, [](const std::string& dir) { return json::quote(dir); })
      .finish();
}

std::string to_json(const ProgressEvent& record) {
  return ObjectWriter()
      .text("phase", record.phase)
      .optional("progress", record.progress, [](double p) { return json::number(p); })
      .finish();
}

std::string to_json(const SetupInfo& record) {
  // Example: with update false and no existing install, the text begins {"mode":"install", and
  // later carries "existing":null.
  return ObjectWriter()
      .text("mode", record.update ? "update" : "install")
      .text("version", record.version)
      .text("product", record.product)
      .text("language", record.language)
      .text("defaultDir", record.default_dir)
      .optional("existing", record.existing, [](const ExistingInstall& e) { return to_json(e); })
      .flag("launcherRunning", record.launcher_running)
      .integer("requiredMb", record.required_mb)
      .optional("freeMb", record.free_mb, [](std::int64_t mb) { return std::to_string(mb); })
      .flag("hasPayload", record.has_payload)
      .flag("running", record.running)
      .optional("installDir", record.install_dir,
                [](const std::string& dir) { return json::quote(dir); })
      .optional("finished", record.finished, [](const FinishedEvent& f) { return to_json(f); })
      .finish();
}

namespace {

// One accepted key. Its position in option_fields is also its position in the array form and in
// OptionValues.
struct OptionField {
  std::string_view key;
  json::Type type;
  bool required = true;
};
// `launchAfter` came later: a page that does not send it asks for no launcher.
constexpr std::array<OptionField, 5> option_fields{{
    {"dir", json::Type::string},
    {"desktopShortcut", json::Type::boolean},
    {"startMenuShortcut", json::Type::boolean},
    {"language", json::Type::string},
    {"launchAfter", json::Type::boolean, false},
}};
// The required entries are the first four of option_fields, so an array shorter than this lacks
// one of them.
constexpr std::size_t required_fields = 4;
using OptionValues = std::array<const json::Value*, option_fields.size()>;

Error wrong_type(const OptionField& field, const json::Value& found) {
  return Error{"invalid type for field `" + std::string(field.key) + "`: expected " +
               std::string(json::type_name(field.type)) + ", found " +
               std::string(json::type_name(found.type()))};
}

// The values in table order, once each given one has been found and type-checked.
Result<InstallOptions> from_values(const OptionValues& values) {
  // Only values that were given are checked; an absent optional one stays null.
  for (std::size_t i = 0; i < option_fields.size(); ++i) {
    if (values[i] && !values[i]->is(option_fields[i].type)) {
      return wrong_type(option_fields[i], *values[i]);
    }
  }
  // Indexes 0 to 3 are non-null here: the array path takes at least four items, and the object
  // path has already rejected missing required keys. An absent launchAfter reads as false.
  return InstallOptions{values[0]->as_string(), values[1]->as_bool(), values[2]->as_bool(),
                        values[3]->as_string(), values[4] && values[4]->as_bool()};
}

}  // namespace

Result<InstallOptions> read_install_options(const json::Value& value) {
  // Entries start null; a null entry means the key was not given.
  OptionValues values{};
  if (value.is(json::Type::array)) {
    const json::Array& items = value.as_array();
    // Example: three items are refused here, five fill every entry, and four leave launchAfter
    // null.
    if (items.size() < required_fields || items.size() > option_fields.size()) {
      return Error{"invalid length " + std::to_string(items.size()) + ", expected 4 or 5 values"};
    }
    for (std::size_t i = 0; i < items.size(); ++i) values[i] = &items[i];
    return from_values(values);
  }
  if (!value.is(json::Type::object)) {
    return Error{"invalid type: expected object, found " +
                 std::string(json::type_name(value.type()))};
  }
  // Keys outside the table match nothing and are skipped.
  for (const json::Member& member : value.as_object()) {
    for (std::size_t i = 0; i < option_fields.size(); ++i) {
      if (member.first != option_fields[i].key) continue;
      // A key seen a second time fails the whole read instead of overriding the first value.
      if (values[i]) return Error{"duplicate field `" + member.first + "`"};
      values[i] = &member.second;
    }
  }
  for (std::size_t i = 0; i < option_fields.size(); ++i) {
    if (!values[i] && option_fields[i].required) {
      return Error{"missing field `" + std::string(option_fields[i].key) + "`"};
    }
  }
  return from_values(values);
}

}  // namespace nyxol::core
