/*
 * Lists one image name per numeric /proc entry: the exe link is tried first, then the first
 * command-line argument, then comm, and a helper that cannot read its source yields nothing so the
 * next one is tried.
 */
#include "platform/posix/process_list.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/posix/file_io.h"

namespace nyxol::posix {
namespace fs = std::filesystem;

namespace {

// Only all-digit names are processes, so "1234" passes while "self" and "" do not.
bool is_process_folder(const std::string& name) {
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Keeps what follows the last slash, so "/usr/bin/app" gives "app" and "app" stays "app".
std::string file_name_of(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<std::string> executable_name(const fs::path& process) {
  std::error_code ec;
  fs::path target = fs::read_symlink(process / "exe", ec);
  if (ec || target.empty()) return std::nullopt;
  // A program whose file was replaced while it runs (an update) reads "<path> (deleted)".
  constexpr std::string_view deleted = " (deleted)";
  std::string text = target.native();
  // "/opt/run (deleted)" becomes "run". The length check leaves a target that is exactly "
  // (deleted)" untouched.
  if (text.size() > deleted.size() && text.ends_with(deleted))
    text.resize(text.size() - deleted.size());
  return file_name_of(text);
}

std::optional<std::string> first_argument_name(const fs::path& process) {
  auto cmdline = read_whole_file(process / "cmdline");
  if (!cmdline || cmdline->empty()) return std::nullopt;
  // cmdline holds NUL-separated arguments, so c_str stops at the first NUL and only argv[0] is
  // used; a trailing slash leaves an empty name, which counts as absent.
  std::string name = file_name_of(std::string_view(cmdline->c_str()));
  if (name.empty()) return std::nullopt;
  return name;
}

std::optional<std::string> command_name(const fs::path& process) {
  auto comm = read_whole_file(process / "comm");
  if (!comm || comm->empty()) return std::nullopt;
  // comm ends with a line feed, which is dropped here.
  if (comm->back() == '\n') comm->pop_back();
  return comm;
}

}  // namespace

std::vector<std::string> running_image_names(const fs::path& proc_root) {
  std::vector<std::string> names;
  std::error_code ec;
  // A read error ends the walk and keeps the names found so far; names come in directory order and
  // duplicates stay.
  for (fs::directory_iterator it(proc_root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!is_process_folder(it->path().filename().native())) continue;
    // A process may end while it is looked at; then it is simply left out.
    if (auto name = executable_name(it->path())) {
      names.push_back(std::move(*name));
    } else if (auto argument = first_argument_name(it->path())) {
      names.push_back(std::move(*argument));
    } else if (auto comm = command_name(it->path())) {
      names.push_back(std::move(*comm));
    }
  }
  return names;
}

}  // namespace nyxol::posix
