// Where an export writes and how it replaces its target. The export is
// written into a new file beside the target, named
// ".<name>.schemon-export-<host>-<pid>.unfinished", and renamed onto the
// target only when it is complete and on disk, so that a failed or killed
// export leaves the previous file as it was. A symbolic link is followed
// and the file it names is replaced; the link stays. Targets that cannot be
// replaced that way (a directory, a device, a fifo, the database itself, a
// directory without room for a new file) are refused before anything is
// written. Leftovers of killed exports of the same target are removed by
// the next export once their writer is gone.
#ifndef SCHEMON_TRANSFER_EXPORT_TARGET_H_
#define SCHEMON_TRANSFER_EXPORT_TARGET_H_

#include <sys/types.h>

#include <string>

struct ExportTarget {
  std::string path;        // the file replaced, symbolic links followed
  std::string directory;   // the directory of path
  std::string unfinished;  // the file the export writes
  bool keep_mode = false;  // the finished file takes mode, the
  mode_t mode = 0;         // permissions of the file it replaces
};

// Resolves file, checks that it can be replaced whole and creates the
// (empty) unfinished file beside it, with the permissions of the file it
// will replace (0644 less the umask for a new one). database_file is the
// file of the connected database, or empty. On refusal prints
// "ERROR: unable to open output file" and the reason on the next line, and
// returns false; nothing was created or changed.
bool PrepareExportTarget(const char* file, const std::string& database_file,
                         ExportTarget* target);

// Removes the leftovers of exports of the same target written on this host
// by processes that no longer run (and their SQLite journals). Failures are
// ignored: a leftover that stays is removed by a later export.
void RemoveExportLeftovers(const ExportTarget& target);

// Writes the finished file to disk, renames it onto the target and writes
// the directory to disk. Prints the failure and returns false; the target
// is then as it was, unless only the directory's write failed.
bool CommitExportTarget(const ExportTarget& target);

// Removes the unfinished file and its SQLite journal.
void DiscardExportTarget(const ExportTarget& target);

// While it lives, an interrupt, hang-up, quit or termination signal removes
// the unfinished file and its journal before it ends the process as the
// signal would.
class UnfinishedFileGuard {
 public:
  explicit UnfinishedFileGuard(const ExportTarget& target);
  ~UnfinishedFileGuard();
  UnfinishedFileGuard(const UnfinishedFileGuard&) = delete;
  UnfinishedFileGuard& operator=(const UnfinishedFileGuard&) = delete;
};

// Returns the name of the unfinished file of an export of the target named
// base, written on host by process pid. Host names hold only letters,
// digits, "." and "-" here; other characters become "_".
std::string UnfinishedFileName(const std::string& base, const std::string& host,
                               long pid);

// Returns true when name is that of an unfinished file (or of its journal,
// name ending in "-journal") of the target named base, and stores the host
// and process id it names.
bool ParseUnfinishedFileName(const std::string& name, const std::string& base,
                             std::string* host, long* pid);

// Returns this machine's name as unfinished files carry it.
std::string ExportHostName();

#endif  // SCHEMON_TRANSFER_EXPORT_TARGET_H_
