// Small POSIX helpers for the stored files: descriptors that close
// themselves, locking that survives a rename, and whole-buffer writes.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/unique_fd.h"

namespace hr::file {

using UniqueFd = hr::UniqueFd;

bool Exists(const std::string& path);

// Opens `path` as open(2) does, but only a regular file: a FIFO, device,
// socket or directory in its place is refused (errno EISDIR for a directory,
// EINVAL otherwise) without ever waiting on it, so no stored file can hang a
// program. Close-on-exec; the descriptor blocks as usual once opened.
UniqueFd OpenRegular(const std::string& path, int flags, mode_t mode = 0666);

enum class ReadResult { kRead, kMissing, kFailed };
// The whole of the regular file `path`. kMissing only when no file is there;
// a file that cannot be opened or read is kFailed, never taken for empty.
ReadResult ReadWholeFile(const std::string& path, std::string& contents);

// Opens the regular file `path` with `flags` and takes the flock `lockOp` (LOCK_SH or
// LOCK_EX). A rewrite renames a new file over the old one, so a lock won on
// a file that the path no longer names is dropped and the open repeated.
UniqueFd OpenLocked(const std::string& path, int flags, int lockOp, mode_t mode = 0666);

bool WriteAll(int fd, const void* data, std::size_t size, off_t offset);
bool ReadAll(int fd, void* data, std::size_t size, off_t offset);

// Replaces `path` whole with `contents`: written beside it, flushed, renamed
// over it (keeping the old file's permissions) and the directory flushed.
// On false the old file is untouched. Callers that lock hold their lock on
// the old file across the call.
bool ReplaceFile(const std::string& path, const std::string& contents);

// The path with symbolic links followed, so a rename replaces the target.
std::string ResolvedPath(const std::string& path);

}  // namespace hr::file
