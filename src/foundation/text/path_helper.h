#pragma once
// File and resource-path utilities of the shared library. The game itself uses the resource-path forms;
// the rest serves the authoring tools.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Oakhollow {

class PathHelper {
 public:
  // `extension` empty: every file. `except`: a regular expression; a folder whose path matches is skipped.
  static std::vector<std::string> GetPathListByFileExtension(const std::string& path, const std::string& extension,
                                                             const std::optional<std::string>& except);
  static void TraverseToGetExtensionPaths(std::vector<std::string>& list, const std::string& path,
                                          const std::string& extension, const std::optional<std::string>& except);
  static std::string AssetPathByResourcePath(std::string_view resourcePath);
  static std::string GetResourcePath(std::string_view originPath);
  static std::string GetUnderFolderPath(std::string_view originPath, std::string_view folderPath);
  static std::string GetResourcePathWithoutExtension(std::string_view originPath);
  static void CreateDirectoryIfNotExist(const std::string& path);
  // Throws TableError when a target file already exists.
  static void CopyDirectoryFiles(const std::string& sourceFolder, const std::string& targetFolder,
                                 const std::string& extension);
  static void DeleteFilesInDirectory(const std::string& targetFolder);
  static bool ByteArrayToFile(const std::string& filePath, const std::vector<uint8_t>& bytes);
  static std::string GetFullPersistantPath(std::string_view relativePath, std::string_view fileName);
  static bool IsExistFile(const std::string& filePath);
  static bool IsFolder(const std::string& targetPath);
};

}  // namespace Oakhollow
