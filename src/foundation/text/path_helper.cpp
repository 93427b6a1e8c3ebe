/*
 * Lists, copies, deletes and writes files through std::filesystem, and builds or shortens asset,
 * resource and save paths. Copying rests on the recursive listing, and the resource-path
 * conversions are passed on to StringHelper. No state is kept between calls. Filesystem errors
 * arrive as error codes: some are ignored, some logged, and a failed copy becomes a TableError.
 */
#include "foundation/text/path_helper.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <system_error>

#include "foundation/text/string_helper.h"
#include "foundation/text/table_error.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"

namespace Oakhollow {
namespace fs = std::filesystem;

namespace {
// Callers compare and cut paths by text with "/" as the separator, so "a\b" becomes "a/b" on every
// platform.
std::string Slashed(const fs::path& p) {
  std::string s = p.string();
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// Directory iteration order is unspecified; sorting keeps tool output stable from run to run.
std::vector<fs::directory_entry> Listing(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list, and an error midway ends the walk with the
  // entries read so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
  return entries;
}
}  // namespace

std::vector<std::string> PathHelper::GetPathListByFileExtension(const std::string& path, const std::string& extension,
                                                                const std::optional<std::string>& except) {
  std::vector<std::string> list;
  TraverseToGetExtensionPaths(list, path, extension, except);
  return list;
}

// Appends to `list` without clearing it, which lets the recursion share one vector.
void PathHelper::TraverseToGetExtensionPaths(std::vector<std::string>& list, const std::string& path,
                                             const std::string& extension, const std::optional<std::string>& except) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) {
    engine::Log::Info("no exist - " + path);
    return;
  }
  // The search matches anywhere in the folder's path, the starting folder included, and a match
  // drops the whole subtree. File names are not tested.
  if (except && std::regex_search(path, std::regex(*except))) return;
  std::vector<std::string> folders;
  for (const auto& entry : Listing(path)) {
    if (entry.is_directory(ec)) {
      folders.push_back(Slashed(entry.path()));
    } else if (extension.empty() || entry.path().extension() == "." + extension) {
      // The extension is given without its dot and compared case-sensitively: "png" takes "a.png"
      // but not "a.PNG".
      list.push_back(Slashed(entry.path()));
    }
  }
  // Subfolders wait until here so that a folder's own files come before those further down.
  for (const auto& folder : folders) TraverseToGetExtensionPaths(list, folder, extension, except);
}

std::string PathHelper::AssetPathByResourcePath(std::string_view resourcePath) {
  return "Assets/Resources/" + std::string(resourcePath);
}

std::string PathHelper::GetResourcePath(std::string_view originPath) { return StringHelper::GetResourcePath(originPath); }

// Removes every occurrence, not just a leading one: "a/b/a/c" with "a/" gives "b/c".
std::string PathHelper::GetUnderFolderPath(std::string_view originPath, std::string_view folderPath) {
  return StringHelper::RemoveAll(originPath, folderPath);
}

std::string PathHelper::GetResourcePathWithoutExtension(std::string_view originPath) {
  return StringHelper::GetResourcePathWithoutExtension(originPath);
}

// Whatever follows the last slash counts as a file name: "out/maps/a.txt" creates "out/maps",
// while "out/maps" creates only "out".
void PathHelper::CreateDirectoryIfNotExist(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos || slash == 0) return;
  std::error_code ec;
  fs::create_directories(path.substr(0, slash), ec);
}

// Subfolders are flattened, so two source files with the same name collide and the second throws.
// Files copied before the throw stay.
void PathHelper::CopyDirectoryFiles(const std::string& sourceFolder, const std::string& targetFolder,
                                    const std::string& extension) {
  CreateDirectoryIfNotExist(targetFolder);
  std::error_code ec;
  // The call above may have made only the parent; this makes the target folder itself.
  fs::create_directories(targetFolder, ec);
  for (const auto& file : GetPathListByFileExtension(sourceFolder, extension, std::nullopt)) {
    fs::path target = fs::path(targetFolder) / fs::path(file).filename();
    if (!fs::copy_file(file, target, fs::copy_options::none, ec)) {
      throw TableError("[PathHelper]cannot copy " + file + " to " + Slashed(target) + " : " + ec.message());
    }
  }
}

void PathHelper::DeleteFilesInDirectory(const std::string& targetFolder) {
  CreateDirectoryIfNotExist(targetFolder);
  std::error_code ec;
  // Paths are gathered before anything is removed, so the walk never runs over a tree that is
  // changing. Subfolders stay, emptied of regular files.
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(targetFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  for (const auto& f : files) fs::remove(f, ec);
}

bool PathHelper::ByteArrayToFile(const std::string& filePath, const std::vector<uint8_t>& bytes) {
  std::ofstream out(filePath, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::error_code ec(errno, std::generic_category());
    engine::Log::Error("Exception caught in process : " + ec.message());
    return false;
  }
  return true;
}

std::string PathHelper::GetFullPersistantPath(std::string_view relativePath, std::string_view fileName) {
  std::string path = engine::Paths::PersistentDataPath().string();
  if (!relativePath.empty()) {
    if (relativePath.front() != '/') path += '/';
    path += relativePath;
  }
  // The separator is added only when missing: "saves" and "saves/" both give ".../saves/a.txt" for
  // "a.txt".
  if (!relativePath.empty() && !fileName.empty() && relativePath.back() != '/') path += '/';
  path += fileName;
  return path;
}

bool PathHelper::IsExistFile(const std::string& filePath) {
  std::error_code ec;
  return fs::is_regular_file(filePath, ec);
}

bool PathHelper::IsFolder(const std::string& targetPath) {
  if (targetPath == "Assets") return false;
  // Drops the seven characters of a leading "Assets/", since the rest is looked up under the
  // resource root.
  std::string relative = targetPath.rfind("Assets/", 0) == 0 ? targetPath.substr(7) : targetPath;
  std::error_code ec;
  bool folder = fs::is_directory(engine::Paths::ResourceRoot().string() + "/" + relative, ec);
  // A path that does not exist is an ordinary "no" and is not logged.
  if (ec && ec != std::errc::no_such_file_or_directory) {
    engine::Log::Error("[tk2dSpineImporter/IsFolder]Catched exception - " + ec.message());
    return false;
  }
  return folder;
}

}  // namespace Oakhollow
