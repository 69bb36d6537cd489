#include "transfer/export_target.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "transfer/file_refusal.h"

namespace {

const char kInfix[] = ".schemon-export-";
const char kSuffix[] = ".unfinished";
// SQLite's rollback journal of a file: the file's name and this.
const char kJournal[] = "-journal";
// More links than this in a row are a loop (the kernel's own limit).
const int kMaxLinks = 40;

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& directory, const std::string& name) {
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What a file that is not a regular file or a directory is, for a message.
const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a fifo";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "a special file";
}

// Follows the symbolic links of given to the path they end at, stored in
// *path, with its status in *st when it exists (*exists). Prints the
// refusal and returns false when a link cannot be read or loops.
bool ResolveLinks(const std::string& given, std::string* path, struct stat* st,
                  bool* exists) {
  *path = given;
  for (int links = 0;; links++) {
    if (lstat(path->c_str(), st) != 0) {
      if (errno == ENOENT) {
        *exists = false;
        return true;
      }
      PrintFileRefusal("\"%s\" cannot be reached: %s", given.c_str(),
                       strerror(errno));
      return false;
    }
    if (!S_ISLNK(st->st_mode)) {
      *exists = true;
      return true;
    }
    char target[PATH_MAX];
    ssize_t length = readlink(path->c_str(), target, sizeof target - 1);
    if (links >= kMaxLinks || length <= 0) {
      PrintFileRefusal("\"%s\" cannot be reached: %s", given.c_str(),
                       strerror(links >= kMaxLinks ? ELOOP : errno));
      return false;
    }
    std::string link(target, static_cast<size_t>(length));
    *path = link[0] == '/' ? link : Join(DirectoryOf(*path), link);
  }
}

// Returns path with its directory's symbolic links and "." and ".."
// resolved, or empty when the directory cannot be resolved.
std::string CanonicalPath(const std::string& path) {
  char* directory = realpath(DirectoryOf(path).c_str(), nullptr);
  if (directory == nullptr) return "";
  std::string canonical = Join(directory, BaseOf(path));
  free(directory);
  return canonical;
}

// Returns what the file at path (status st when it exists) is to the
// database in database_file: the database's own file, or by its name a
// journal that SQLite would read with it. Null when it is neither.
const char* RoleForDatabase(const std::string& path, const struct stat& st,
                            bool exists, const std::string& database_file) {
  if (database_file.empty()) return nullptr;
  struct stat db;
  if (exists && stat(database_file.c_str(), &db) == 0 &&
      db.st_dev == st.st_dev && db.st_ino == st.st_ino) {
    return "the database itself";
  }
  std::string canonical = CanonicalPath(path);
  std::string database = CanonicalPath(database_file);
  if (canonical.empty() || database.empty()) return nullptr;
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    if (canonical == database + suffix) return "a journal of the database";
  }
  return nullptr;
}

// In a directory with the sticky bit only the owner of a file (or of the
// directory) may replace it.
bool StickyDirectoryKeeps(const std::string& directory, const struct stat& st) {
  struct stat dir;
  uid_t me = geteuid();
  return me != 0 && stat(directory.c_str(), &dir) == 0 &&
         (dir.st_mode & S_ISVTX) != 0 && st.st_uid != me && dir.st_uid != me;
}

// Creates the empty unfinished file. A file of that name can only be the
// leftover of an earlier process with this process's id, killed: it is
// replaced.
int CreateUnfinished(const std::string& path) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
  int fd = open(path.c_str(), flags, 0644);
  if (fd < 0 && errno == EEXIST) {
    unlink(path.c_str());
    unlink((path + kJournal).c_str());
    fd = open(path.c_str(), flags, 0644);
  }
  return fd;
}

// The paths the signal handler removes; empty when no guard is armed.
char g_unfinishedPath[PATH_MAX + 64];
char g_unfinishedJournal[PATH_MAX + 64];

const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction
    g_previousActions[sizeof kCleanupSignals / sizeof kCleanupSignals[0]];

void RemoveUnfinishedOnSignal(int signal_number) {
  if (g_unfinishedPath[0] != 0) unlink(g_unfinishedPath);
  if (g_unfinishedJournal[0] != 0) unlink(g_unfinishedJournal);
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

std::string ExportHostName() {
  char host[256] = "";
  if (gethostname(host, sizeof host - 1) != 0) host[0] = 0;
  std::string name;
  for (const char* c = host; *c != 0; c++) {
    bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                 (*c >= '0' && *c <= '9') || *c == '.' || *c == '-';
    name += plain ? *c : '_';
  }
  return name.empty() ? "localhost" : name;
}

std::string UnfinishedFileName(const std::string& base, const std::string& host,
                               long pid) {
  return "." + base + kInfix + host + "-" + std::to_string(pid) + kSuffix;
}

bool ParseUnfinishedFileName(const std::string& name, const std::string& base,
                             std::string* host, long* pid) {
  std::string prefix = "." + base + kInfix;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  std::string rest = name.substr(prefix.size());
  if (EndsWith(rest, kJournal)) rest.resize(rest.size() - strlen(kJournal));
  if (!EndsWith(rest, kSuffix)) return false;
  rest.resize(rest.size() - strlen(kSuffix));
  size_t dash = rest.rfind('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size() ||
      rest.size() - dash - 1 > 9) {
    return false;
  }
  for (size_t i = dash + 1; i < rest.size(); i++) {
    if (rest[i] < '0' || rest[i] > '9') return false;
  }
  *host = rest.substr(0, dash);
  *pid = strtol(rest.c_str() + dash + 1, nullptr, 10);
  return *pid > 0;
}

bool PrepareExportTarget(const char* file, const std::string& database_file,
                         ExportTarget* target) {
  const std::string given = file;
  struct stat st;
  bool exists = false;
  if (!ResolveLinks(given, &target->path, &st, &exists)) return false;
  std::string base = BaseOf(target->path);
  if (given.empty()) {
    PrintFileRefusal("the file name is empty");
    return false;
  }
  if ((exists && S_ISDIR(st.st_mode)) || base.empty() || base == "." ||
      base == "..") {
    PrintFileRefusal("\"%s\" is a directory", given.c_str());
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    PrintFileRefusal("\"%s\" is %s, not a regular file", given.c_str(),
                     KindOf(st.st_mode));
    return false;
  }
  if (const char* role =
          RoleForDatabase(target->path, st, exists, database_file)) {
    PrintFileRefusal("\"%s\" is %s; an export cannot replace it", given.c_str(),
                     role);
    return false;
  }
  target->directory = DirectoryOf(target->path);
  if (exists && StickyDirectoryKeeps(target->directory, st)) {
    PrintFileRefusal(
        "\"%s\" belongs to another user, in a directory where only a file's "
        "owner may replace it",
        given.c_str());
    return false;
  }
  target->keep_mode = exists;
  target->mode = exists ? (st.st_mode & 0777) : 0;
  target->unfinished = Join(
      target->directory, UnfinishedFileName(base, ExportHostName(), getpid()));
  int fd = CreateUnfinished(target->unfinished);
  if (fd < 0) {
    PrintFileRefusal("cannot create a file in directory \"%s\": %s",
                     target->directory.c_str(), strerror(errno));
    return false;
  }
  close(fd);
  return true;
}

void RemoveExportLeftovers(const ExportTarget& target) {
  DIR* dir = opendir(target.directory.c_str());
  if (dir == nullptr) return;
  const std::string base = BaseOf(target.path);
  const std::string own = BaseOf(target.unfinished);
  const std::string host = ExportHostName();
  std::vector<std::string> leftovers;
  while (const struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    std::string writer;
    long pid = 0;
    if (name == own || name == own + kJournal ||
        !ParseUnfinishedFileName(name, base, &writer, &pid) || writer != host) {
      continue;
    }
    // A writer that still runs may be another export of the same target.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    leftovers.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : leftovers) {
    unlink(Join(target.directory, name).c_str());
  }
}

bool CommitExportTarget(const ExportTarget& target) {
  int fd = open(target.unfinished.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || (target.keep_mode && fchmod(fd, target.mode) != 0) ||
      fsync(fd) != 0) {
    printf("ERROR: unable to write the export file \"%s\" to disk: %s\n",
           target.unfinished.c_str(), strerror(errno));
    if (fd >= 0) close(fd);
    return false;
  }
  close(fd);
  if (rename(target.unfinished.c_str(), target.path.c_str()) != 0) {
    printf("ERROR: unable to replace \"%s\" with the finished export: %s\n",
           target.path.c_str(), strerror(errno));
    return false;
  }
  // The rename itself lasts only once the directory is on disk.
  int dir = open(target.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0 && fsync(dir) != 0 && errno != EINVAL) {
    printf("ERROR: unable to write directory \"%s\" to disk: %s\n",
           target.directory.c_str(), strerror(errno));
    close(dir);
    return false;
  }
  if (dir >= 0) close(dir);
  return true;
}

void DiscardExportTarget(const ExportTarget& target) {
  unlink(target.unfinished.c_str());
  unlink((target.unfinished + kJournal).c_str());
}

UnfinishedFileGuard::UnfinishedFileGuard(const ExportTarget& target) {
  std::string journal = target.unfinished + kJournal;
  if (journal.size() >= sizeof g_unfinishedJournal) return;
  snprintf(g_unfinishedPath, sizeof g_unfinishedPath, "%s",
           target.unfinished.c_str());
  snprintf(g_unfinishedJournal, sizeof g_unfinishedJournal, "%s",
           journal.c_str());
  struct sigaction action = {};
  action.sa_handler = RemoveUnfinishedOnSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < sizeof kCleanupSignals / sizeof kCleanupSignals[0];
       i++) {
    // A signal the process was started to ignore stays ignored.
    sigaction(kCleanupSignals[i], nullptr, &g_previousActions[i]);
    if (g_previousActions[i].sa_handler != SIG_IGN) {
      sigaction(kCleanupSignals[i], &action, nullptr);
    }
  }
}

UnfinishedFileGuard::~UnfinishedFileGuard() {
  if (g_unfinishedPath[0] == 0) return;
  for (size_t i = 0; i < sizeof kCleanupSignals / sizeof kCleanupSignals[0];
       i++) {
    sigaction(kCleanupSignals[i], &g_previousActions[i], nullptr);
  }
  g_unfinishedPath[0] = 0;
  g_unfinishedJournal[0] = 0;
}
