// The run guard: one writing run of the tool at a time on a database.
// Before its command reads or changes anything, a run takes the guard and
// keeps it until it ends. Runs that only read share it; a run that writes
// holds it alone. A run that cannot get it is refused at once, told what
// the database can say of the holder. The guard is something the database
// gives a session and takes back when the session ends (or, on a Galera
// cluster, a row that its holder keeps renewing), so a run that dies never
// leaves one behind that someone must clear by hand. It is the tool's own
// and has nothing to do with the server's lock mark (DBLockStatus).
#ifndef SCHEMON_DB_RUN_GUARD_H_
#define SCHEMON_DB_RUN_GUARD_H_

// Takes the guard of the database behind g_hDbConnection for this run of
// command (the command word): shared when the run only reads, else alone.
// Returns false after printing why it could not: another run holds the
// guard ("Database is in use by another run of schemon (...)") or the guard
// could not be taken. A database that offers no guard (SQL Server, Oracle)
// is not guarded, and true is returned.
bool TakeRunGuard(bool shared, const char* command);

// Gives the guard back, if this run holds one. The run's connection is still
// open.
void ReleaseRunGuard();

#endif  // SCHEMON_DB_RUN_GUARD_H_
