#include "base/sys_layer.h"

#include <cstdlib>
#include <sys/stat.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

SysFile* sys_open_read(const char* path) {
  SysFile* file = std::fopen(path, "rb");
  if (file == nullptr) return nullptr;
  // fopen accepts a folder on some systems; a folder is no signature file.
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || (st.st_mode & S_IFMT) == S_IFDIR) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

size_t sys_read(SysFile* file, void* buffer, size_t count) { return std::fread(buffer, 1, count, file); }

size_t sys_write(SysFile* file, const void* buffer, size_t count) { return std::fwrite(buffer, 1, count, file); }

int sys_seek(SysFile* file, long offset, SysSeekOrigin origin) { return std::fseek(file, offset, origin); }

long sys_tell(SysFile* file) { return std::ftell(file); }

void sys_close(SysFile* file) { std::fclose(file); }

#ifdef __MINGW32__
// mingw-w64's run time: runs the constructors of the image once; the entry
// calls it before main, and every later call returns at once.
extern "C" void __main(void);

void sys_ensure_startup() { __main(); }
#else
void sys_ensure_startup() {}
#endif

#ifdef _WIN32
SysFile* sys_tmpfile() {
  char folder[MAX_PATH + 1];
  DWORD len = GetTempPathA(sizeof folder, folder);
  if (len == 0 || len > MAX_PATH) return nullptr;
  char path[MAX_PATH + 1];
  if (GetTempFileNameA(folder, "zav", /*uUnique=*/0, path) == 0) return nullptr;
  // Delete-on-close makes the system remove the file however the process ends.
  HANDLE handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, /*dwShareMode=*/0,
                              /*lpSecurityAttributes=*/nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                              /*hTemplateFile=*/nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DeleteFileA(path);
    return nullptr;
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  SysFile* file = _fdopen(fd, "w+b");
  if (file == nullptr) _close(fd);
  return file;
}
#else
SysFile* sys_tmpfile() { return std::tmpfile(); }
#endif

void* sys_alloc(size_t size) { return std::malloc(size); }

void* sys_calloc(size_t count, size_t size) { return std::calloc(count, size); }

void sys_free(void* pointer) { std::free(pointer); }

void sys_exit(int code) { std::exit(code); }
