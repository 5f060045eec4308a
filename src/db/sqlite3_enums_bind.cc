// The enumerations nested in SQLite3, as scripts see them (SQLite3.Result & co.).
#include "src/db/bind_args.h"

namespace {

using Result = SQLite3::Result;

const script::Registration kSQLite3Enums([] {
  script::Enum<Result>("SQLite3.Result", {{"OK", Result::OK},
                                          {"Error", Result::Error},
                                          {"Internal", Result::Internal},
                                          {"Perm", Result::Perm},
                                          {"Abort", Result::Abort},
                                          {"Busy", Result::Busy},
                                          {"Locked", Result::Locked},
                                          {"NoMem", Result::NoMem},
                                          {"ReadOnly", Result::ReadOnly},
                                          {"Interrupt", Result::Interrupt},
                                          {"IOError", Result::IOError},
                                          {"Corrupt", Result::Corrupt},
                                          {"NotFound", Result::NotFound},
                                          {"Full", Result::Full},
                                          {"CannotOpen", Result::CannotOpen},
                                          {"LockErr", Result::LockErr},
                                          {"Empty", Result::Empty},
                                          {"SchemaChngd", Result::SchemaChngd},
                                          {"TooBig", Result::TooBig},
                                          {"Constraint", Result::Constraint},
                                          {"Mismatch", Result::Mismatch},
                                          {"Misuse", Result::Misuse},
                                          {"NotImplementedLFS", Result::NotImplementedLFS},
                                          {"AccessDenied", Result::AccessDenied},
                                          {"Format", Result::Format},
                                          {"Range", Result::Range},
                                          {"NonDBFile", Result::NonDBFile},
                                          {"Notice", Result::Notice},
                                          {"Warning", Result::Warning},
                                          {"Row", Result::Row},
                                          {"Done", Result::Done}});

  using X = SQLite3::ExtendedResult;
  script::Enum<X>("SQLite3.ExtendedResult", {{"IOErrorRead", X::IOErrorRead},
                                             {"IOErrorShortRead", X::IOErrorShortRead},
                                             {"IOErrorWrite", X::IOErrorWrite},
                                             {"IOErrorFsync", X::IOErrorFsync},
                                             {"IOErrorDirFSync", X::IOErrorDirFSync},
                                             {"IOErrorTruncate", X::IOErrorTruncate},
                                             {"IOErrorFStat", X::IOErrorFStat},
                                             {"IOErrorUnlock", X::IOErrorUnlock},
                                             {"IOErrorRdlock", X::IOErrorRdlock},
                                             {"IOErrorDelete", X::IOErrorDelete},
                                             {"IOErrorBlocked", X::IOErrorBlocked},
                                             {"IOErrorNoMem", X::IOErrorNoMem},
                                             {"IOErrorAccess", X::IOErrorAccess},
                                             {"IOErrorCheckReservedLock", X::IOErrorCheckReservedLock},
                                             {"IOErrorLock", X::IOErrorLock},
                                             {"IOErrorClose", X::IOErrorClose},
                                             {"IOErrorDirClose", X::IOErrorDirClose},
                                             {"IOErrorSHMOpen", X::IOErrorSHMOpen},
                                             {"IOErrorSHMSize", X::IOErrorSHMSize},
                                             {"IOErrorSHMLock", X::IOErrorSHMLock},
                                             {"IOErrorSHMMap", X::IOErrorSHMMap},
                                             {"IOErrorSeek", X::IOErrorSeek},
                                             {"IOErrorDeleteNoEnt", X::IOErrorDeleteNoEnt},
                                             {"IOErrorMMap", X::IOErrorMMap},
                                             {"LockedSharedcache", X::LockedSharedcache},
                                             {"BusyRecovery", X::BusyRecovery},
                                             {"CannottOpenNoTempDir", X::CannottOpenNoTempDir},
                                             {"CannotOpenIsDir", X::CannotOpenIsDir},
                                             {"CannotOpenFullPath", X::CannotOpenFullPath},
                                             {"CorruptVTab", X::CorruptVTab},
                                             {"ReadonlyRecovery", X::ReadonlyRecovery},
                                             {"ReadonlyCannotLock", X::ReadonlyCannotLock},
                                             {"ReadonlyRollback", X::ReadonlyRollback},
                                             {"AbortRollback", X::AbortRollback},
                                             {"ConstraintCheck", X::ConstraintCheck},
                                             {"ConstraintCommitHook", X::ConstraintCommitHook},
                                             {"ConstraintForeignKey", X::ConstraintForeignKey},
                                             {"ConstraintFunction", X::ConstraintFunction},
                                             {"ConstraintNotNull", X::ConstraintNotNull},
                                             {"ConstraintPrimaryKey", X::ConstraintPrimaryKey},
                                             {"ConstraintTrigger", X::ConstraintTrigger},
                                             {"ConstraintUnique", X::ConstraintUnique},
                                             {"ConstraintVTab", X::ConstraintVTab},
                                             {"NoticeRecoverWAL", X::NoticeRecoverWAL},
                                             {"NoticeRecoverRollback", X::NoticeRecoverRollback}});

  using C = SQLite3::ColType;
  script::Enum<C>(
      "SQLite3.ColType",
      {{"Integer", C::Integer}, {"Float", C::Float}, {"Text", C::Text}, {"Blob", C::Blob}, {"Null", C::Null}});

  using O = SQLite3::ConfigOption;
  script::Enum<O>("SQLite3.ConfigOption",
                  {{"SingleThread", O::SingleThread}, {"MultiThread", O::MultiThread}, {"Serialized", O::Serialized}});
});

}  // namespace
