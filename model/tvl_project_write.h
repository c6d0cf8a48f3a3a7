// model/tvl_project_write.h: replaces a project file by new bytes so that no failure and no kill
// at any moment leaves a mix of old and new content, a shortened file or no file at all.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tvl {

/// The points of a replacement a test can stop at (as a kill would).
enum class TProjectWriteStep { tempWritten, backupWritten, renamed };

/// Replaces `fileName` by `bytes`:
///  1. the old file, when there is one, must be a readable regular file (else nothing is written);
///  2. the new bytes go to a temporary file created exclusively in the same folder, flushed to disk;
///  3. with `backupName` set and an old file present, the old bytes are kept there (written the same
///     way, with the old file's modification time);
///  4. the temporary file is renamed over the old one and the folder flushed.
/// Returns "" on success, else the reason (in Russian, for the user's message); the old file is then
/// untouched and no temporary file is left. `afterStep` is called after each step (tests stop there).
std::string ReplaceProjectFile(const std::string& fileName, std::string_view bytes, const std::string& backupName,
                               const std::function<void(TProjectWriteStep)>& afterStep = {});

}  // namespace tvl
