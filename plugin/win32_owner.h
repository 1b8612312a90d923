// Move-only owners of Win32 handles: each closes its handle with the call that
// belongs to it when it goes out of scope.
#pragma once

#include <windows.h>

#include <utility>

template <typename T, BOOL(WINAPI* Close)(T)>
class Win32Owner {
 public:
  Win32Owner() = default;
  explicit Win32Owner(T value) : value_(value) {}
  Win32Owner(Win32Owner&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  Win32Owner& operator=(Win32Owner&& other) noexcept {
    reset(std::exchange(other.value_, nullptr));
    return *this;
  }
  Win32Owner(const Win32Owner&) = delete;
  Win32Owner& operator=(const Win32Owner&) = delete;
  ~Win32Owner() { reset(); }

  T get() const { return value_; }
  // Null and INVALID_HANDLE_VALUE (the failure value of CreateFile and
  // FindFirstFile) both mean "nothing owned".
  explicit operator bool() const { return value_ != nullptr && value_ != INVALID_HANDLE_VALUE; }
  void reset(T value = nullptr) {
    if (*this) Close(value_);
    value_ = value;
  }

 private:
  T value_ = nullptr;
};

using KernelHandle = Win32Owner<HANDLE, CloseHandle>;  // files, mappings, processes, threads
using FindHandle = Win32Owner<HANDLE, FindClose>;
using MappedView = Win32Owner<LPCVOID, UnmapViewOfFile>;
using GdiObject = Win32Owner<HGDIOBJ, DeleteObject>;
