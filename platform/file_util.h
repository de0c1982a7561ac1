// Small POSIX helpers for the stored files: descriptors that close
// themselves, locking that survives a rename, the one read loop, whole-file
// reads and safe saves.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

#include "platform/file_identity.h"
#include "platform/unique_fd.h"

namespace hr::file {

using UniqueFd = hr::UniqueFd;

bool Exists(const std::string& path);

// Opens `path` as open(2) does, but only a regular file: a FIFO, device,
// socket or directory in its place is refused (errno EISDIR for a directory,
// EINVAL otherwise) without ever waiting on it, so no stored file can hang a
// program. Close-on-exec; the descriptor blocks as usual once opened.
UniqueFd OpenRegular(const std::string& path, int flags, mode_t mode = 0666);

// Opens the regular file `path` with `flags` and takes the flock `lockOp` (LOCK_SH or
// LOCK_EX). A rewrite renames a new file over the old one, so a lock won on
// a file that the path no longer names is dropped and the open repeated.
UniqueFd OpenLocked(const std::string& path, int flags, int lockOp, mode_t mode = 0666);

// Opens `path` for reading and writing with an exclusive lock; a missing
// file is created when `mayCreate`, with O_EXCL, so a file that another
// program created meanwhile is opened, never emptied. `created` tells which.
UniqueFd OpenOrCreateLocked(const std::string& path, bool mayCreate, bool* created = nullptr);

// The one read loop: up to `size` bytes at `offset`, retried on EINTR.
// Returns the bytes read, 0 at the end of the file, -1 on a read error.
ssize_t ReadSome(int fd, void* data, std::size_t size, off_t offset);

bool WriteAll(int fd, const void* data, std::size_t size, off_t offset);
// False at a read error and when the file ends before `size` bytes.
bool ReadAll(int fd, void* data, std::size_t size, off_t offset);

enum class ReadResult { kRead, kMissing, kFailed };
// The whole of the regular file `path`. kMissing only when no file is there;
// a file that cannot be opened or read to its end is kFailed, never taken
// for empty.
ReadResult ReadWholeFile(const std::string& path, std::string& contents);

// Whether the file itself may be written (a missing one may be created).
bool MayWrite(const std::string& path);

// Replaces `path` whole with `contents`: written beside it under a
// recognisable temporary name, flushed, renamed over it (keeping the old
// file's permissions) and the directory flushed. Refuses a file that may
// not be written. On false the old file is untouched and no temporary file
// stays; temporaries that a writer killed part-way left of the same file
// are removed first. Callers that lock hold their lock on the old file
// across the call.
bool ReplaceFile(const std::string& path, const std::string& contents);
// The same with the new contents written by `write` into the new file from
// offset 0 on, so no caller needs them whole in memory; `write` returning
// false fails the replace.
bool ReplaceFileWith(const std::string& path, const std::function<bool(int fd)>& write);

// The temporary name a rewrite of `path` by process `pid` uses, try `n`.
std::string TemporaryName(const std::string& path, long pid, int n);

// Keeps `path` beside itself under the first free name `path` + `suffix` +
// a number (a hard link, else a copy), never over an existing file. Gives
// the name, or an empty text when no copy could be made.
std::string KeepBeside(const std::string& path, const std::string& suffix);
// Stores `length` bytes of `fromFd` at `offset` in a new file named as
// KeepBeside does, flushed; the name, or empty when it could not be stored.
std::string SaveBeside(const std::string& path, const std::string& suffix, int fromFd, off_t offset,
                       off_t length);

// The path with symbolic links followed, so a rename replaces the target.
std::string ResolvedPath(const std::string& path);

// Test seam: every read through ReadSome at or past `offset` (of any file)
// fails with EIO, as a bad disk sector does; a negative offset ends it.
void FailReadsFromForTesting(off_t offset);

}  // namespace hr::file
