/*
 * Turns primary and extended SQLite result codes into text through two separate switches that keep
 * no state. A code without a case leaves its switch and comes back as its decimal number, so
 * neither function fails or returns an empty text. SQLiteConnection puts the primary name into its
 * open error, and ExecuteNonQuery uses it as the whole message for step results such as Busy.
 */
#include "src/db/sqlite3.h"

// The member names that error messages and scripts show for result codes.

std::string SQLite3::ResultName(Result r) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point at a
  // member added to Result but not here.
  switch (r) {
    case Result::OK: return "OK";
    case Result::Error: return "Error";
    case Result::Internal: return "Internal";
    case Result::Perm: return "Perm";
    case Result::Abort: return "Abort";
    case Result::Busy: return "Busy";
    case Result::Locked: return "Locked";
    case Result::NoMem: return "NoMem";
    case Result::ReadOnly: return "ReadOnly";
    case Result::Interrupt: return "Interrupt";
    case Result::IOError: return "IOError";
    case Result::Corrupt: return "Corrupt";
    case Result::NotFound: return "NotFound";
    case Result::Full: return "Full";
    case Result::CannotOpen: return "CannotOpen";
    case Result::LockErr: return "LockErr";
    case Result::Empty: return "Empty";
    case Result::SchemaChngd: return "SchemaChngd";
    case Result::TooBig: return "TooBig";
    case Result::Constraint: return "Constraint";
    case Result::Mismatch: return "Mismatch";
    case Result::Misuse: return "Misuse";
    case Result::NotImplementedLFS: return "NotImplementedLFS";
    case Result::AccessDenied: return "AccessDenied";
    case Result::Format: return "Format";
    case Result::Range: return "Range";
    case Result::NonDBFile: return "NonDBFile";
    case Result::Notice: return "Notice";
    case Result::Warning: return "Warning";
    case Result::Row: return "Row";
    case Result::Done: return "Done";
  }
  // Reached by a value that matches no member, which a cast from a plain integer can produce: 200
  // gives "200".
  return std::to_string(static_cast<int32_t>(r));
}

std::string SQLite3::ExtendedResultName(ExtendedResult r) {
  switch (r) {
// `#n` turns the enumerator's own spelling into the text: NAME(BusyRecovery) becomes a case that
// returns "BusyRecovery". Renaming a member therefore also changes what users see.
#define NAME(n) \
  case ExtendedResult::n: return #n;
    NAME(IOErrorRead) NAME(IOErrorShortRead) NAME(IOErrorWrite) NAME(IOErrorFsync) NAME(IOErrorDirFSync)
    NAME(IOErrorTruncate) NAME(IOErrorFStat) NAME(IOErrorUnlock) NAME(IOErrorRdlock) NAME(IOErrorDelete)
    NAME(IOErrorBlocked) NAME(IOErrorNoMem) NAME(IOErrorAccess) NAME(IOErrorCheckReservedLock) NAME(IOErrorLock)
    NAME(IOErrorClose) NAME(IOErrorDirClose) NAME(IOErrorSHMOpen) NAME(IOErrorSHMSize) NAME(IOErrorSHMLock)
    NAME(IOErrorSHMMap) NAME(IOErrorSeek) NAME(IOErrorDeleteNoEnt) NAME(IOErrorMMap) NAME(LockedSharedcache)
    NAME(BusyRecovery) NAME(CannottOpenNoTempDir) NAME(CannotOpenIsDir) NAME(CannotOpenFullPath) NAME(CorruptVTab)
    NAME(ReadonlyRecovery) NAME(ReadonlyCannotLock) NAME(ReadonlyRollback) NAME(AbortRollback) NAME(ConstraintCheck)
    NAME(ConstraintCommitHook) NAME(ConstraintForeignKey) NAME(ConstraintFunction) NAME(ConstraintNotNull)
    NAME(ConstraintPrimaryKey) NAME(ConstraintTrigger) NAME(ConstraintUnique) NAME(ConstraintVTab)
    NAME(NoticeRecoverWAL) NAME(NoticeRecoverRollback)
#undef NAME
  }
  return std::to_string(static_cast<int32_t>(r));
}
