// model/tvl_project_write.h: replaces a project file by new bytes so that no failure and no kill
// at any moment leaves a mix of old and new content, a shortened file or no file at all.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

/// The points of a replacement a test can stop at (as a kill would).
enum class TProjectWriteStep { tempWritten, backupWritten, renamed };

/// Replaces `fileName` by `bytes`:
///  1. the old file, when there is one, must be a readable regular file (else nothing is written);
///  2. the new bytes go to a temporary file created exclusively in the same folder, flushed to disk;
///  3. with `backupName` set and an old file present, the old bytes are kept there (written the same
///     way, with the old file's modification time);
///  4. the temporary file is renamed over the old one and the folder flushed.
/// The new file and the backup keep the old file's permissions and group.
/// Returns "" on success, else the reason (in Russian, for the user's message); the old file is then
/// untouched and no temporary file is left. `afterStep` is called after each step (tests stop there).
/// When a folder (or anything but a file or a link) stands at `backupName`, the file is replaced
/// without a backup and, with `backupNotKept` given, the reason is put there (else it is "").
std::string ReplaceProjectFile(const std::string& fileName, std::string_view bytes, const std::string& backupName,
                               const std::function<void(TProjectWriteStep)>& afterStep = {},
                               std::string* backupNotKept = nullptr);

/// Writes `bytes` as the file `fileName` (made as the umask says) through an exclusively created
/// temporary file renamed over it: a link standing there is replaced, not written through. "" on
/// success, else the reason.
/// With `rightsOf` naming a regular file, the new file takes no more rights than that file gives
/// (the owner keeps reading and writing) and its group.
std::string WriteFileNoFollow(const std::string& fileName, std::string_view bytes, const std::string& rightsOf = {});

/// Copies the regular file `from` to `to` with its permissions, group and modification time, through
/// an exclusively created temporary file renamed over `to`: whatever stands at `to` (a file, or a
/// link planted there) is replaced, and no link is written through. "" on success, else the reason;
/// `to` is then as it was.
std::string CopyFileNoFollow(const std::string& from, const std::string& to);

/// The temporary copies a writer makes beside a file are named "." + the file's name + "." + this
/// computer's name (TempCopyHostName) + "." + the writer's process number + "." + six characters.
std::string TempCopyHostName();

/// Removes the temporary files that a writer of `fileName` or of its backup ("<name>.BAK") left
/// beside it when it was killed: only those written on this computer whose writer process is gone.
/// Copies named by another computer are never touched (its processes cannot be asked). Returns the
/// names removed.
std::vector<std::string> RemoveDeadWritersLeftovers(const std::string& fileName);

}  // namespace tvl
