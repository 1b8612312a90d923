// The system layer of dravik: thin wrappers of the C library's files, heap and
// process exit. Every file and memory operation of the signature reader, and the
// demangler's memory, goes through these calls.
#pragma once

#include <cstddef>
#include <cstdio>

using SysFile = std::FILE;

// Origins for sys_seek.
enum SysSeekOrigin { SYS_SEEK_SET = SEEK_SET, SYS_SEEK_CUR = SEEK_CUR, SYS_SEEK_END = SEEK_END };

// Opens `path` for binary reading, letting other processes open it too.
// Returns null on failure (also for a folder).
SysFile* sys_open_read(const char* path);
// Reads up to `count` bytes; returns the number read (0 at the end or on error).
size_t sys_read(SysFile* file, void* buffer, size_t count);
// Writes `count` bytes; returns the number written.
size_t sys_write(SysFile* file, const void* buffer, size_t count);
// Moves the position; returns 0 on success.
int sys_seek(SysFile* file, long offset, SysSeekOrigin origin);
// The current position, or -1 on error.
long sys_tell(SysFile* file);
void sys_close(SysFile* file);
// An anonymous binary temporary file, readable and writable, that the system
// removes when it is closed; null on failure. On Windows it lies in the user's
// temporary folder (not the drive's root, where ordinary users may not write).
SysFile* sys_tmpfile();

// Uninitialised memory, or null.
void* sys_alloc(size_t size);
// Uninitialised memory for a large block that is about to be written through,
// or null; released with sys_free_block only. On Linux blocks are carved from
// regions of 2 MiB, backed by huge pages where the system has them, and
// populated at once: a page fault and a page-table entry for every 4 KiB cost
// more, on a tree of tens of megabytes, than the decoding that fills the pages.
// Elsewhere, and under AddressSanitizer, this is the C library's heap. Any
// thread may call these.
void* sys_alloc_block(size_t size);
// Releases a block from sys_alloc_block; null is accepted.
void sys_free_block(void* block);
// `count` times `size` zero-filled bytes, or null (also when the product overflows).
void* sys_calloc(size_t count, size_t size);
// Releases memory from sys_alloc or sys_calloc; null is accepted.
void sys_free(void* pointer);
// Runs the program's start-up work (the constructors, and with them the
// registration of the tables that C++ exceptions unwind by) if it has not run.
// A program that loads dravik.exe as a library to call `demangle` runs none of
// dravik's start-up code, and on 32-bit Windows an exception thrown inside the
// demangler would then end the caller's process. Once it has run (as it has in
// dravik itself) this costs a test; where nothing needs it, it does nothing.
void sys_ensure_startup();
// Ends the process with `code`, flushing and closing open streams.
[[noreturn]] void sys_exit(int code);
